// The backup run: today's folder under the target, then every ticked
// company through the backup tool behind its progress window.
#include "backup/frzaloha.h"

#include <QDate>
#include <QDir>
#include <QEventLoopLocker>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "backup/archivace.h"
#include "backup/frvlzaloha.h"
#include "backup/mazdisketu.h"
#include "backup/novyarchiv.h"
#include "backup/spravnyden.h"
#include "components/trim.h"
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

    m_behZacal = true;
    ukazStav(CbAdresarOK, QStringLiteral("Vytvořil jsem adresář ") + stav.kamDir);
    for (QWidget *w : std::initializer_list<QWidget *>{LbTextCil, LbCestaCil, LbKam, BtnNalistuj,
                                                       BtnOK, BtnCancel, BtnVse, BtnNikdo})
        w->hide();
    LbPracuji->show();
    repaintNow();
    CbListHotovo->setEnabled(true);

    // Names over the whole list, so ticking never renames an archive.
    const QList<NazevArchivu> nazvy = nazvyArchivu(FSezFirem);
    const int pocet = CbList->count();
    for (int i = 0; i < pocet; ++i) {
        repaintNow();
        if (CbList->isChecked(i))
            zalohujFirmu(i, nazvy.at(i));
    }

    // Closing the last window lets the application quit. Held off until a
    // failed save has been reported, the quit comes after the box; without
    // the hold Qt 6.4 loses it, and the program runs on with no window.
    const QEventLoopLocker konecPocka;
    close();
    runOrShowError([this] { UlozCFG(); });
}

void TFrZaloha::zalohujFirmu(int i, const NazevArchivu &nazev)
{
    bool prepis = true;
    stav.nazevar = FSezFirem.at(i)[0];
    stav.co = FSezFirem.at(i)[1];
    stav.zdrojcesta = zdrojovaCesta(stav.co, stav.GlLogCestaExe);
    stav.co = nazev.co;
    stav.cil = nazev.cil;
    stav.KamSoub = trimControls(stav.kamDir) + QDir::separator() + stav.cil;
    ukazStav(CbCesta, QStringLiteral("Budu zalohovat ") + stav.KamSoub);

    const QStringList neprobehla = {QStringLiteral("Archivace"), stav.nazevar,
                                    QStringLiteral("NEPROBĚHLA v pořádku.")};
    // No archive for a path naming neither file, nor for a base name that is
    // empty, "." or ".." (it would not stay inside the dated folder); a source
    // or archive path starting with '-' would read as a switch of the tool,
    // and a longer source path than gbak records would give an archive that
    // does not restore.
    if (stav.cil.isEmpty() || !bezpecnyZaklad(stav.co) || stav.zdrojcesta.startsWith(u'-')
        || stav.KamSoub.startsWith(u'-') || cestaPrilisDlouha(stav.zdrojcesta)) {
        Info(QStringLiteral("Hotovo"), neprobehla, 1);
        return;
    }

    uklidPozustatky(stav.KamSoub);
    if (stav.upozorni && jeSoubor(stav.KamSoub)) {
        PromptB(QStringLiteral("Pozor"),
                {QStringLiteral("Soubor ") + stav.KamSoub + QStringLiteral(" existuje."),
                 QStringLiteral("Pokud budete pokračovat dál, tak jej přepíši."),
                 QStringLiteral("Chcete pokračovat")},
                prepis);
    }
    if (!prepis)
        return;

    // The tool writes into a temporary file of our own making, locked for the
    // whole run so that another copy's clean-up leaves it; the archive and its
    // older companions stay as they are until the new archive is whole. The
    // file goes, unless it became the archive, before any message is shown.
    bool hotovo = false;
    {
        DocasnyArchiv docasny(stav.KamSoub);
        if (docasny.cesta().isEmpty()) {
            Info(QStringLiteral("Hotovo"), neprobehla, 1);
            return;
        }
        const PrikazZalohy prikaz = sestavPrikaz(stav.GlFyzCestaExe, stav.uzivjmeno, stav.heslo,
                                                 stav.zdrojcesta, docasny.cesta(), utf8Prostredi());
        stav.prikaz = prikaz.prikaz;
        ukazStav(CbPrikaz, QStringLiteral("Zálohovací příkaz ") + stav.prikaz);
        stav.umisteni = prikaz.program;
        ukazStav(CbUmisteni, QStringLiteral("Zálohovací program ") + stav.umisteni);
        stav.exesparametrem = prikaz.exesparametrem;
        ukazStav(CbParametr, QStringLiteral("Zálohovací parametr ") + stav.exesparametrem);

        const std::optional<ProcessOutcome> vysledek = TFrVlZaloha::zalohuj(
            this, {stav.zdrojcesta, stav.KamSoub, prikaz.program, prikaz.argumenty, prikaz.prostredi});

        // Done only when the tool ended well and its archive, not empty, took the name.
        hotovo = vysledek && vysledek->succeeded() && docasny.dokonci();
    }

    if (hotovo) {
        Mazdisketu();
        CbListHotovo->setChecked(i, true);
        if (stav.oznam) {
            Info(QStringLiteral("Hotovo"),
                 {QStringLiteral("Archivace"), stav.nazevar, QStringLiteral("proběhla v pořádku."),
                  QStringLiteral("Data jsou v souboru ") + stav.KamSoub, QString()},
                 1);
        }
    } else {
        Info(QStringLiteral("Hotovo"), neprobehla, 1);
    }
}

void TFrZaloha::Mazdisketu()
{
    stav.cil = smazStareArchivy(stav.kamDir, stav.co);
}

QString TFrZaloha::SpravnyDen(const QString &TamDen) const
{
    return ::SpravnyDen(TamDen, QDate::currentDate());
}
