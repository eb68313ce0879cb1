#pragma once

#include <cstdio>
#include <ctime>
#include <dlfcn.h>

// What the libraries preloaded into a copy of the program (LD_PRELOAD)
// share, and the tests that read what they note.

// The function of that name that the library stands in front of.
template <typename F>
F skutecna(const char *jmeno)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, jmeno));
}

// The monotonic clock in milliseconds: the same in the library and the test.
inline long long monotonniMs()
{
    timespec ted;
    clock_gettime(CLOCK_MONOTONIC, &ted);
    return static_cast<long long>(ted.tv_sec) * 1000 + ted.tv_nsec / 1000000;
}

// Writes the moment into `soubor`, where the test reads it.
inline void zapisOkamzik(const char *soubor)
{
    if (FILE *f = std::fopen(soubor, "w")) {
        std::fprintf(f, "%lld\n", monotonniMs());
        std::fclose(f);
    }
}
