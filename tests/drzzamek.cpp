// Loaded into a copy of the program (LD_PRELOAD) to hold open the moment
// when the thread that reads the company list is inside the database engine
// holding one of the locks that the engine shares with other processes.
// Right after that thread has taken the first process-shared mutex of its
// attach, the library sends the program SIGTERM and keeps the mutex for a
// second. It writes the moment of the signal (CLOCK_MONOTONIC, in
// milliseconds) to the file named by DRZ_ZAMEK_ZNACKA, and the file of the
// code that handles SIGTERM at that moment to DRZ_ZAMEK_OBSLUHA.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "prednactena.h"

namespace {

thread_local bool t_pripojuje = false;
std::atomic<bool> g_drzeno{false};

// Set by the library's own load: the programs the program starts get none of it.
__attribute__((constructor)) void jenProgram()
{
    unsetenv("LD_PRELOAD");
}

bool sdilenyMeziProcesy(const pthread_mutex_t *m)
{
    // glibc marks a process-shared mutex in its kind.
    constexpr int sdileny = 128;
    return (m->__data.__kind & sdileny) != 0;
}


// The file (program or library) whose code handles SIGTERM now.
void zapisObsluhu(const char *soubor)
{
    struct sigaction obsluha = {};
    Dl_info kde = {};
    if (!soubor || sigaction(SIGTERM, nullptr, &obsluha) != 0)
        return;
    if (FILE *f = std::fopen(soubor, "w")) {
        const bool nalezeno = dladdr(reinterpret_cast<void *>(obsluha.sa_handler), &kde) != 0 && kde.dli_fname;
        std::fprintf(f, "%s\n", nalezeno ? kde.dli_fname : "?");
        std::fclose(f);
    }
}

} // namespace

// The SQL driver reaches the client library, loaded privately, through this
// name; the thread that calls it is the one that reads the list.
extern "C" long isc_attach_database(long *status, short delka, const char *jmeno, void *spojeni,
                                    short delkaDpb, const char *dpb)
{
    using Attach = long (*)(long *, short, const char *, void *, short, const char *);
    static const auto attach = reinterpret_cast<Attach>(
        dlsym(dlopen("libfbclient.so.2", RTLD_LAZY | RTLD_NOLOAD), "isc_attach_database"));
    t_pripojuje = true;
    const long vysledek = attach(status, delka, jmeno, spojeni, delkaDpb, dpb);
    t_pripojuje = false;
    return vysledek;
}

extern "C" int pthread_mutex_lock(pthread_mutex_t *m)
{
    static const auto lock = skutecna<int (*)(pthread_mutex_t *)>("pthread_mutex_lock");
    const int vysledek = lock(m);
    if (vysledek == 0 && t_pripojuje && sdilenyMeziProcesy(m) && !g_drzeno.exchange(true)) {
        if (const char *znacka = std::getenv("DRZ_ZAMEK_ZNACKA"))
            zapisOkamzik(znacka);
        zapisObsluhu(std::getenv("DRZ_ZAMEK_OBSLUHA"));
        ::kill(::getpid(), SIGTERM);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return vysledek;
}
