// The update download.
#include "backup/frzaloha.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>

#include "backup/aktualizace.h"
#include "backup/novyarchiv.h"
#include "components/application.h"
#include "components/errorbox.h"
#include "components/httpget.h"
#include "components/inifile.h"
#include "components/offthread.h"
#include "components/signalwatch.h"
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

// Starts the new version on its own, with the file size signal at its
// default action, as programs normally start: only this program ignores it.
// Nothing else writes while the program ends, so the moment without it is
// safe.
bool spustOddelene(const QString &program, const QString &slozka)
{
#ifdef Q_OS_WIN
    return QProcess::startDetached(program, {}, slozka);
#else
    const auto dosud = std::signal(SIGXFSZ, SIG_DFL);
    const bool spusten = QProcess::startDetached(program, {}, slozka);
    std::signal(SIGXFSZ, dosud);
    return spusten;
#endif
}

void oznamNezdar(const QString &hlavni, const QString &duvod)
{
    Info(QStringLiteral("Aktualizace"),
         {hlavni, duvod, QString(), QStringLiteral("Program se nyní ukončí.")}, 1);
}

} // namespace

// Downloads the new version into the executable's folder under a temporary
// name and starts it once it is complete and matches the checksum published
// beside it: only then does it take the update's name, so a download cut
// short by a kill or a power cut never stands there to be started. The
// program ends afterwards in every case, without saving its settings.
void TFrZaloha::BtnAktualClick()
{
    const QString nastavena = IniFile(cestaNastaveni())
                                  .readString(QLatin1String(sekceAktualizace), QLatin1String(klicAdresy));
    const QUrl adresa = adresaAktualizace(nastavena);
    const QString cr = QDir(m_exeDir).filePath(jmenoAktualizace());
    m_aktualizuje = true;
    QString duvod;
    const bool bezChyby = runOrShowError([&] {
        QFile::remove(cr);
        // What downloads ended by a kill or a power cut left.
        smazOpusteneDocasne(cr);

        if (!adresa.isValid()) {
            duvod = QStringLiteral("Adresa aktualizace v zaloha.kac není platná: %1").arg(nastavena.trimmed());
            return;
        }
        // Locked while it is ours, so another copy's clean-up leaves it.
        DocasnyArchiv stazeny(cr);
        if (stazeny.cesta().isEmpty()) {
            duvod = QStringLiteral("Ve složce %1 nelze vytvořit soubor.").arg(QDir::toNativeSeparators(m_exeDir));
            return;
        }

        HttpGet LMDWebHTTPGet1;
        LMDWebHTTPGet1.setResume(true);
        LMDWebHTTPGet1.setDownloadDir(m_exeDir);
        LMDWebHTTPGet1.setUrl(adresa);
        LMDWebHTTPGet1.setDestinationName(QFileInfo(stazeny.cesta()).fileName());
        LMDWebHTTPGet1.setShownName(jmenoAktualizace());
        LMDWebHTTPGet1.setSizeLimit(nejvetsiAktualizace);
        if (!LMDWebHTTPGet1.interactiveProcess(this)) {
            // Says in Czech what the server answered, or why a redirect was refused.
            duvod = LMDWebHTTPGet1.errorString();
            return;
        }
        const QUrl adresaSouctu = adresaKontrolnihoSouctu(adresa);
        const std::optional<QByteArray> soucet = HttpGet::fetchSmall(adresaSouctu, LMDWebHTTPGet1.userAgent(), this);
        if (!soucet) {
            duvod = QStringLiteral("Kontrolní součet %1 se nepodařilo stáhnout.").arg(adresaSouctu.toDisplayString());
            return;
        }
        const QString neulozen = QStringLiteral("Stažený soubor nelze uložit jako %1.").arg(QDir::toNativeSeparators(cr));
        // Hashing a file of a few hundred megabytes and writing it through
        // to the disk take seconds: they run on a thread of their own while
        // a termination signal is still heard here.
        runOffThread([&] {
            duvod = overAktualizaci(stazeny.cesta(), *soucet);
            if (duvod.isEmpty() && !oznacSpustitelny(stazeny.cesta()))
                duvod = QStringLiteral("Stažený soubor nelze označit jako spustitelný.");
            if (duvod.isEmpty() && !stazeny.zapisNaDisk())
                duvod = neulozen;
        });
        // Renamed in one step; it is started right after, with no event in
        // between that could end the program with the file left unstarted.
        if (duvod.isEmpty() && !stazeny.prejmenuj())
            duvod = neulozen;
    });
    if (!bezChyby) {
        // The error has been seen in its box; the program still ends.
        QFile::remove(cr);
        ApplicationTerminate();
        return;
    }

    if (!duvod.isEmpty()) {
        oznamNezdar(QStringLiteral("Novou verzi se nepodařilo stáhnout nebo ověřit."), duvod);
        ApplicationTerminate();
        return;
    }

    // The request to end comes first: the new version starts while this
    // program is ending. It starts only when no stop has begun meanwhile;
    // the signal may not have been read yet, as nothing here listens.
    ApplicationTerminate();
    const bool spustena = !SignalWatch::stopBegun() && spustOddelene(cr, m_exeDir);
    // Nothing that was not started stays behind to be started by hand.
    if (!spustena)
        QFile::remove(cr);
    // A stop begun during the start leaves the new version running; either
    // way this program ends now.
    if (const int signo = SignalWatch::stopBegun()) {
        ukonciNaSignal(signo);
        return;
    }
    if (!spustena) {
        oznamNezdar(QStringLiteral("Novou verzi se nepodařilo spustit."),
                    QDir::toNativeSeparators(cr));
        // A request that arrives while a message is up is refused (the
        // message will not close), so ask again once it has gone.
        ApplicationTerminate();
    }
}
