// The backup run: today's folder under the target, then every ticked
// company through the backup tool behind its progress window.
#include "backup/frzaloha.h"

#include <QDate>
#include <QDir>
#include <QEventLoopLocker>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "backup/archivace.h"
#include "backup/frvlzaloha.h"
#include "backup/mazdisketu.h"
#include "backup/puvodniarchiv.h"
#include "backup/spravnyden.h"
#include "components/trim.h"
#include "components/checkgroup.h"
#include "components/checklistbox.h"
#include "components/errorbox.h"
#include "dialogs/prompt.h"

namespace {

bool jeSoubor(const QString &cesta)
{
    return QFileInfo(cesta).isFile();
}

} // namespace

void TFrZaloha::BtnOKClick()
{
    spustarchivaci();
}

void TFrZaloha::ukazStav(QLabel *label, const QString &text)
{
    label->show();
    label->setText(text);
    repaintNow();
}

void TFrZaloha::spustarchivaci()
{
    // The run goes where the target field says now, the text the save at
    // its end records. Today's folder comes from today's date, whatever the
    // locale's short date format; the normaliser reads it day-first.
    const QString cilPredBehem = stav.kamDir;
    const QString cil = trimControls(LbTextCil->text());
    stav.kamDir = datovanaSlozka(cil, nazevDatovaneSlozky(QDate::currentDate()));
    // An empty target would put the archives at the root of the file system.
    if (!cil.isEmpty())
        QDir().mkdir(stav.kamDir);
    if (cil.isEmpty() || !QFileInfo(stav.kamDir).isDir()) {
        Info(QStringLiteral("Nejde"),
             {QStringLiteral("Archivace se nezdařila."),
              QStringLiteral("Nešel vytvořit cílový adresář ") + stav.kamDir, QString()},
             1);
        // A later press aims at the same target again, not one level deeper.
        stav.kamDir = cilPredBehem;
        return;
    }

    ukazStav(CbAdresarOK, QStringLiteral("Vytvořil jsem adresář ") + stav.kamDir);
    for (QWidget *w : std::initializer_list<QWidget *>{LbTextCil, LbCestaCil, LbKam, BtnNalistuj,
                                                       BtnOK, BtnCancel, BtnVse, BtnNikdo})
        w->hide();
    LbPracuji->show();
    repaintNow();
    CbListHotovo->setEnabled(true);

    const int pocet = CbList->count();
    for (int i = 0; i < pocet; ++i) {
        repaintNow();
        if (!CbList->isChecked(i))
            continue;
        if (!zalohujFirmu(i))
            break;
    }

    // Closing the last window lets the application quit. Held off until a
    // failed save has been reported, the quit comes after the box; without
    // the hold Qt 6.4 loses it, and the program runs on with no window.
    const QEventLoopLocker konecPocka;
    close();
    runOrShowError([this] { UlozCFG(); });
}

bool TFrZaloha::zalohujFirmu(int i)
{
    bool prepis = true;
    stav.nazevar = FSezFirem.at(i)[0];
    stav.co = FSezFirem.at(i)[1];
    stav.zdrojcesta = zdrojovaCesta(stav.co, stav.GlLogCestaExe);
    const NazevArchivu nazev = odvodNazevArchivu(stav.co);
    stav.co = nazev.co;
    stav.cil = nazev.cil;
    stav.KamSoub = trimControls(stav.kamDir) + QDir::separator() + stav.cil;
    ukazStav(CbCesta, QStringLiteral("Budu zalohovat ") + stav.KamSoub);

    // A path that names neither file ends the run, without a message.
    if (stav.cil.isEmpty())
        return false;

    const QStringList neprobehla = {QStringLiteral("Archivace"), stav.nazevar,
                                    QStringLiteral("NEPROBĚHLA v pořádku.")};
    // A base name that is empty, "." or "..", or still holds a separator
    // would put the archive outside the dated folder; a source or archive
    // path starting with '-' would read as a switch of the tool.
    if (!bezpecnyZaklad(stav.co) || stav.zdrojcesta.startsWith(u'-')
        || stav.KamSoub.startsWith(u'-')) {
        Info(QStringLiteral("Hotovo"), neprobehla, 1);
        return true;
    }

    if (stav.upozorni && jeSoubor(stav.KamSoub)) {
        PromptB(QStringLiteral("Pozor"),
                {QStringLiteral("Soubor ") + stav.KamSoub + QStringLiteral(" existuje."),
                 QStringLiteral("Pokud budete pokračovat dál, tak jej přepíši."),
                 QStringLiteral("Chcete pokračovat")},
                prepis);
    }
    if (!prepis)
        return true;

    // The archive already there stays safe until the new one is good.
    PuvodniArchiv puvodni(stav.KamSoub);
    Mazdisketu();

    const PrikazZalohy prikaz = sestavPrikaz(stav.GlFyzCestaExe, stav.uzivjmeno, stav.heslo,
                                             stav.zdrojcesta, stav.KamSoub);
    stav.prikaz = prikaz.prikaz;
    ukazStav(CbPrikaz, QStringLiteral("Zálohovací příkaz ") + stav.prikaz);
    stav.umisteni = prikaz.program;
    ukazStav(CbUmisteni, QStringLiteral("Zálohovací program ") + stav.umisteni);
    stav.exesparametrem = prikaz.exesparametrem;
    ukazStav(CbParametr, QStringLiteral("Zálohovací parametr ") + stav.exesparametrem);

    const std::optional<ProcessOutcome> vysledek = TFrVlZaloha::zalohuj(
        this, {stav.zdrojcesta, stav.KamSoub, prikaz.program, prikaz.argumenty, prikaz.prostredi});

    // Done only when the tool ended well and left the archive behind.
    const bool hotovo = vysledek && vysledek->succeeded() && jeSoubor(stav.KamSoub);
    if (hotovo) {
        puvodni.zahod();
        CbListHotovo->setChecked(i, true);
        if (stav.oznam) {
            Info(QStringLiteral("Hotovo"),
                 {QStringLiteral("Archivace"), stav.nazevar, QStringLiteral("proběhla v pořádku."),
                  QStringLiteral("Data jsou v souboru ") + stav.KamSoub, QString()},
                 1);
        }
    } else {
        puvodni.vrat();
        Info(QStringLiteral("Hotovo"), neprobehla, 1);
    }
    return true;
}

void TFrZaloha::Mazdisketu()
{
    stav.cil = smazStareArchivy(stav.kamDir, stav.co);
}

QString TFrZaloha::SpravnyDen(const QString &TamDen) const
{
    return ::SpravnyDen(TamDen, QDate::currentDate());
}
