// The program as it starts, with "Upgrade" pressed as soon as its window
// waits: for tests of what a signal does during the download.
#include <QDir>
#include <QPushButton>
#include <QTimer>

#include "app/trevsonapplication.h"
#include "backup/frzaloha.h"
#include "components/signalwatch.h"

int main(int argc, char *argv[])
{
    SignalWatch::installAtStart();
    TrevsonApplication app(argc, argv);
    TFrZaloha FrZaloha(QCoreApplication::applicationDirPath() + QDir::separator());
    FrZaloha.show();
    QTimer::singleShot(0, FrZaloha.BtnAktual, &QPushButton::click);
    return app.exec();
}
