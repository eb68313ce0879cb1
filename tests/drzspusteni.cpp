// Loaded into a copy of the program (LD_PRELOAD) to hold open the moment
// between a worker's decision to start the backup tool and the start itself.
// At start number DRZ_SPUSTENI (1 = the first company) it sends the program
// SIGTERM and holds that start until the program has begun to end (_exit);
// the end in turn waits, at most 2 s, until the held start has returned.
// Whether a program slipped past the stop is then plain to see.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <thread>
#include <unistd.h>

#include "prednactena.h"

namespace {

std::atomic<int> g_pocet{0};
std::atomic<bool> g_drzeno{false};
std::atomic<bool> g_konci{false};
std::atomic<bool> g_rozhodnuto{false};

int drzeneSpusteni()
{
    const char *n = std::getenv("DRZ_SPUSTENI");
    return n ? std::atoi(n) : 0;
}

void pockej(const std::atomic<bool> &priznak)
{
    for (int i = 0; i < 200 && !priznak; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace

extern "C" int posix_spawnattr_init(posix_spawnattr_t *attr)
{
    static const auto init = skutecna<int (*)(posix_spawnattr_t *)>("posix_spawnattr_init");
    if (++g_pocet == drzeneSpusteni()) {
        g_drzeno = true;
        ::kill(::getpid(), SIGTERM);
        pockej(g_konci);
    }
    return init(attr);
}

extern "C" int posix_spawnattr_destroy(posix_spawnattr_t *attr)
{
    static const auto destroy = skutecna<int (*)(posix_spawnattr_t *)>("posix_spawnattr_destroy");
    const int vysledek = destroy(attr);
    if (g_drzeno)
        g_rozhodnuto = true;
    return vysledek;
}

extern "C" void _exit(int status)
{
    static const auto konec = skutecna<void (*)(int)>("_exit");
    if (g_drzeno) {
        g_konci = true;
        pockej(g_rozhodnuto);
    }
    konec(status);
    std::abort();
}
