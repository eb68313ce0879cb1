// The update download.
#include "backup/frzaloha.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include "backup/aktualizace.h"
#include "components/application.h"
#include "components/errorbox.h"
#include "components/httpget.h"
#include "components/inifile.h"
#include "dialogs/prompt.h"

namespace {

// Marks the file as a program for its owner; Windows needs no mark.
bool oznacSpustitelny(const QString &cesta)
{
#ifdef Q_OS_WIN
    Q_UNUSED(cesta);
    return true;
#else
    QFile soubor(cesta);
    return soubor.setPermissions(soubor.permissions() | QFileDevice::ExeOwner);
#endif
}

void oznamNezdar(const QString &hlavni, const QString &duvod)
{
    Info(QStringLiteral("Aktualizace"),
         {hlavni, duvod, QString(), QStringLiteral("Program se nyní ukončí.")}, 1);
}

} // namespace

// Downloads the new version into the executable's folder and starts it once
// it is complete and matches the checksum published beside it. The program
// ends afterwards in every case, without saving its settings.
void TFrZaloha::BtnAktualClick()
{
    HttpGet LMDWebHTTPGet1;
    LMDWebHTTPGet1.setResume(true);
    LMDWebHTTPGet1.setDownloadDir(m_exeDir);
    const QString nastavena = IniFile(cestaNastaveni())
                                  .readString(QLatin1String(sekceAktualizace), QLatin1String(klicAdresy));
    const QUrl adresa = adresaAktualizace(nastavena);
    LMDWebHTTPGet1.setUrl(adresa);
    LMDWebHTTPGet1.setDestinationName(jmenoAktualizace());

    const QString cr = LMDWebHTTPGet1.destinationPath();
    m_aktualizuje = true;
    m_neoverenaAktualizace = cr;
    QString duvod;
    const bool bezChyby = runOrShowError([&] {
        QFile::remove(cr);

        if (!adresa.isValid()) {
            duvod = QStringLiteral("Adresa aktualizace v zaloha.kac není platná: %1").arg(nastavena.trimmed());
        } else if (!LMDWebHTTPGet1.interactiveProcess(this)) {
            // Says in Czech what the server answered, or why a redirect was refused.
            duvod = LMDWebHTTPGet1.errorString();
        } else {
            const QUrl adresaSouctu = adresaKontrolnihoSouctu(adresa);
            const std::optional<QByteArray> soucet =
                HttpGet::fetchSmall(adresaSouctu, LMDWebHTTPGet1.userAgent(), this);
            if (!soucet)
                duvod = QStringLiteral("Kontrolní součet %1 se nepodařilo stáhnout.")
                            .arg(adresaSouctu.toDisplayString());
            else
                duvod = overAktualizaci(cr, *soucet);
        }
        if (duvod.isEmpty() && !oznacSpustitelny(cr))
            duvod = QStringLiteral("Stažený soubor nelze označit jako spustitelný.");
    });
    if (!bezChyby) {
        // The error has been seen in its box; the program still ends.
        QFile::remove(cr);
        ApplicationTerminate();
        return;
    }

    if (!duvod.isEmpty()) {
        // Nothing unverified stays behind to be started by hand.
        QFile::remove(cr);
        oznamNezdar(QStringLiteral("Novou verzi se nepodařilo stáhnout nebo ověřit."), duvod);
        ApplicationTerminate();
        return;
    }

    // The request to end comes first: the new version starts while this
    // program is ending.
    ApplicationTerminate();
    if (QProcess::startDetached(cr, {}, m_exeDir)) {
        // Verified and running: the new version's file is no leftover.
        m_neoverenaAktualizace.clear();
    } else {
        QFile::remove(cr);
        oznamNezdar(QStringLiteral("Novou verzi se nepodařilo spustit."),
                    QDir::toNativeSeparators(cr));
        // A request that arrives while a message is up is refused (the
        // message will not close), so ask again once it has gone.
        ApplicationTerminate();
    }
}
