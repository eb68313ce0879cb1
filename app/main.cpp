#include <QDir>

#include "app/trevsonapplication.h"
#include "backup/frzaloha.h"
#include "components/databazovystroj.h"
#include "components/signalwatch.h"

int main(int argc, char *argv[])
{
    // Before anything else: a termination signal from now on ends the
    // program in order, however early it comes.
    SignalWatch::installAtStart(pripravKlientaDatabaze);
    TrevsonApplication app(argc, argv);
    TFrZaloha FrZaloha(QCoreApplication::applicationDirPath() + QDir::separator());
    FrZaloha.show();
    return app.exec();
}
