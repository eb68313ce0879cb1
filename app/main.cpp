#include "app/trevsonapplication.h"

int main(int argc, char *argv[])
{
    TrevsonApplication app(argc, argv);
    return 0;
}
