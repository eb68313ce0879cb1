#pragma once

#include <QTest>

#include "app/trevsonapplication.h"

// Like QTEST_MAIN, but with the program's own application object, so an
// error escaping an event handler reaches the default error box as it does
// in the program.
#define TREVSON_TEST_MAIN(TestObject)                 \
    int main(int argc, char *argv[])                  \
    {                                                 \
        TrevsonApplication app(argc, argv);           \
        app.setAttribute(Qt::AA_Use96Dpi, true);      \
        TestObject tc;                                \
        QTEST_SET_MAIN_SOURCE_PATH                    \
        return QTest::qExec(&tc, argc, argv);         \
    }
