#pragma once

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "backup/aktualizace.h"
#include "fixture.h"
#include "offscreen.h"
#include "soubory.h"
#include "tinyhttpserver.h"

// Publishes `aktualizace` as the update at /trevsonakt, with its checksum
// beside it, as "Upgrade" expects them.
inline void zverejniAktualizaci(TinyHttpServer &server, const QByteArray &aktualizace)
{
    server.serve("/trevsonakt", aktualizace);
    server.serve("/trevsonakt.sha256",
                 QCryptographicHash::hash(aktualizace, QCryptographicHash::Sha256).toHex() + "  trevsonakt\n");
}

// An installation with the program that presses "Upgrade" at once (built
// as KLIK_UPGRADE), its update fetched from `url`.
struct Aktualizovana
{
    Installation inst;
    QString program;
    // zaloha.kac as written here: "Upgrade" never saves the settings.
    QByteArray nastaveni;

    explicit Aktualizovana(const QUrl &url)
    {
        inst.writeFrinSet();
        inst.createMainDatabase({});
        nastaveni = "[DEFINICE]\r\ncesta=" + inst.path(QStringLiteral("archiv")).toUtf8()
                    + "\r\nkecani=1\r\n[AKTUALIZACE]\r\nurl=" + url.toEncoded() + "\r\n";
        inst.writeFile(QStringLiteral("zaloha.kac"), nastaveni);
        program = inst.path(QStringLiteral("klikupgrade"));
        QFile::copy(QStringLiteral(KLIK_UPGRADE), program);
    }

    bool pripravena() const { return QFileInfo(program).isExecutable(); }

    // Starts the program; whether it started.
    bool spust(QProcess &p, const QProcessEnvironment &prostredi = offscreen()) const
    {
        p.setProcessEnvironment(prostredi);
        p.start(program, {});
        return p.waitForStarted();
    }

    // The update and whatever else is named like it in the program folder.
    QStringList stazene() const { return souboryZacinajici(inst.root(), jmenoAktualizace()); }
};
