#pragma once

#include <cstdio>
#include <ctime>

// For the preloaded libraries: writes the moment (CLOCK_MONOTONIC, in
// milliseconds) into `soubor`, where the test reads it.
inline void zapisOkamzik(const char *soubor)
{
    timespec ted;
    clock_gettime(CLOCK_MONOTONIC, &ted);
    if (FILE *f = std::fopen(soubor, "w")) {
        std::fprintf(f, "%lld\n", static_cast<long long>(ted.tv_sec) * 1000 + ted.tv_nsec / 1000000);
        std::fclose(f);
    }
}
