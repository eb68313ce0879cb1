#include "app/spusteni.h"

#include <QDir>

#include "app/trevsonapplication.h"
#include "backup/frzaloha.h"
#include "components/databazovystroj.h"
#include "components/signalwatch.h"

int spustProgram(int &argc, char **argv, const std::function<void(TFrZaloha &)> &poZobrazeni)
{
    // Before anything else: a termination signal from now on ends the
    // program in order, however early it comes.
    SignalWatch::installAtStart(pripravKlientaDatabaze);
    TrevsonApplication app(argc, argv);
    TFrZaloha FrZaloha(QCoreApplication::applicationDirPath() + QDir::separator());
    FrZaloha.show();
    if (poZobrazeni)
        poZobrazeni(FrZaloha);
    return app.exec();
}
