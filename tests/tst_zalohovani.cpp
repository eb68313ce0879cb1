/*
 * Tests the backup window TFrZaloha end to end against real embedded Firebird databases and the
 * real gbak tool, or a shell script standing in its place. Each test builds an Instalace fixture
 * from a company list of number, name and database path. It fills some company databases with
 * i.firma, then constructs the window and starts a run through BtnOKClick or a real click on
 * BtnOK. Odpovedi and ModalDriver handle the modal windows a run raises, so the test never blocks
 * on one. The checks read archives back with restoreArchiveRows and inspect the row ticks in
 * CbListHotovo, the window's labels and the saved zaloha.kac. m_terminates counts requests to end
 * the program and is reset before every test.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QSpontaneKeyEvent>
#include <QCloseEvent>
#include <QTimer>

#include "backup/frvlzaloha.h"
#include "backup/frzaloha.h"
#include "components/application.h"
#include "components/checkgroup.h"
#include "components/checklistbox.h"
#include "components/inifile.h"
#include "checklists.h"
#include "fbserver.h"
#include "fixture.h"
#include "modaldriver.h"
#include "shownlabel.h"
#include "testmain.h"
#include "zalohovani.h"

namespace {

// The backup tool turns zaloha.kac into a folder before it backs up for
// real, so the save at the run's end fails. Gives the file's path.
QString zmenNastaveniVeSlozku(const Instalace &i)
{
    const QString kac = i.inst.path(QStringLiteral("zaloha.kac"));
    // The script replaces the settings file with a folder of the same name and ends with code 9 if
    // that fails. It then execs the real gbak with all its arguments, so the backups themselves
    // still succeed.
    i.nastroj(("rm -f '" + kac + "' && mkdir '" + kac + "' || exit 9\nexec '" + firebirdGbak()
               + "' \"$@\"\n")
                  .toUtf8());
    // Callers compare this path, in native separators, with the "Unable to write to" text of the
    // error box.
    return kac;
}

} // namespace

// The backup run against real embedded databases and the real gbak.
class TestZalohovani : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The failed-save box in closeRequestFromOutside is expected under this title, "Trevson".
        QCoreApplication::setApplicationName(QStringLiteral("Trevson"));
        // Off, so hiding the window at the end of a run does not end the event loop.
        // failedSaveAfterPotvrditIsSeenBeforeTheEnd turns it on only around its own exec().
        QApplication::setQuitOnLastWindowClosed(false);
        // Requests to end the program are counted instead of carried out, so the test process
        // survives a run that asks to end.
        SetTerminateHandler([this] { ++m_terminates; });
    }
    // Per-test reset, so a check such as m_terminates == 1 counts only the current test's
    // requests.
    void init() { m_terminates = 0; }

    void backsUpTickedCompaniesIntoTodaysFolder()
    {
        // The list is given out of number order, but the rows come in number order: 1 Alfa, 2
        // Beta, 3 Gama. Row 1, unticked below, is therefore Beta. The archive takes its name from
        // the last folder in upper case, whatever the file is called: kelpo.gdb still gives GAMA.
        Instalace i({{3, QStringLiteral("Gama"), QStringLiteral("firmy/gama/kelpo.gdb")},
                     {1, QStringLiteral("Účetní Alfa"), QStringLiteral("firmy/alfa/frin.gdb")},
                     {2, QStringLiteral("Beta"), QStringLiteral("firmy/beta/FRIN.GDB")}});
        // Alfa's database gets three rows, read back below as "alfa 1" to "alfa 3". Gama's gets
        // four.
        i.firma(QStringLiteral("firmy/alfa/frin.gdb"), 3, QStringLiteral("alfa"));
        i.firma(QStringLiteral("firmy/beta/FRIN.GDB"), 2, QStringLiteral("beta"));
        i.firma(QStringLiteral("firmy/gama/kelpo.gdb"), 4, QStringLiteral("gama"));

        TFrZaloha w(i.inst.root());
        w.show();
        w.CbList->item(1)->setCheckState(Qt::Unchecked);
        Odpovedi odpovedi;
        // A real mouse click, so the path from the button's signal is covered as well as the
        // direct BtnOKClick call.
        QTest::mouseClick(w.BtnOK, Qt::LeftButton);

        // An empty list means no message box at all appeared during the run.
        QCOMPARE(odpovedi.titulky(), QStringList());
        QCOMPARE(restoreArchiveRows(i.archivFirmy(QStringLiteral("ALFA"))),
                 QStringList({"alfa 1", "alfa 2", "alfa 3"}));
        QVERIFY(!QFile::exists(i.archivFirmy(QStringLiteral("BETA"))));
        QCOMPARE(restoreArchiveRows(i.archivFirmy(QStringLiteral("GAMA"))).size(), 4);
        // The result ticks mirror the outcome per row: Beta was skipped, so its row stays
        // unticked.
        QCOMPARE(rowTicks(w.CbListHotovo), QList<bool>({true, false, true}));
        QVERIFY(w.CbListHotovo->isEnabled());
        // After a run the window hides itself. OK, Storno and the target field are hidden, while
        // the working label stays shown.
        QVERIFY(!w.isVisible());
        QVERIFY(w.BtnOK->isHidden() && w.BtnCancel->isHidden() && w.LbTextCil->isHidden());
        QVERIFY(!w.LbPracuji->isHidden());

        // kamDir ends up as today's dated folder under the target, not as the target itself.
        const QString dated = i.datovana();
        QCOMPARE(w.stav.kamDir, dated);
        QCOMPARE(w.CbAdresarOK->text(), QStringLiteral("Vytvořil jsem adresář ") + dated);
        // CbCesta holds the last company processed, which is Gama.
        QCOMPARE(w.CbCesta->text(), QStringLiteral("Budu zalohovat ") + i.archivFirmy(QStringLiteral("GAMA")));
        // The shown command starts with gbak from the program folder and the SYSDBA user.
        QVERIFY(w.CbParametr->text().startsWith(QStringLiteral("Zálohovací parametr ") + i.inst.root() + "gbak -b -user SYSDBA "));
        // None of the three command labels may show the password "masterkey".
        for (QLabel *label : {w.CbPrikaz, w.CbUmisteni, w.CbParametr})
            QVERIFY(!label->text().contains(QStringLiteral("masterkey")));
        // Saved at the end: the target field's text, not the dated folder.
        QVERIFY(i.inst.readFile(QStringLiteral("zaloha.kac"))
                    .contains(("cesta=" + i.archiv + "\r\n").toUtf8()));
        // Only archives in the dated folder, no temporary names.
        QCOMPARE(QDir(dated).entryList(QDir::Files), QStringList({"ALFA.gbk", "GAMA.gbk"}));
    }

    void reportsSuccessOnlyWhenAsked_data()
    {
        // The settings key is inverted against this column: the "report on" row writes oznameni=0.
        QTest::addColumn<bool>("oznam");
        QTest::newRow("report on") << true;
        QTest::newRow("report off") << false;
    }
    void reportsSuccessOnlyWhenAsked()
    {
        QFETCH(bool, oznam);
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}},
                    oznam ? QStringLiteral("oznameni=0\r\n") : QStringLiteral("oznameni=1\r\n"));
        i.firma(QStringLiteral("firmy/alfa/frin.gdb"), 1, QStringLiteral("alfa"));
        TFrZaloha w(i.inst.root());
        Odpovedi odpovedi;
        // Called directly on a window never shown, so the run does not need a visible window.
        w.BtnOKClick();
        QCOMPARE(rowTicks(w.CbListHotovo), QList<bool>({true}));
        // With reports off, a successful run raises no box of any kind.
        if (!oznam) {
            QCOMPARE(odpovedi.zpravy.size(), 0);
            return;
        }
        QCOMPARE(odpovedi.titulky(), QStringList({"Hotovo"}));
        const QString text = odpovedi.zpravy.first().text;
        QVERIFY(text.contains(QStringLiteral("proběhla v pořádku.")));
        QVERIFY(text.contains(QStringLiteral("Data jsou v souboru ") + i.archivFirmy(QStringLiteral("ALFA"))));
    }

    void missingCompanyDatabaseIsReportedAndRunGoesOn()
    {
        // Only Beta's database is created, so company 1 has nothing for gbak to read.
        Instalace i({{1, QStringLiteral("Chybí"), QStringLiteral("firmy/chybi/frin.gdb")},
                     {2, QStringLiteral("Beta"), QStringLiteral("firmy/beta/frin.gdb")}});
        i.firma(QStringLiteral("firmy/beta/frin.gdb"), 2, QStringLiteral("beta"));
        TFrZaloha w(i.inst.root());
        Odpovedi odpovedi;
        w.BtnOKClick();
        // Both outcomes land in one "Hotovo" box, which names the failed company with the failure
        // wording.
        QCOMPARE(odpovedi.titulky(), QStringList({"Hotovo"}));
        QVERIFY(odpovedi.zpravy.first().text.contains(QStringLiteral("NEPROBĚHLA v pořádku.")));
        QVERIFY(odpovedi.zpravy.first().text.contains(QStringLiteral("Chybí")));
        QVERIFY(!QFile::exists(i.archivFirmy(QStringLiteral("CHYBI"))));
        // Beta is still backed up after Alfa's failure. Its two rows come back from the archive.
        QCOMPARE(rowTicks(w.CbListHotovo), QList<bool>({false, true}));
        QCOMPARE(restoreArchiveRows(i.archivFirmy(QStringLiteral("BETA"))).size(), 2);
    }

    void overwriteQuestion_data()
    {
        QTest::addColumn<bool>("warn");
        QTest::addColumn<bool>("ano");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("replaced");
        // As with oznameni, upozorneni=0 turns the question on. "ano" is the answer Odpovedi gives
        // to the question box.
        QTest::newRow("warn, yes") << true << true << true << true;
        QTest::newRow("warn, no") << true << false << true << false;
        // Without the warning nothing is asked and the existing archive is simply replaced.
        QTest::newRow("no warning") << false << false << false << true;
    }
    void overwriteQuestion()
    {
        QFETCH(bool, warn);
        QFETCH(bool, ano);
        QFETCH(bool, asked);
        QFETCH(bool, replaced);
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}},
                    warn ? QStringLiteral("upozorneni=0\r\n") : QStringLiteral("upozorneni=1\r\n"));
        i.firma(QStringLiteral("firmy/alfa/frin.gdb"), 2, QStringLiteral("alfa"));
        const QString stary = i.archivFirmy(QStringLiteral("ALFA"));
        QDir().mkpath(QFileInfo(stary).absolutePath());
        // The old archive is plain text, so an untouched file can be told from a real gbak archive
        // by its bytes.
        zapisSoubor(stary, "old archive");
        // A leftover from an older archiver of the same company goes with the cleanup.
        const QString rar = QFileInfo(stary).absolutePath() + QStringLiteral("/ALFA.r03");
        zapisSoubor(rar, "rar");

        TFrZaloha w(i.inst.root());
        // Odpovedi built with the answer that the "Pozor" question receives.
        Odpovedi odpovedi(ano);
        w.BtnOKClick();
        QCOMPARE(odpovedi.titulky(), asked ? QStringList({"Pozor"}) : QStringList());
        if (asked) {
            QVERIFY(odpovedi.zpravy.first().text.contains(QStringLiteral("Soubor ") + stary + QStringLiteral(" existuje.")));
            QVERIFY(odpovedi.zpravy.first().text.contains(QStringLiteral("Chcete pokračovat")));
        }
        if (replaced) {
            // Replaced means a real two-row archive and the .r03 leftover gone. Refused means both
            // files are byte for byte as before and the row stays unticked.
            QCOMPARE(restoreArchiveRows(stary).size(), 2);
            QVERIFY(!QFile::exists(rar));
            QCOMPARE(rowTicks(w.CbListHotovo), QList<bool>({true}));
        } else {
            QCOMPARE(obsahSouboru(stary), QByteArray("old archive"));
            QVERIFY(QFile::exists(rar));
            QCOMPARE(rowTicks(w.CbListHotovo), QList<bool>({false}));
        }
    }

    // A company whose path gives no archive name (neither file named, no
    // path at all, a base name of "..") gets the failure message; the run
    // goes on with the next. A path of any depth names its archive after its
    // last folder.
    void companyWithoutArchiveNameFailsAlone()
    {
        // Builds firmy/d0/…/d23, 24 folders deep, so the archive is expected as D23.
        QString deep = QStringLiteral("firmy");
        for (int k = 0; k < 24; ++k)
            deep += QStringLiteral("/d%1").arg(k);
        // Rows 2 to 5 fail for different reasons. Divná's database is never created, Bez cesty has
        // a null path and Prázdná an empty one. Nahoru's path ends in a ".." folder.
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")},
                     {2, QStringLiteral("Divná"), QStringLiteral("firmy/divna/data.fdb")},
                     {3, QStringLiteral("Bez cesty"), QVariant()},
                     {4, QStringLiteral("Prázdná"), QStringLiteral("")},
                     {5, QStringLiteral("Nahoru"), QStringLiteral("firmy/../frin.gdb")},
                     {6, QStringLiteral("Hluboká"), deep + QStringLiteral("/frin.gdb")},
                     {7, QStringLiteral("Gama"), QStringLiteral("firmy/gama/frin.gdb")}});
        i.firma(QStringLiteral("firmy/alfa/frin.gdb"), 1, QStringLiteral("alfa"));
        // Creates the file that firmy/../frin.gdb resolves to, so Nahoru fails on its archive name
        // and not on a missing database.
        i.firma(QStringLiteral("frin.gdb"), 1, QStringLiteral("nahoru"));
        i.firma(deep + QStringLiteral("/frin.gdb"), 2, QStringLiteral("deep"));
        i.firma(QStringLiteral("firmy/gama/frin.gdb"), 1, QStringLiteral("gama"));
        TFrZaloha w(i.inst.root());
        w.show();
        Odpovedi odpovedi;
        w.BtnOKClick();
        // One "Hotovo" box per failed company, four in all, in list order. The loop below matches
        // each box to its company.
        QCOMPARE(odpovedi.titulky(), QStringList(4, QStringLiteral("Hotovo")));
        const QStringList selhaly = {QStringLiteral("Divná"), QStringLiteral("Bez cesty"),
                                     QStringLiteral("Prázdná"), QStringLiteral("Nahoru")};
        for (int k = 0; k < 4; ++k) {
            QVERIFY(odpovedi.zpravy.at(k).text.contains(selhaly.at(k)));
            QVERIFY(odpovedi.zpravy.at(k).text.contains(QStringLiteral("NEPROBĚHLA v pořádku.")));
        }
        QCOMPARE(restoreArchiveRows(i.archivFirmy(QStringLiteral("ALFA"))), QStringList({"alfa 1"}));
        QCOMPARE(restoreArchiveRows(i.archivFirmy(QStringLiteral("D23"))).size(), 2);
        QCOMPARE(restoreArchiveRows(i.archivFirmy(QStringLiteral("GAMA"))), QStringList({"gama 1"}));
        // Row ticks follow the seven companies in number order: Alfa, then the four failures, then
        // the deep company and Gama.
        QCOMPARE(rowTicks(w.CbListHotovo), QList<bool>({true, false, false, false, false, true, true}));
        // Only the three named archives reach the dated folder. The failures leave nothing behind.
        QCOMPARE(i.obsahDatovane(), QStringList({"ALFA.gbk", "D23.gbk", "GAMA.gbk"}));
        QVERIFY(!w.isVisible());
        // The settings are still saved at the end of a run that had failures.
        QVERIFY(i.inst.readFile(QStringLiteral("zaloha.kac")).contains("metoda=0"));
    }

    void missingParentGivesNejdeAndRetryWorks()
    {
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}});
        i.firma(QStringLiteral("firmy/alfa/frin.gdb"), 1, QStringLiteral("alfa"));
        const QByteArray nastaveni = i.inst.readFile(QStringLiteral("zaloha.kac"));
        // Neither nove nor nove/zalohy exists, and the run makes only the dated folder itself, not
        // its missing parents.
        const QString cil = i.inst.path(QStringLiteral("nove/zalohy"));
        TFrZaloha w(i.inst.root());
        w.show();
        w.LbTextCil->setText(cil);

        {
            Odpovedi odpovedi;
            w.BtnOKClick();
            // A failure to make the dated folder stops the run with a single "Nejde" box that
            // names the full folder path.
            QCOMPARE(odpovedi.titulky(), QStringList({"Nejde"}));
            QVERIFY(odpovedi.zpravy.first().text.contains(QStringLiteral("Archivace se nezdařila.")));
            QVERIFY(odpovedi.zpravy.first().text.contains(
                QStringLiteral("Nešel vytvořit cílový adresář ") + cil + QDir::separator() + today()));
        }
        // After the refused run, kamDir, the settings file's bytes, the visible window and the
        // shown OK button are all as before. The same window can therefore try again.
        QCOMPARE(w.stav.kamDir, i.archiv);  // as before the press
        QCOMPARE(i.inst.readFile(QStringLiteral("zaloha.kac")), nastaveni);
        QVERIFY(w.isVisible());
        QVERIFY(!w.BtnOK->isHidden() && w.LbPracuji->isHidden());

        // Once the parent exists, the second press succeeds without a box and writes into
        // cil/today.
        QVERIFY(QDir().mkpath(cil));
        Odpovedi odpovedi;
        w.BtnOKClick();
        QCOMPARE(odpovedi.zpravy.size(), 0);
        QVERIFY(QFile::exists(cil + QDir::separator() + today() + QDir::separator() + QStringLiteral("ALFA.gbk")));
    }

    void typedTargetIsWhereTheRunGoes()
    {
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}});
        i.firma(QStringLiteral("firmy/alfa/frin.gdb"), 2, QStringLiteral("alfa"));
        const QString novy = i.inst.path(QStringLiteral("novy cil"));
        QVERIFY(QDir().mkpath(novy));
        TFrZaloha w(i.inst.root());
        w.show();
        // Waits until the window is active so the keystrokes below reach the focused field.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.LbTextCil->text(), i.archiv);
        // Blanks around the typed folder are no part of it.
        const QString typed = QStringLiteral("  ") + novy + u' ';
        w.LbTextCil->setFocus();
        // Selects the existing target so the typed text replaces it instead of being appended.
        w.LbTextCil->selectAll();
        QTest::keyClicks(w.LbTextCil, typed);

        Odpovedi odpovedi;
        QTest::mouseClick(w.BtnOK, Qt::LeftButton);
        QCOMPARE(odpovedi.titulky(), QStringList());
        // The run uses the trimmed path: the dated folder sits directly under novy.
        const QString dated = novy + QDir::separator() + today();
        QCOMPARE(w.stav.kamDir, dated);
        QCOMPARE(restoreArchiveRows(dated + QDir::separator() + QStringLiteral("ALFA.gbk")),
                 QStringList({"alfa 1", "alfa 2"}));
        // The default target's dated folder must not be created as well.
        QVERIFY(!QFileInfo::exists(i.datovana()));
        // The saved target is the field's text, as typed.
        QCOMPARE(IniFile(i.inst.path(QStringLiteral("zaloha.kac")))
                     .readString(QStringLiteral("DEFINICE"), QStringLiteral("cesta")),
                 typed);
    }

    // A close request from outside (the window manager's) is "Storno" while
    // the window waits, and refused during a run.
    void closeRequestFromOutside_data()
    {
        QTest::addColumn<QString>("kdy");
        QTest::newRow("idle") << "idle";
        QTest::newRow("idle, save fails") << "save fails";
        QTest::newRow("during a run") << "run";
    }
    void closeRequestFromOutside()
    {
        QFETCH(QString, kdy);
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}},
                    QStringLiteral("upozorneni=0\r\n"));
        i.firma(QStringLiteral("firmy/alfa/frin.gdb"), 1, QStringLiteral("alfa"));
        const QString kac = i.inst.path(QStringLiteral("zaloha.kac"));
        TFrZaloha w(i.inst.root());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Sends the close request as the window system would. It returns whether the window
        // accepted it, and accepted means the window agreed to close.
        const auto zadost = [&w] {
            QCloseEvent udalost;
            QSpontaneKeyEvent::setSpontaneous(&udalost);
            // As the window system delivers it: sendEvent would clear the mark.
            qApp->notify(&w, &udalost);
            return udalost.isAccepted();
        };

        if (kdy == QLatin1String("run")) {
            // The tool waits one second before the real backup, which keeps the progress window
            // open long enough to send the close request from inside it.
            i.nastroj(("sleep 1\nexec '" + firebirdGbak() + "' \"$@\"\n").toUtf8());
            bool prijata = true;
            bool otevreno = false;
            // Runs for each modal window as it appears. When the progress window FrVlZaloha is up,
            // the close request goes to the main window, and the answer and the main window's
            // visibility are noted.
            ModalDriver driver([&](QWidget *modal) {
                if (modal->objectName() == QLatin1String("FrVlZaloha")) {
                    prijata = zadost();
                    otevreno = w.isVisible();
                }
            });
            w.BtnOKClick();
            // The request was refused and the window stayed open, yet the backup still completed.
            QVERIFY(!prijata);
            QVERIFY(otevreno);
            QCOMPARE(restoreArchiveRows(i.archivFirmy(QStringLiteral("ALFA"))), QStringList({"alfa 1"}));
            return;
        }

        if (kdy == QLatin1String("save fails")) {
            // A folder in place of the settings file makes the save on close fail.
            QVERIFY(QFile::remove(kac) && QDir().mkdir(kac));
            Odpovedi odpovedi;
            zadost();
            // QTRY_COMPARE keeps processing events until the box has appeared, because the close
            // request does not raise it within the call.
            QTRY_COMPARE(odpovedi.titulky(), QStringList({"Trevson"}));
            QVERIFY(odpovedi.zpravy.first().text.contains(QStringLiteral("Unable to write to")));
            // A failed save keeps the window open.
            QVERIFY(w.isVisible());
            return;
        }

        // Ticks option 1 before closing. The settings file must then hold exactly these bytes,
        // with CRLF line ends and the keys in this order.
        w.CgVolby->setChecked(1, true);
        zadost();
        QVERIFY(!w.isVisible());
        QCOMPARE(i.inst.readFile(QStringLiteral("zaloha.kac")),
                 ("[DEFINICE]\r\ncesta=" + i.archiv + "\r\nmetoda=0\r\nupozorneni=0\r\noznameni=0\r\nkecani=1\r\n")
                     .toUtf8());
    }

    // The unattended run cannot save at its end: the error is shown, then
    // the program is asked to end all the same.
    void unattendedRunEndsAfterAFailedSave()
    {
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}},
                    QStringLiteral("kecani=0\r\n"));
        i.firma(QStringLiteral("firmy/alfa/frin.gdb"), 2, QStringLiteral("alfa"));
        const QString kac = zmenNastaveniVeSlozku(i);
        QStringList texts;
        int konceBehemChyby = -1;
        // For each message box, this records its text and how many requests to end were made while
        // it was up, then accepts it.
        ModalDriver driver([&](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                texts << box->text();
                konceBehemChyby = m_terminates;
                box->accept();
            }
        });
        TFrZaloha w(i.inst.root());
        // The constructor returns only after the whole run, including the error box for the failed
        // save.
        QCOMPARE(texts, QStringList{QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(kac) + u'.'});
        // 0 while the box was up and 1 afterwards: the request to end the program comes only after
        // the error has been seen.
        QCOMPARE(konceBehemChyby, 0);
        QCOMPARE(m_terminates, 1);
        // The failed save does not undo the backup. Both rows are in the archive.
        QCOMPARE(restoreArchiveRows(i.archivFirmy(QStringLiteral("ALFA"))).size(), 2);
    }

    // After "Potvrdit" the closed window ends the program, but not before
    // the user has seen why the settings were not saved.
    void failedSaveAfterPotvrditIsSeenBeforeTheEnd()
    {
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}});
        i.firma(QStringLiteral("firmy/alfa/frin.gdb"), 1, QStringLiteral("alfa"));
        const QString kac = zmenNastaveniVeSlozku(i);
        TFrZaloha w(i.inst.root());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        QStringList texts;
        bool odpovezeno = false;
        bool zavrelaOdpoved = false;
        // Every message box's text is recorded, and the box is answered 300 ms later instead of at
        // once.
        ModalDriver driver([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return;
            texts << box->text();
            // Set true only if the box finishes after the answer has been given. A box closed by
            // the program's quit leaves it false.
            QObject::connect(box, &QDialog::finished, [&] { zavrelaOdpoved = odpovezeno; });
            // Answered a while later: a quit meanwhile would close the box by itself.
            QTimer::singleShot(300, box, [&odpovezeno, box] {
                odpovezeno = true;
                box->accept();
            });
        });
        // Queued, so the click happens once exec() below is running the event loop.
        QTimer::singleShot(0, w.BtnOK, [&w] { QTest::mouseClick(w.BtnOK, Qt::LeftButton); });
        // A guard that leaves the loop with code 2 after 120 s. A hang then fails the check on
        // konec instead of blocking the test.
        QTimer pojistka;
        pojistka.setSingleShot(true);
        QObject::connect(&pojistka, &QTimer::timeout, [] { QCoreApplication::exit(2); });
        pojistka.start(120000);
        // Lets the closing of the last window end exec(). The setting is turned off again right
        // after, so later tests keep their windows.
        QApplication::setQuitOnLastWindowClosed(true);
        const int konec = QApplication::exec();
        QApplication::setQuitOnLastWindowClosed(false);

        // Code 0 shows the loop ended through the closed window, not through the guard.
        QCOMPARE(konec, 0);
        QCOMPARE(texts, QStringList{QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(kac) + u'.'});
        QVERIFY(zavrelaOdpoved);
        QVERIFY(!w.isVisible());
        QVERIFY(QFile::exists(i.archivFirmy(QStringLiteral("ALFA"))));
    }

    // The main database is not held open: a second start on the same
    // installation reads the company list and its backup tool gets through.
    void secondStartBacksUpWhileAWindowIsOpen()
    {
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}});
        i.firma(QStringLiteral("firmy/alfa/frin.gdb"), 2, QStringLiteral("alfa"));
        TFrZaloha w(i.inst.root());
        w.show();
        // The company list was read while this window stays open.
        QCOMPARE(w.PocetF(), 1);

        // The second program reads kecani=0 and so runs the backup unattended and ends by itself.
        i.zapisNastaveni(QStringLiteral("kecani=0\r\n"));
        QProcess p;
        i.spustProgram(p);
        // A program that could not read the list waits at its error box.
        const bool ended = p.waitForFinished(60000);
        // Kills a process that hangs, so none outlives the test.
        if (!ended)
            p.kill();
        QVERIFY(ended);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(restoreArchiveRows(i.archivFirmy(QStringLiteral("ALFA"))), QStringList({"alfa 1", "alfa 2"}));
        // The first window is unaffected by the second program's run.
        QVERIFY(w.isVisible());
    }

    void mainDatabaseItselfIsBackedUp()
    {
        // The main database sits at data/base/frin.gdb and is itself in the list, so it is
        // archived as BASE.
        Instalace i({{1, QStringLiteral("Hlavní"), QStringLiteral("data/base/frin.gdb")},
                     {2, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}});
        i.firma(QStringLiteral("firmy/alfa/frin.gdb"), 1, QStringLiteral("alfa"));
        TFrZaloha w(i.inst.root());
        Odpovedi odpovedi;
        w.BtnOKClick();
        QCOMPARE(odpovedi.titulky(), QStringList());
        QCOMPARE(rowTicks(w.CbListHotovo), QList<bool>({true, true}));
        // Its restored archive holds the company list in number order.
        QCOMPARE(restoreArchiveQuery(i.archivFirmy(QStringLiteral("BASE")),
                                     QStringLiteral("select nazev from multaci order by cislo;")),
                 QStringList({"Hlavní", "Alfa"}));
    }

    // Names, folders and the command come from outside: markup in them is
    // shown as the characters it is made of.
    void markupInNamesAndPathsShowsAsText()
    {
        Instalace i({{1, QStringLiteral("<b>x</b>"), QStringLiteral("firmy/<big><u>x/frin.gdb")}},
                    QStringLiteral("oznameni=0\r\n"));
        i.firma(QStringLiteral("firmy/<big><u>x/frin.gdb"), 1, QStringLiteral("x"));
        // The program folder, seen through a name with markup.
        QVERIFY(QFile::link(i.inst.root(), i.inst.path(QStringLiteral("<big><u>p"))));
        const QString root = i.inst.path(QStringLiteral("<big><u>p/"));
        TFrZaloha w(root);
        // The list row shows the name's literal characters.
        QCOMPARE(rowTexts(w.CbList), QStringList{QStringLiteral("<b>x</b>")});
        w.LbTextCil->setText(root + QStringLiteral("archiv"));

        QStringList nadpisy, zpravy;
        // Progress windows must give their heading room for raw text, and their shown heading is
        // recorded. Any other modal window's Message label is recorded and its OK button pressed.
        ModalDriver driver([&](QWidget *modal) {
            if (auto *okno = qobject_cast<TFrVlZaloha *>(modal)) {
                QVERIFY(asksRoomForRawText(okno->PanNadpis1));
                nadpisy << shownText(okno->PanNadpis1);
                return;
            }
            auto *message = modal->findChild<QLabel *>(QStringLiteral("Message"));
            QVERIFY(message);
            zpravy << shownText(message);
            modal->findChild<QPushButton *>(QStringLiteral("OK"))->click();
        });
        w.BtnOKClick();

        // The heading shows the database path with its markup as plain characters.
        QCOMPARE(nadpisy, QStringList{QStringLiteral("Zálohuji data z ") + root
                                      + QStringLiteral("firmy/<big><u>x/frin.gdb")});
        // oznameni=0, so the single box is the success report, and it shows the company name
        // literally.
        QCOMPARE(zpravy.size(), 1);
        QVERIFY2(zpravy.first().contains(QStringLiteral("<b>x</b>")), qPrintable(zpravy.first()));
        // Each command label must contain the markup path, show exactly its own text and ask for
        // room for raw text.
        for (QLabel *label : {w.CbAdresarOK, w.CbCesta, w.CbPrikaz, w.CbUmisteni, w.CbParametr}) {
            QVERIFY2(label->text().contains(QStringLiteral("<big><u>p/")), qPrintable(label->objectName()));
            QCOMPARE(shownText(label), label->text());
            QVERIFY2(asksRoomForRawText(label), qPrintable(label->objectName()));
        }
        // The archive name is the last folder in upper case, markup characters and all.
        QCOMPARE(restoreArchiveRows(i.archivFirmy(QStringLiteral("<BIG><U>X"))), QStringList{"x 1"});
    }

    void emptyTargetGivesNejde()
    {
        // No company database is created; the run stops before any backup is attempted.
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}});
        TFrZaloha w(i.inst.root());
        w.LbTextCil->setText(QStringLiteral(" \t "));
        Odpovedi odpovedi;
        w.BtnOKClick();
        // A target of only blanks and a tab counts as empty: "Nejde", and no dated folder appears
        // at the file-system root.
        QCOMPARE(odpovedi.titulky(), QStringList({"Nejde"}));
        QVERIFY(!QFileInfo::exists(QDir::separator() + today()));
        QCOMPARE(w.stav.kamDir, i.archiv);
        // The field keeps the text as typed, and kamDir keeps its old value.
        QCOMPARE(w.LbTextCil->text(), QStringLiteral(" \t "));
    }

    void failingBackupKeepsTheOldArchive()
    {
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}});
        const QString stary = i.archivFirmy(QStringLiteral("ALFA"));
        QDir().mkpath(QFileInfo(stary).absolutePath());
        zapisSoubor(stary, "good old archive");
        // The company database is missing: gbak fails.
        TFrZaloha w(i.inst.root());
        Odpovedi odpovedi;
        w.BtnOKClick();
        QCOMPARE(odpovedi.titulky(), QStringList({"Hotovo"}));
        QVERIFY(odpovedi.zpravy.first().text.contains(QStringLiteral("NEPROBĚHLA")));
        QCOMPARE(obsahSouboru(stary), QByteArray("good old archive"));
        // The failed run leaves only the old archive in its folder, with no temporary file beside
        // it.
        QCOMPARE(QDir(QFileInfo(stary).absolutePath()).entryList(QDir::Files), QStringList({"ALFA.gbk"}));
    }

    void toolFailingAfterWritingIsAFailure()
    {
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}});
        // Writes an archive, then reports failure.
        i.nastroj("for last; do :; done\necho partial > \"$last\"\nexit 1\n");
        TFrZaloha w(i.inst.root());
        Odpovedi odpovedi;
        w.BtnOKClick();
        QCOMPARE(odpovedi.titulky(), QStringList({"Hotovo"}));
        QVERIFY(odpovedi.zpravy.first().text.contains(QStringLiteral("NEPROBĚHLA")));
        // The written output is not taken as the archive when the tool reports failure.
        QVERIFY(!QFile::exists(i.archivFirmy(QStringLiteral("ALFA"))));
        QCOMPARE(rowTicks(w.CbListHotovo), QList<bool>({false}));
    }

    void passwordOnlyInTheToolsEnvironment()
    {
        // A path with a space, quotes and a part that starts with a dash, to show it reaches the
        // tool as one argument.
        const QString odd = QStringLiteral("firmy/a \"b\" -c/frin.gdb");
        Instalace i({{1, QStringLiteral("Alfa"), odd}});
        i.inst.writeFrinSetText(QStringLiteral("[IB]\r\nADMIN -y x\r\ntajné heslo\r\n"));
        const QString zaznam = i.inst.path(QStringLiteral("zaznam.txt"));
        // The script logs every argument on its own line, then the ISC_PASSWORD environment
        // variable. It then writes "ok" to its output path and ends with code 0.
        i.nastroj(("for a; do printf '%s\\n' \"$a\" >> '" + zaznam + "'; done\n"
                   "printf 'ENV=%s\\n' \"$ISC_PASSWORD\" >> '" + zaznam + "'\n"
                   "for last; do :; done\necho ok > \"$last\"\nexit 0\n")
                      .toUtf8());
        Odpovedi odpovedi;
        TFrZaloha w(i.inst.root());
        w.BtnOKClick();
        QCOMPARE(odpovedi.titulky(), QStringList());
        QFile f(zaznam);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        const QString archiv = i.archivFirmy(QStringLiteral("A \"B\" -C"));
        // Six lines: five arguments plus the environment line, so the password is never one of the
        // arguments.
        QCOMPARE(lines.size(), 6);
        // The user "ADMIN -y x" and the odd path each arrive whole, as a single argument.
        QCOMPARE(lines.mid(0, 4), QStringList({"-b", "-user", "ADMIN -y x", i.inst.root() + odd}));
        // The tool writes beside the archive, which then takes the file.
        QVERIFY2(lines.at(4).startsWith(archiv + u'.') && lines.at(4).endsWith(QStringLiteral(".tmp")),
                 qPrintable(lines.at(4)));
        QCOMPARE(lines.at(5), QStringLiteral("ENV=tajné heslo"));
        // After success the temporary output becomes the archive, content and all.
        QCOMPARE(obsahSouboru(archiv), QByteArray("ok\n"));
        // The password appears in neither command label.
        QVERIFY(!w.CbParametr->text().contains(QStringLiteral("tajné")));
        QVERIFY(!w.CbPrikaz->text().contains(QStringLiteral("tajné")));
    }

    // Through a real server that checks the user and the password: the main
    // database and the company both over TCP; then a wrong password, which
    // only the server can refuse (the main database is then read locally).
    void backsUpThroughServer_data()
    {
        QTest::addColumn<bool>("rightPassword");
        QTest::newRow("right password") << true;
        QTest::newRow("wrong password") << false;
    }
    void backsUpThroughServer()
    {
        QFETCH(bool, rightPassword);
        FirebirdServer server;
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        const QString password = QStringLiteral("tajné heslo");
        // The server checks this user and password. The company database is reached through
        // server.prefix().
        QVERIFY2(server.createUser(QStringLiteral("ZALOHA"), password, &error), qPrintable(error));

        QTemporaryDir data;
        const QString company = data.filePath(QStringLiteral("firmy/alfa/frin.gdb"));
        createCompanyDatabase(company, 3, QStringLiteral("alfa"), QStringLiteral("ZALOHA"));
        Instalace i({{1, QStringLiteral("Alfa"), server.prefix() + company}});
        const QString root = i.inst.root();
        if (rightPassword) {
            // The right-password case names the server and the prefix in the [IB] section as well.
            // The wrong-password case has only the user and a password with an extra x.
            i.inst.writeFrinSetText(QStringLiteral("[IB]\r\nZALOHA\r\n%1\r\nserver\r\n%2\r\n%2\r\n%3\r\n")
                                        .arg(password, root, server.prefix()));
        } else {
            i.inst.writeFrinSetText(QStringLiteral("[IB]\r\nZALOHA\r\n%1\r\n").arg(password + u'x'));
        }

        Odpovedi odpovedi;
        TFrZaloha w(root);
        // Construction succeeds in both cases: no box appears and one company is listed.
        QCOMPARE(odpovedi.titulky(), QStringList());
        QCOMPARE(w.PocetF(), 1);
        w.BtnOKClick();
        if (rightPassword) {
            QCOMPARE(odpovedi.titulky(), QStringList());
            QCOMPARE(restoreArchiveRows(i.archivFirmy(QStringLiteral("ALFA"))),
                     QStringList({"alfa 1", "alfa 2", "alfa 3"}));
        } else {
            // Only the server refuses the wrong password, and the refusal shows as the company's
            // failure with no archive.
            QCOMPARE(odpovedi.titulky(), QStringList({"Hotovo"}));
            QVERIFY(odpovedi.zpravy.first().text.contains(QStringLiteral("NEPROBĚHLA")));
            QVERIFY(!QFile::exists(i.archivFirmy(QStringLiteral("ALFA"))));
        }
    }

    void nobodyTickedStillMakesTheFolderAndSaves()
    {
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}});
        i.firma(QStringLiteral("firmy/alfa/frin.gdb"), 1, QStringLiteral("alfa"));
        // With no settings file at all, the run must write a new one.
        QFile::remove(i.inst.path(QStringLiteral("zaloha.kac")));
        TFrZaloha w(i.inst.root());
        w.LbTextCil->setText(i.archiv);
        // BtnNikdo unticks every company before the run.
        w.BtnNikdo->click();
        Odpovedi odpovedi;
        w.BtnOKClick();
        QCOMPARE(odpovedi.zpravy.size(), 0);
        const QString dated = i.datovana();
        // The dated folder is made and left empty, with no box raised.
        QVERIFY(QFileInfo(dated).isDir());
        QCOMPARE(i.obsahDatovane(), QStringList());
        QCOMPARE(w.CbAdresarOK->text(), QStringLiteral("Vytvořil jsem adresář ") + dated);
        QVERIFY(i.inst.readFile(QStringLiteral("zaloha.kac")).startsWith("[DEFINICE]\r\ncesta="));
    }

    // The user closes a progress window while its tool still runs: the run
    // goes on at once, reports that company as failed, and the next company's
    // window is not ended by the first tool's end.
    void closingTheProgressWindowGoesOn()
    {
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")},
                     {2, QStringLiteral("Beta"), QStringLiteral("firmy/beta/frin.gdb")}});
        i.firma(QStringLiteral("firmy/alfa/frin.gdb"), 1, QStringLiteral("alfa"));
        i.firma(QStringLiteral("firmy/beta/frin.gdb"), 1, QStringLiteral("beta"));
        // Alfa's tool takes 3 s, Beta's 5 s; both then do the real backup.
        i.nastroj(("case \"$4\" in *alfa*) sleep 3;; *) sleep 5;; esac\nexec '" + firebirdGbak() + "' \"$@\"\n")
                      .toUtf8());
        TFrZaloha w(i.inst.root());
        QStringList zpravy;
        QElapsedTimer hodiny;
        qint64 betaSkoncila = -1;
        int okna = 0;
        // The first progress window, Alfa's, is closed at once. For the second, Beta's, a clock
        // starts and the time until the window is destroyed is recorded. Any other modal window is
        // a message box, whose text is recorded before OK is pressed.
        ModalDriver driver([&](QWidget *modal) {
            if (modal->objectName() == QLatin1String("FrVlZaloha")) {
                if (++okna == 1) {
                    modal->close();  // Alfa's window, closed by the user
                } else {
                    hodiny.start();
                    QObject::connect(modal, &QObject::destroyed, [&] { betaSkoncila = hodiny.elapsed(); });
                }
                return;
            }
            zpravy << modal->findChild<QLabel *>(QStringLiteral("Message"))->text();
            modal->findChild<QPushButton *>(QStringLiteral("OK"))->click();
        });
        w.BtnOKClick();
        // Two progress windows and one message: the failure report for Alfa, whose window was
        // closed.
        QCOMPARE(okna, 2);
        QCOMPARE(zpravy.size(), 1);
        QVERIFY(zpravy.first().contains(QStringLiteral("Alfa")));
        QVERIFY(zpravy.first().contains(QStringLiteral("NEPROBĚHLA")));
        // Beta's window lasted its own tool's time, past Alfa's end at 3 s.
        QVERIFY2(betaSkoncila >= 4000, qPrintable(QString::number(betaSkoncila)));
        QCOMPARE(restoreArchiveRows(i.archivFirmy(QStringLiteral("BETA"))), QStringList({"beta 1"}));
        QCOMPARE(rowTicks(w.CbListHotovo), QList<bool>({false, true}));
    }

    void runAtStartUpBacksUpAndAsksToEnd()
    {
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}},
                    QStringLiteral("kecani=0\r\n"));
        i.firma(QStringLiteral("firmy/alfa/frin.gdb"), 2, QStringLiteral("alfa"));
        Odpovedi odpovedi;
        // kecani=0: the constructor runs the backup and asks to end the program once, with no box.
        TFrZaloha w(i.inst.root());
        QCOMPARE(m_terminates, 1);
        QCOMPARE(odpovedi.zpravy.size(), 0);
        QCOMPARE(restoreArchiveRows(i.archivFirmy(QStringLiteral("ALFA"))).size(), 2);
        // The unattended run keeps kecani=0 in the saved settings.
        QVERIFY(i.inst.readFile(QStringLiteral("zaloha.kac")).contains("kecani=0"));
    }

    void programRunsUnattendedAndEndsByItself()
    {
        // The companies are listed out of number order. oznameni=1 turns the success report off,
        // so the program has nothing to wait on.
        Instalace i({{2, QStringLiteral("Beta"), QStringLiteral("firmy/beta/frin.gdb")},
                     {1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}},
                    QStringLiteral("upozorneni=0\r\noznameni=1\r\nkecani=0\r\n"));
        i.firma(QStringLiteral("firmy/alfa/frin.gdb"), 3, QStringLiteral("alfa"));
        i.firma(QStringLiteral("firmy/beta/frin.gdb"), 1, QStringLiteral("beta"));
        QProcess p;
        i.spustProgram(p);
        // The separate process must end by itself with code 0 within 120 s.
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(restoreArchiveRows(i.archivFirmy(QStringLiteral("ALFA"))).size(), 3);
        QCOMPARE(restoreArchiveRows(i.archivFirmy(QStringLiteral("BETA"))), QStringList({"beta 1"}));
    }

private:
    // The number of times the program asked to end, counted by the handler from initTestCase.
    int m_terminates = 0;
};

TREVSON_TEST_MAIN(TestZalohovani)
#include "tst_zalohovani.moc"
