// Loaded into a copy of the program (LD_PRELOAD) to hold one step of
// "Upgrade" after the update has arrived. The step is the first call of
// DRZ_KROK on the update's temporary file (trevsonakt.<random>.tmp):
//   read    hashing it
//   chmod   marking it executable
//   fsync   writing it through to the disk
//   rename  giving it the update's name
//   fork    starting the update (the first fork after that rename)
// There the library writes the moment (CLOCK_MONOTONIC, in milliseconds) to
// the file named by DRZ_KROK_ZNACKA, sends the program the signal numbered
// DRZ_KROK_SIGNAL, holds the step for DRZ_KROK_MS milliseconds, and only then
// lets the call go on.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

#include "prednactena.h"

namespace {

// Plain data, set by the constructor below: a call may come before any
// other initialisation of this library.
char g_krok[16] = "";
int g_signal = 0;
int g_drzet = 0;
char g_znacka[4096] = "";
std::atomic<bool> g_drzeno{false};
std::atomic<bool> g_prejmenovano{false};

void zkopiruj(char *cil, size_t velikost, const char *jmeno)
{
    const char *hodnota = std::getenv(jmeno);
    std::snprintf(cil, velikost, "%s", hodnota ? hodnota : "");
}

int cislo(const char *jmeno)
{
    const char *hodnota = std::getenv(jmeno);
    return hodnota ? std::atoi(hodnota) : 0;
}

// Read at the library's load; the programs the program starts get none of it.
__attribute__((constructor)) void nacti()
{
    zkopiruj(g_krok, sizeof g_krok, "DRZ_KROK");
    zkopiruj(g_znacka, sizeof g_znacka, "DRZ_KROK_ZNACKA");
    g_signal = cislo("DRZ_KROK_SIGNAL");
    g_drzet = cislo("DRZ_KROK_MS");
    unsetenv("LD_PRELOAD");
}

bool jeStahovana(const char *cesta)
{
    const char *jmeno = std::strrchr(cesta, '/');
    jmeno = jmeno ? jmeno + 1 : cesta;
    const size_t delka = std::strlen(jmeno);
    return std::strncmp(jmeno, "trevsonakt.", 11) == 0 && delka > 15
           && std::strcmp(jmeno + delka - 4, ".tmp") == 0;
}

bool jeStahovana(int fd)
{
    char odkaz[64];
    char cesta[4096];
    std::snprintf(odkaz, sizeof odkaz, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(odkaz, cesta, sizeof cesta - 1);
    if (n <= 0)
        return false;
    cesta[n] = '\0';
    return jeStahovana(cesta);
}

// At the held step's first call: the moment, the signal, the wait.
void drz(const char *krok, bool tentoSoubor)
{
    if (std::strcmp(g_krok, krok) != 0 || !tentoSoubor || g_drzeno.exchange(true))
        return;
    zapisOkamzik(g_znacka);
    ::kill(::getpid(), g_signal);
    std::this_thread::sleep_for(std::chrono::milliseconds(g_drzet));
}

} // namespace

extern "C" ssize_t read(int fd, void *buf, size_t count)
{
    if (std::strcmp(g_krok, "read") == 0 && !g_drzeno)
        drz("read", jeStahovana(fd));
    static const auto skutecny = skutecna<ssize_t (*)(int, void *, size_t)>("read");
    return skutecny(fd, buf, count);
}

extern "C" int chmod(const char *cesta, mode_t mode)
{
    drz("chmod", jeStahovana(cesta));
    static const auto skutecny = skutecna<int (*)(const char *, mode_t)>("chmod");
    return skutecny(cesta, mode);
}

extern "C" int fsync(int fd)
{
    drz("fsync", jeStahovana(fd));
    static const auto skutecny = skutecna<int (*)(int)>("fsync");
    return skutecny(fd);
}

extern "C" int rename(const char *z, const char *na)
{
    const bool stahovana = jeStahovana(z);
    drz("rename", stahovana);
    static const auto skutecny = skutecna<int (*)(const char *, const char *)>("rename");
    const int vysledek = skutecny(z, na);
    if (stahovana && vysledek == 0)
        g_prejmenovano = true;
    return vysledek;
}

extern "C" pid_t fork()
{
    drz("fork", g_prejmenovano);
    static const auto skutecny = skutecna<pid_t (*)()>("fork");
    return skutecny();
}
