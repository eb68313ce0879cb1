/*
 * Builds the backup window TFrZaloha against a scratch installation with a real embedded main
 * database, then checks what the constructor sets up. That covers the two company lists read from
 * MULTACI, the target folder and login read from the settings files, the window's size and flags,
 * and the single error box shown when the main database cannot be read. Installation writes the
 * files and databases, and ModalDriver handles any modal window that the constructor or a button
 * opens. A terminate handler, set once, counts calls that the tests expect to stay at zero. Later
 * slots press the window's buttons and keys.
 */
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "backup/frzaloha.h"
#include "components/application.h"
#include "components/checkgroup.h"
#include "components/checklistbox.h"
#include "checklists.h"
#include "fixture.h"
#include "modaldriver.h"
#include "shownlabel.h"

namespace {

// Companies numbered 1 to count; 2 gives "Firma 2" at data/f2/frin.gdb.
QList<FixtureCompany> numberedCompanies(int count)
{
    QList<FixtureCompany> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({i, QStringLiteral("Firma %1").arg(i), QStringLiteral("data/f%1/frin.gdb").arg(i)});
    return rows;
}

} // namespace

// The main window's start-up against a real embedded main database.
class TestFrZaloha : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Trevson"));
        // Set once for the whole run; the handler only counts, and the tests check that the count
        // stays 0.
        SetTerminateHandler([this] { ++m_terminates; });
    }

    // Reset before each slot, so a count comes from that slot alone.
    void init() { m_terminates = 0; }

    void listsCompaniesInNumberOrder()
    {
        Installation inst;
        inst.writeFrinSet();
        // Given out of number order, with a duplicate name, a company without name or path, and
        // paths that are relative with slashes, relative with backslashes, and absolute.
        inst.createMainDatabase({
            {30, QStringLiteral("Železářství Šťastný"), QStringLiteral("data/zelez/FRIN.GDB")},
            {2, QStringLiteral("Účetní kancelář Říha"), QStringLiteral("/srv/ucetni/frin.gdb")},
            {17, QVariant(), QVariant()},
            {5, QStringLiteral("Účetní kancelář Říha"), QStringLiteral("data\\riha2\\kelpo.gdb")},
        });

        TFrZaloha w(inst.root());
        const QStringList names = {QStringLiteral("Účetní kancelář Říha"),
                                   QStringLiteral("Účetní kancelář Říha"), QString(),
                                   QStringLiteral("Železářství Šťastný")};
        // Listed by company number (2, 5, 17, 30), not by name or by insertion order; the missing
        // name shows as an empty row.
        QCOMPARE(rowTexts(w.CbList), names);
        QCOMPARE(rowTexts(w.CbListHotovo), names);
        // Every company is ticked for backup at start; the done list mirrors the names but is
        // unticked and disabled.
        QCOMPARE(rowTicks(w.CbList), QList<bool>({true, true, true, true}));
        QCOMPARE(rowTicks(w.CbListHotovo), QList<bool>({false, false, false, false}));
        QVERIFY(!w.CbListHotovo->isEnabled());
        QCOMPARE(w.PocetF(), 4);
        QCOMPARE(w.sezFirem().size(), 4);
        // Each sezFirem entry holds the name at 0 and the database path at 1, as stored; the null
        // values of number 17 become empty strings.
        QCOMPARE(w.sezFirem().at(0)[1], QStringLiteral("/srv/ucetni/frin.gdb"));
        QCOMPARE(w.sezFirem().at(1)[1], QStringLiteral("data\\riha2\\kelpo.gdb"));
        QCOMPARE(w.sezFirem().at(2)[0], QString());
        QCOMPARE(w.sezFirem().at(2)[1], QString());
        QCOMPARE(w.sezFirem().at(3)[0], names.at(3));

        // The default target is the installation folder without its trailing separator, and the
        // target field shows the same text.
        const QString target = inst.root().chopped(1);
        QCOMPARE(w.stav.kamDir, target);
        QCOMPARE(w.LbTextCil->text(), target);
        QCOMPARE(w.stav.uzivjmeno, QStringLiteral("SYSDBA"));
        QCOMPARE(w.stav.GlLogCestaExe, inst.root());
        QCOMPARE(w.stav.GlFyzCestaExe, inst.root());
        for (const char *name : {"CbAdresarOK", "CbCesta", "CbPrikaz", "CbUmisteni", "CbParametr", "LbPracuji"})
            QVERIFY2(w.findChild<QLabel *>(QLatin1String(name))->isHidden(), name);
        // Both hints are cleared from the window flags.
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowSystemMenuHint));
        QCOMPARE(w.windowTitle(), QStringLiteral("Záloha vybraných dat"));
        QCOMPARE(m_terminates, 0);
    }

    void windowHeightFollowsCompanyCount_data()
    {
        QTest::addColumn<int>("companies");
        QTest::addColumn<int>("height");
        // Up to 29 companies keep the height at 423; from 30 the window grows to 600, while the
        // width stays 784.
        QTest::newRow("none") << 0 << 423;
        QTest::newRow("29") << 29 << 423;
        QTest::newRow("30") << 30 << 600;
    }
    void windowHeightFollowsCompanyCount()
    {
        QFETCH(int, companies);
        QFETCH(int, height);
        Installation inst;
        inst.writeFrinSet();
        inst.createMainDatabase(numberedCompanies(companies));
        TFrZaloha w(inst.root());
        QCOMPARE(w.PocetF(), companies);
        QCOMPARE(w.frameGeometry().height(), height);
        QCOMPARE(w.width(), 784);
    }

    void unreachableDatabaseShowsOneErrorAndTheSavedSettings_data()
    {
        QTest::addColumn<bool>("withoutTable");
        // Either the main database file is missing, or it exists but has no MULTACI table.
        QTest::newRow("no main database") << false;
        QTest::newRow("no MULTACI table") << true;
    }
    void unreachableDatabaseShowsOneErrorAndTheSavedSettings()
    {
        QFETCH(bool, withoutTable);
        Installation inst;
        inst.writeFrinSet();
        const QString hlavni = inst.path(QStringLiteral("data/base/frin.gdb"));
        if (withoutTable) {
            // An isql script builds a main database that holds only an unrelated table.
            runIsql(QStringLiteral("create database '%1' user 'SYSDBA';\n"
                                   "create table jina (a integer);\ncommit;\n").arg(hlavni));
        }
        // The settings are read all the same; the run at start-up needs the list.
        inst.writeFile(QStringLiteral("zaloha.kac"),
                       "[DEFINICE]\r\ncesta=/elsewhere\r\nupozorneni=0\r\nkecani=0\r\n");

        QStringList captions, texts;
        QList<QMessageBox::Icon> icons;
        // Records every message box the constructor shows and accepts it, so the constructor can
        // go on.
        ModalDriver driver([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return;
            captions << box->windowTitle();
            texts << box->text();
            icons << box->icon();
            box->accept();
        });
        TFrZaloha w(inst.root());

        // Exactly one box, critical and captioned with the application name set in initTestCase.
        QCOMPARE(captions, QStringList{QStringLiteral("Trevson")});
        QCOMPARE(icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
        // The driver's text, naming what is missing.
        QVERIFY2(texts.first().contains(withoutTable ? QStringLiteral("MULTACI") : hlavni),
                 qPrintable(texts.first()));
        // The connection is closed after a failed read as well: others can open the file.
        if (withoutTable)
            QCOMPARE(queryColumn(hlavni, QStringLiteral("select count(*) from jina;")), QStringList{"0"});
        QCOMPARE(w.CbList->count(), 0);
        QCOMPARE(w.CbListHotovo->count(), 0);
        QCOMPARE(w.PocetF(), 0);
        QVERIFY(!w.CbListHotovo->isEnabled());
        QVERIFY(w.LbPracuji->isHidden());
        // The settings still apply: the target comes from cesta, and nothing is created at that
        // path.
        QCOMPARE(w.LbTextCil->text(), QStringLiteral("/elsewhere"));
        QCOMPARE(w.stav.kamDir, QStringLiteral("/elsewhere"));
        // CgVolby's items 0 to 2 show upozorni, oznam and kecej.
        QVERIFY(w.stav.upozorni && !w.stav.oznam && w.stav.kecej);
        QVERIFY(w.CgVolby->checked(0) && !w.CgVolby->checked(1) && w.CgVolby->checked(2));
        QCOMPARE(m_terminates, 0);
        QVERIFY(!QFileInfo::exists(QStringLiteral("/elsewhere")));
        // With no companies the window keeps the height used for up to 29.
        QCOMPARE(w.frameGeometry().height(), 423);
        for (QLabel *label : {w.CbAdresarOK, w.CbCesta, w.CbPrikaz, w.CbUmisteni, w.CbParametr})
            QVERIFY(label->isHidden());
    }

    void errorBoxShowsTheDriversTextAsText()
    {
        // The driver's text names the main database, here in a folder whose
        // name is markup.
        Installation inst;
        // The folder name is made of HTML tags, so a box that renders rich text would show
        // something other than its text.
        const QString slozka = QStringLiteral("<big><u>p/");
        // Only Frin.set is written and no main database, so opening fails and the box names its
        // path.
        inst.writeFile(slozka + QStringLiteral("data/Frin.set"), "[IB]\r\nSYSDBA\r\nmasterkey\r\n");
        QString text, shown;
        ModalDriver driver([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return;
            text = box->text();
            auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            shown = shownText(label);
            box->accept();
        });
        TFrZaloha w(inst.path(slozka));
        QVERIFY2(text.contains(inst.path(slozka + QStringLiteral("data/base/frin.gdb"))), qPrintable(text));
        // The label shows exactly its text, so the box displays it as plain text.
        QCOMPARE(shown, text);
    }

    void wrongPasswordOverServerlessPathStillConnectsEmbedded()
    {
        // The embedded engine does not check passwords; what matters is that
        // the user name and password of the settings reach the connection.
        Installation inst;
        // The [FIREBIRD] password takes the place of the [IB] one, and the user name keeps the
        // case it has in the file.
        inst.writeFrinSetText(QStringLiteral("[IB]\r\nsysdba\r\nanything\r\n[FIREBIRD]\r\nfbheslo\r\n"));
        inst.createMainDatabase(numberedCompanies(1));
        TFrZaloha w(inst.root());
        QCOMPARE(w.stav.uzivjmeno, QStringLiteral("sysdba"));
        QCOMPARE(w.stav.heslo, QStringLiteral("fbheslo"));
        QCOMPARE(w.PocetF(), 1);
    }

    void allAndNobodyButtons()
    {
        Installation inst;
        inst.writeFrinSet();
        inst.createMainDatabase(numberedCompanies(3));
        TFrZaloha w(inst.root());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // Nikdo unticks every row, and Vse ticks every row whatever was ticked before; neither
        // changes the done list or the target.
        w.BtnNikdo->click();
        QCOMPARE(rowTicks(w.CbList), QList<bool>({false, false, false}));
        w.CbList->item(1)->setCheckState(Qt::Checked);
        w.BtnVse->click();
        QCOMPARE(rowTicks(w.CbList), QList<bool>({true, true, true}));
        QCOMPARE(rowTicks(w.CbListHotovo), QList<bool>({false, false, false}));
        QCOMPARE(w.stav.kamDir, inst.root().chopped(1));

        // Enter in the target field presses "Všechny"; a focused button takes Enter itself.
        w.BtnNikdo->click();
        w.LbTextCil->setFocus();
        QTest::keyClick(w.LbTextCil, Qt::Key_Return);
        QCOMPARE(rowTicks(w.CbList), QList<bool>({true, true, true}));
        w.CbList->setFocus();
        w.BtnNikdo->click();
        // Key_Enter from the keypad in the list acts like Return in the field.
        QTest::keyClick(w.CbList, Qt::Key_Enter);
        QCOMPARE(rowTicks(w.CbList), QList<bool>({true, true, true}));
        w.BtnNikdo->setFocus();
        // With the focus on Nikdo, Return presses Nikdo rather than the default button.
        QTest::keyClick(w.BtnNikdo, Qt::Key_Return);
        QCOMPARE(rowTicks(w.CbList), QList<bool>({false, false, false}));
    }

    void allAndNobodyWithEmptyList()
    {
        Installation inst;
        inst.writeFrinSet();
        inst.createMainDatabase({});
        TFrZaloha w(inst.root());
        // On an empty list both buttons run without adding rows.
        w.BtnVse->click();
        w.BtnNikdo->click();
        QCOMPARE(w.CbList->count(), 0);
    }

    void escapePressesStorno()
    {
        Installation inst;
        inst.writeFrinSet();
        inst.createMainDatabase(numberedCompanies(2));
        TFrZaloha w(inst.root());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.LbTextCil->setFocus();
        // Escape acts as Storno: the window hides and the settings are written, with the target
        // under cesta.
        QTest::keyClick(w.LbTextCil, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QVERIFY(inst.readFile(QStringLiteral("zaloha.kac")).contains("cesta="));
    }

    void browseSetsTargetAndCancelKeepsIt()
    {
        Installation inst;
        inst.writeFrinSet();
        inst.createMainDatabase(numberedCompanies(1));
        QDir(inst.root()).mkpath(QStringLiteral("archiv/ročník"));
        const QString chosen = inst.path(QStringLiteral("archiv/ročník"));
        TFrZaloha w(inst.root());

        {
            // The browse dialog is a QFileDialog named SelectDir; the driver selects chosen and
            // accepts it.
            ModalDriver driver([&](QWidget *modal) {
                auto *dialog = qobject_cast<QFileDialog *>(modal);
                QVERIFY(dialog);
                QCOMPARE(dialog->objectName(), QStringLiteral("SelectDir"));
                dialog->setDirectory(chosen);
                dialog->selectFile(chosen);
                static_cast<QDialog *>(dialog)->accept();
            });
            w.BtnNalistuj->click();
            QCOMPARE(driver.count(), 1);
        }
        // The accepted folder is stored and shown with native separators.
        QCOMPARE(w.stav.kamDir, QDir::toNativeSeparators(chosen));
        QCOMPARE(w.LbTextCil->text(), QDir::toNativeSeparators(chosen));

        {
            QString preselected;
            ModalDriver driver([&](QWidget *modal) {
                auto *dialog = qobject_cast<QFileDialog *>(modal);
                QVERIFY(dialog);
                // The dialog opens at the target chosen before, and cancelling it keeps that
                // target.
                preselected = dialog->directory().absolutePath();
                dialog->reject();
            });
            w.BtnNalistuj->click();
            QCOMPARE(driver.count(), 1);
            QCOMPARE(preselected, chosen);
        }
        QCOMPARE(w.stav.kamDir, QDir::toNativeSeparators(chosen));
        QCOMPARE(w.LbTextCil->text(), QDir::toNativeSeparators(chosen));
    }

private:
    // Counts calls of the terminate handler set in initTestCase.
    int m_terminates = 0;
};

QTEST_MAIN(TestFrZaloha)
#include "tst_frzaloha.moc"
