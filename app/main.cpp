/*
 * Hands the command line to spustProgram and exits with its result.
 */
#include "app/spusteni.h"

int main(int argc, char *argv[])
{
    return spustProgram(argc, argv);
}
