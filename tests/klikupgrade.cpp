// The program as it starts, with "Upgrade" pressed as soon as its window
// waits: for tests of what a signal does during the download, and of what
// the download leaves. Each message it shows is printed (title, then text)
// and confirmed.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

#include "app/spusteni.h"
#include "backup/frzaloha.h"
#include "dialogs/messagedialog.h"

int main(int argc, char *argv[])
{
    return spustProgram(argc, argv, [](TFrZaloha &FrZaloha) {
        QTimer::singleShot(0, FrZaloha.BtnAktual, &QPushButton::click);
        auto *odpovidac = new QTimer(&FrZaloha);
        QObject::connect(odpovidac, &QTimer::timeout, [] {
            auto *zprava = qobject_cast<TMessageForm *>(QApplication::activeModalWidget());
            auto *ok = zprava ? zprava->findChild<QPushButton *>(QStringLiteral("OK")) : nullptr;
            if (!ok)
                return;
            std::printf("%s\n%s\n", qUtf8Printable(zprava->windowTitle()),
                        qUtf8Printable(zprava->findChild<QLabel *>(QStringLiteral("Message"))->text()));
            std::fflush(stdout);
            ok->click();
        });
        odpovidac->start(20);
    });
}
