// The program as it starts, with "Upgrade" pressed as soon as its window
// waits: for tests of what a signal does during the download, and of what
// the download leaves. Each message it shows is printed (title, then text)
// and confirmed.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

#include "app/trevsonapplication.h"
#include "backup/frzaloha.h"
#include "components/databazovystroj.h"
#include "components/signalwatch.h"
#include "dialogs/messagedialog.h"

int main(int argc, char *argv[])
{
    SignalWatch::installAtStart(pripravKlientaDatabaze);
    TrevsonApplication app(argc, argv);
    TFrZaloha FrZaloha(QCoreApplication::applicationDirPath() + QDir::separator());
    FrZaloha.show();
    QTimer::singleShot(0, FrZaloha.BtnAktual, &QPushButton::click);

    QTimer odpovidac;
    QObject::connect(&odpovidac, &QTimer::timeout, [] {
        auto *zprava = qobject_cast<TMessageForm *>(QApplication::activeModalWidget());
        auto *ok = zprava ? zprava->findChild<QPushButton *>(QStringLiteral("OK")) : nullptr;
        if (!ok)
            return;
        std::printf("%s\n%s\n", qUtf8Printable(zprava->windowTitle()),
                    qUtf8Printable(zprava->findChild<QLabel *>(QStringLiteral("Message"))->text()));
        std::fflush(stdout);
        ok->click();
    });
    odpovidac.start(20);
    return app.exec();
}
