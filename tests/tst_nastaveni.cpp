/*
 * Tests how TFrZaloha reads and writes its settings file zaloha.kac. At construction the window
 * reads the DEFINICE section (target folder and three options) into LbTextCil and stav. The
 * CgVolby check group mirrors the options into stav. Pressing Storno or Esc saves them, and if the
 * file cannot be written an error box appears and the window stays open. Each test builds a
 * scratch Installation with a settings file and, where needed, a main database, then constructs
 * the window; construction alone may start a run and ask to terminate, which a handler counts in
 * m_terminates. The save checks compare exact bytes: CRLF line ends, UTF-8 and a fixed key order.
 */
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "backup/frzaloha.h"
#include "components/application.h"
#include "components/checkgroup.h"
#include "components/inifile.h"
#include "filesizelimit.h"
#include "fixture.h"
#include "modaldriver.h"
#include "testmain.h"

namespace {

// The settings file name, relative to the installation root.
const QString kac = QStringLiteral("zaloha.kac");

// Stands for the start-up's own default target in the tables.
const QString defaultTarget = QStringLiteral("<default>");

// The three stav flags in the order of CgVolby items 0 to 2, so they compare directly with
// items().
QList<bool> options(const TFrZaloha &w)
{
    return {w.stav.upozorni, w.stav.oznam, w.stav.kecej};
}

// Tests compare this with options() to show that the check boxes and stav agree.
QList<bool> items(const TFrZaloha &w)
{
    return {w.CgVolby->checked(0), w.CgVolby->checked(1), w.CgVolby->checked(2)};
}

// The exact bytes a save writes when the file holds nothing else: one section, CRLF endings,
// metoda always 0. An option that is on is written as "0" and one that is off as "1". For example,
// ("/a", "0", "0", "1") gives cesta=/a, metoda=0, upozorneni=0, oznameni=0 and kecani=1.
QByteArray expectedFile(const QString &cesta, const QByteArray &upozorneni,
                        const QByteArray &oznameni, const QByteArray &kecani)
{
    return "[DEFINICE]\r\ncesta=" + cesta.toUtf8() + "\r\nmetoda=0\r\nupozorneni=" + upozorneni
        + "\r\noznameni=" + oznameni + "\r\nkecani=" + kecani + "\r\n";
}

QStringList savedSection(const Installation &inst)
{
    // Returns the section's lines as key=value strings in file order, so a comparison also checks
    // the key order.
    return IniFile(inst.path(kac)).readSectionValues(QStringLiteral("DEFINICE"));
}

void showWindow(TFrZaloha &w)
{
    w.show();
    // On failure QVERIFY returns only from this helper, and the calling test goes on. Key and
    // mouse events need the window exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
}

// "Storno" as a user presses it: a real event goes through the
// application object, so an error raised by the save reaches the error box.
void pressStorno(TFrZaloha &w, bool withEscape)
{
    // Both ways must behave alike; the _data functions run each test once with each.
    if (withEscape)
        QTest::keyClick(&w, Qt::Key_Escape);
    else
        QTest::mouseClick(w.BtnCancel, Qt::LeftButton);
}

// A user's click on a check box's indicator.
void clickItem(QCheckBox *box)
{
    // The point lies 6 px from the left edge at mid-height, on the indicator.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Answers the default error box, the only window these tests expect, and
// records its caption and text.
class ErrorBoxes final
{
public:
    QStringList captions;
    QStringList texts;

private:
    // The callback runs for each modal window shown while this object lives. A failing QVERIFY
    // leaves only the lambda, but the failure is still recorded. Accepting the box lets the code
    // that raised it go on. captions and texts are declared first, so they outlive the driver that
    // appends to them.
    ModalDriver m_driver{[this](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        captions << box->windowTitle();
        texts << box->text();
        box->accept();
    }};
};

} // namespace

// The utility's settings file zaloha.kac, read at start-up and saved by "Storno".
class TestNastaveni : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Terminate requests are counted instead of ending the test process; cleanupTestCase
        // removes the handler.
        SetTerminateHandler([this] { ++m_terminates; });
    }
    void cleanupTestCase() { SetTerminateHandler({}); }
    void init() { m_terminates = 0; }

    void optionGroupItemsAndClick()
    {
        Installation inst;
        inst.writeFrinSet();
        inst.createMainDatabase({});
        // An empty company list, so a start-up run has nothing to back up.
        TFrZaloha w(inst.root());
        QCOMPARE(w.CgVolby->objectName(), QStringLiteral("CgVolby"));
        QCOMPARE(w.CgVolby->title(), QStringLiteral("Volby"));
        QCOMPARE(w.CgVolby->count(), 3);
        QCOMPARE(w.CgVolby->item(0)->text(), QStringLiteral("Upozorňovat na přepis starých záloh"));
        QCOMPARE(w.CgVolby->item(1)->text(), QStringLiteral("Oznamovat, že archivace proběhla úspěšně"));
        QCOMPARE(w.CgVolby->item(2)->text(), QStringLiteral("Neptat se na nic a vše dělat bez řečí "));

        // Setting an item to another state raises the click, the same state does not.
        QSignalSpy clicks(w.CgVolby, &CheckGroup::clicked);
        // A programmatic change of state also raises clicked, and its handler copies item 1 into
        // stav.oznam.
        w.CgVolby->setChecked(1, true);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(options(w), QList<bool>({false, true, false}));
        // Setting the same state again raises nothing, so the count stays at 1.
        w.CgVolby->setChecked(1, true);
        QCOMPARE(clicks.count(), 1);
        w.CgVolby->setChecked(1, false);
        QCOMPARE(clicks.count(), 2);
        QCOMPARE(options(w), QList<bool>({false, false, false}));

        // A user's click raises it as well, and the handler copies every item.
        showWindow(w);
        // A real click goes through the same signal; the handler copies all three items, so only
        // kecej turns on.
        clickItem(w.CgVolby->item(2));
        QCOMPARE(clicks.count(), 3);
        QCOMPARE(items(w), QList<bool>({false, false, true}));
        QCOMPARE(options(w), QList<bool>({false, false, true}));
        QVERIFY(!QFileInfo::exists(inst.path(kac)));  // nothing saved by a click
    }

    void firstStartWritesDefaults_data()
    {
        QTest::addColumn<bool>("withEscape");
        QTest::newRow("Storno") << false;
        QTest::newRow("Esc") << true;
    }
    void firstStartWritesDefaults()
    {
        QFETCH(bool, withEscape);
        Installation inst;
        inst.writeFrinSet();
        inst.createMainDatabase({{1, QStringLiteral("Firma"), QStringLiteral("data/f/frin.gdb")}});
        TFrZaloha w(inst.root());
        // The default target is the installation root without its last character, the trailing
        // separator.
        const QString target = inst.root().chopped(1);
        QCOMPARE(w.LbTextCil->text(), target);
        QCOMPARE(w.stav.kamDir, target);
        QCOMPARE(options(w), QList<bool>({false, false, false}));
        QCOMPARE(items(w), QList<bool>({false, false, false}));
        QVERIFY(!QFileInfo::exists(inst.path(kac)));  // reading creates nothing

        showWindow(w);
        pressStorno(w, withEscape);
        // All options start off and are saved as "1". The save closes the window and requests no
        // terminate.
        QCOMPARE(inst.readFile(kac), expectedFile(target, "1", "1", "1"));
        QVERIFY(!w.isVisible());
        QCOMPARE(m_terminates, 0);
    }

    void readsSection_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QList<bool>>("expected");

        // Six rows are built for each option name. "=0" turns the item on, "=1" leaves it off, and
        // "=2" changes nothing, so only the values 0 and 1 have an effect.
        const QList<bool> none{false, false, false};
        const QByteArray h("[DEFINICE]\r\n");
        const struct
        {
            const char *name;
            int item;
        } volby[] = {{"upozorneni", 0}, {"oznameni", 1}, {"kecani", 2}};
        for (const auto &volba : volby) {
            const QByteArray name(volba.name);
            QList<bool> on = none;
            on[volba.item] = true;
            QTest::addRow("%s=0", volba.name) << h + name + "=0\r\n" << defaultTarget << on;
            QTest::addRow("%s=1", volba.name) << h + name + "=1\r\n" << defaultTarget << none;
            QTest::addRow("%s=2", volba.name) << h + name + "=2\r\n" << defaultTarget << none;
            // The later entry wins: "1" switches off, "2" and an empty value leave it.
            QTest::addRow("%s=0 then 1", volba.name)
                << h + name + "=0\r\n" + name + "=1\r\n" << defaultTarget << none;
            QTest::addRow("%s=0 then 2", volba.name)
                << h + name + "=0\r\n" + name + "=2\r\n" << defaultTarget << on;
            QTest::addRow("%s=0 then empty", volba.name)
                << h + name + "=0\r\n" + name + "=\r\n" << defaultTarget << on;
        }
        // Keys are matched case-sensitively, so neither Cesta nor Kecani is read.
        QTest::newRow("Cesta= in another case passed over")
            << h + "Cesta=D:\\Archiv\r\nKecani=0\r\n" << defaultTarget << none;
        // An empty cesta gives an empty target, not the default.
        QTest::newRow("cesta= empty") << h + "cesta=\r\n" << QString() << none;
        // The value is everything after the first '='.
        QTest::newRow("further = belongs to the value")
            << h + "cesta=D:\\a=b\r\n" << QStringLiteral("D:\\a=b") << none;
        QTest::newRow("cesta twice, the later wins")
            << h + "cesta=/prvni\r\nupozorneni=0\r\ncesta=/druha\r\n" << QStringLiteral("/druha")
            << QList<bool>({true, false, false});
        // The lines without '=' are ignored, including a bare name.
        QTest::newRow("lines without = passed over")
            << h + "cesta\r\nkecani\r\n/jinam\r\noznameni=0\r\n" << defaultTarget
            << QList<bool>({false, true, false});
        QTest::newRow("metoda and other names passed over")
            << h + "metoda=0\r\npoznamka=x\r\nupozorneni=0\r\n" << defaultTarget
            << QList<bool>({true, false, false});
        QTest::newRow("every name")
            << h + "cesta=/zálohy/Účetnictví\r\nmetoda=0\r\nupozorneni=0\r\noznameni=0\r\nkecani=1\r\n"
            << QStringLiteral("/zálohy/Účetnictví") << QList<bool>({true, true, false});
        QTest::newRow("Windows-1250, as a Czech Windows editor saves it")
            << h + "cesta=D:\\Z\xE1lohy \xE8\x9D\r\n" << QStringLiteral("D:\\Zálohy čť")
            << none;
        // Only the DEFINICE section counts; the same keys in another section are not read.
        QTest::newRow("other sections not read")
            << QByteArray("[JINE]\r\ncesta=/jine\r\nupozorneni=0\r\n[DEFINICE]\r\noznameni=0\r\n")
            << defaultTarget << QList<bool>({false, true, false});
        // With no section or an empty file, every option stays off and the target stays at the
        // default.
        QTest::newRow("no section") << QByteArray("[JINE]\r\ncesta=/jine\r\n") << defaultTarget << none;
        QTest::newRow("empty file") << QByteArray() << defaultTarget << none;
    }
    void readsSection()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, target);
        QFETCH(QList<bool>, expected);
        Installation inst;
        inst.writeFrinSet();
        inst.createMainDatabase({});
        inst.writeFile(kac, content);
        // The data function cannot know the scratch root, so the placeholder is replaced here.
        if (target == defaultTarget)
            target = inst.root().chopped(1);

        TFrZaloha w(inst.root());
        // Item 2 on means the start-up runs once and requests one terminate. That run changes
        // kamDir and saves the file, so those two checks apply only when nothing runs.
        const bool runs = expected.at(2);
        QCOMPARE(w.LbTextCil->text(), target);
        QCOMPARE(options(w), expected);
        QCOMPARE(items(w), expected);
        QCOMPARE(m_terminates, runs ? 1 : 0);
        // A run at start-up moves kamDir to its dated folder and saves the file.
        if (!runs) {
            QCOMPARE(w.stav.kamDir, target);
            QCOMPARE(inst.readFile(kac), content);  // reading changes nothing
        }
    }

    void kecaniZeroRunsAtStartUp_data()
    {
        QTest::addColumn<QByteArray>("kecani");
        QTest::addColumn<int>("terminates");
        QTest::newRow("0 runs and ends") << QByteArray("0") << 1;
        QTest::newRow("1 waits for the user") << QByteArray("1") << 0;
    }
    void kecaniZeroRunsAtStartUp()
    {
        // The run's own effects are tested with the run; here it has no
        // company to back up. What the start-up owes is the run and then the
        // terminate request.
        QFETCH(QByteArray, kecani);
        QFETCH(int, terminates);
        Installation inst;
        inst.writeFrinSet();
        inst.createMainDatabase({});
        // kecani=0 turns on the item that asks nothing, so construction runs and terminates once.
        // kecani=1 leaves the window waiting for the user.
        inst.writeFile(kac, "[DEFINICE]\r\nkecani=" + kecani + "\r\n");
        TFrZaloha w(inst.root());
        QCOMPARE(m_terminates, terminates);
        QCOMPARE(w.stav.kecej, terminates == 1);
        QCOMPARE(w.CgVolby->checked(2), terminates == 1);
    }

    void saveDropsExtraNamesAndKeepsOtherSections()
    {
        Installation inst;
        inst.writeFrinSet();
        inst.createMainDatabase({});
        const QByteArray jine("[JINE]\r\nzeta=1\r\nalfa=2\r\n; poznámka\r\nbeta=tři\r\n");
        const QByteArray dalsi("[DALSI]\r\nz=9\r\ny=8\r\n");
        // The other sections sit on both sides of DEFINICE, which holds an unknown key, a non-zero
        // metoda and keys out of order.
        inst.writeFile(kac, jine + "[DEFINICE]\r\ncesta=/archiv\r\npoznamka=x\r\nupozorneni=0\r\n"
                                   "metoda=7\r\n" + dalsi);
        TFrZaloha w(inst.root());
        QCOMPARE(w.LbTextCil->text(), QStringLiteral("/archiv"));
        QCOMPARE(options(w), QList<bool>({true, false, false}));

        showWindow(w);
        pressStorno(w, false);
        QVERIFY(!w.isVisible());
        const QByteArray saved = inst.readFile(kac);
        // The other sections, including the comment line, must survive byte for byte, with exactly
        // one DEFINICE section.
        QVERIFY2(saved.contains(jine), saved.constData());
        QVERIFY2(saved.contains(dalsi), saved.constData());
        QVERIFY2(!saved.contains("poznamka"), saved.constData());
        QCOMPARE(saved.count("[DEFINICE]"), 1);
        // The section is rewritten with exactly the five keys in fixed order: metoda reset to 0,
        // poznamka dropped, upozorneni kept at 0, and the untouched options written as "1".
        QCOMPARE(savedSection(inst),
                 QStringList({"cesta=/archiv", "metoda=0", "upozorneni=0", "oznameni=1", "kecani=1"}));
    }

    void failedWriteShowsErrorAndStaysOpen_data()
    {
        QTest::addColumn<bool>("withEscape");
        QTest::newRow("Storno") << false;
        QTest::newRow("Esc") << true;
    }
    void failedWriteShowsErrorAndStaysOpen()
    {
        // Tests run as root, so permission bits would not stop the write;
        // a folder where the file should be does.
        QFETCH(bool, withEscape);
        Installation inst;
        inst.writeFrinSet();
        inst.createMainDatabase({});
        // A directory in place of the file makes the write fail.
        QVERIFY(QDir(inst.root()).mkdir(kac));
        TFrZaloha w(inst.root());
        showWindow(w);

        ErrorBoxes boxes;
        pressStorno(w, withEscape);
        // The box appears from the event loop after the press, so the check waits for it. Its
        // caption is the application name, and its text names the native, cleaned path.
        QTRY_COMPARE(boxes.captions, QStringList{QStringLiteral("Trevson")});
        const QString full = QDir::toNativeSeparators(QDir::cleanPath(inst.path(kac)));
        QCOMPARE(boxes.texts.first(), QStringLiteral("Unable to write to ") + full + u'.');
        // After the failure the window stays open, the directory is left as it was, and no
        // terminate is requested.
        QVERIFY(w.isVisible());
        QVERIFY(QFileInfo(inst.path(kac)).isDir());
        QVERIFY(QDir(inst.path(kac)).isEmpty());
        QCOMPARE(m_terminates, 0);

        // The window is still usable: once the obstacle is gone, "Storno" saves and closes.
        QVERIFY(QDir(inst.root()).rmdir(kac));
        // With the directory gone, the same press saves and closes, and no second box appears.
        pressStorno(w, withEscape);
        QVERIFY(!w.isVisible());
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(inst.readFile(kac), expectedFile(inst.root().chopped(1), "1", "1", "1"));
    }

    void saveFailingAfterTheFirstKeyLeavesTheFileAsBefore()
    {
        // A save written key by key would fail half-way under a size limit
        // just above what the erase and the first key leave.
        Installation inst;
        // The size is measured on a scratch copy, kroky.kac, after erasing DEFINICE and writing
        // cesta. The limit is set one byte above that size, so a save done step by step in place
        // would get past the first key and then fail.
        inst.writeFrinSet();
        inst.createMainDatabase({});
        const QByteArray before("[JINE]\r\na=1\r\n\r\n[DEFINICE]\r\ncesta=/stary\r\nmetoda=0\r\n"
                                "upozorneni=0\r\noznameni=0\r\nkecani=1\r\n\r\n[DALSI]\r\nb=2\r\n");
        inst.writeFile(kac, before);
        const QString typed = QStringLiteral("/nový/cíl");
        inst.writeFile(QStringLiteral("kroky.kac"), before);
        IniFile kroky(inst.path(QStringLiteral("kroky.kac")));
        kroky.eraseSection(QStringLiteral("DEFINICE"));
        kroky.writeString(QStringLiteral("DEFINICE"), QStringLiteral("cesta"), typed);
        const qint64 afterFirstKey = QFileInfo(kroky.fileName()).size();
        QVERIFY(QFile::remove(kroky.fileName()));

        TFrZaloha w(inst.root());
        w.LbTextCil->setText(typed);
        showWindow(w);
        ErrorBoxes boxes;
        {
            // The limit is scoped to this block, so the later press saves without it; isSet
            // confirms the limit took effect.
            const FileSizeLimit limit(afterFirstKey + 1);
            QVERIFY(limit.isSet());
            pressStorno(w, false);
        }
        const QString full = QDir::toNativeSeparators(QDir::cleanPath(inst.path(kac)));
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("Unable to write to ") + full + u'.'});
        // The failed save must leave the file exactly as before.
        QCOMPARE(inst.readFile(kac), before);
        // Listing every entry, hidden ones included, whose name starts with the file name shows
        // that no extra file is left beside it.
        QCOMPARE(QDir(inst.root()).entryList({kac + u'*'}, QDir::AllEntries | QDir::Hidden), QStringList{kac});
        QVERIFY(w.isVisible());

        // Without the limit the same press saves.
        pressStorno(w, false);
        QVERIFY(!w.isVisible());
        // The second press writes the typed target and the options as read: upozorneni and
        // oznameni on ("0"), kecani off ("1").
        QCOMPARE(savedSection(inst), QStringList({QStringLiteral("cesta=") + typed, "metoda=0", "upozorneni=0",
                                                  "oznameni=0", "kecani=1"}));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QList<bool>>("volby");
        // The targets include leading and trailing blanks, quotes, a leading semicolon, '=' and an
        // empty value, and each must read back exactly.
        QTest::newRow("Czech diacritics") << QStringLiteral("/zálohy/Účetnictví Šťastný/ďábel")
                                          << QList<bool>({true, false, true});
        QTest::newRow("Windows path with =") << QStringLiteral("D:\\Archiv=2025\\žluť")
                                             << QList<bool>({false, true, false});
        QTest::newRow("blanks at both ends") << QStringLiteral("  /cíl s mezerou  ")
                                             << QList<bool>({true, true, true});
        QTest::newRow("quoted text") << QStringLiteral("\"/v uvozovkách\"")
                                     << QList<bool>({false, false, false});
        QTest::newRow("semicolon first") << QStringLiteral(";/středník")
                                         << QList<bool>({true, true, false});
        QTest::newRow("empty") << QString() << QList<bool>({false, false, true});
    }
    void roundTrip()
    {
        QFETCH(QString, target);
        QFETCH(QList<bool>, volby);
        Installation inst;
        inst.writeFrinSet();
        inst.createMainDatabase({});
        {
            // The scope destroys the first window before a second one reads the file.
            TFrZaloha w(inst.root());
            w.LbTextCil->setText(target);
            for (int i = 0; i < 3; ++i)
                w.CgVolby->setChecked(i, volby.at(i));
            QCOMPARE(options(w), volby);
            showWindow(w);
            pressStorno(w, false);
            QVERIFY(!w.isVisible());
        }
        // Only the start is checked here, because how each value is stored is left to the writer;
        // the read-back below is the real test.
        QVERIFY(inst.readFile(kac).startsWith("[DEFINICE]\r\ncesta="));

        // With the run at start-up on, the run cannot make its folder under
        // these targets and says "Nejde"; the target stays as read.
        ModalDriver nejde([](QWidget *modal) {
            // Clicks OK on any modal window that has one, so the run's failure message closes and
            // construction finishes.
            if (auto *ok = modal->findChild<QPushButton *>(QStringLiteral("OK")))
                ok->click();
        });
        TFrZaloha w(inst.root());
        // The text field, kamDir and every option must match what was saved.
        QCOMPARE(w.LbTextCil->text(), target);
        QCOMPARE(w.stav.kamDir, target);
        QCOMPARE(options(w), volby);
        QCOMPARE(items(w), volby);
    }

    void writtenAsUtf8()
    {
        Installation inst;
        inst.writeFrinSet();
        inst.createMainDatabase({});
        TFrZaloha w(inst.root());
        w.LbTextCil->setText(QStringLiteral("/zálohy/řeč"));
        showWindow(w);
        pressStorno(w, false);
        // The non-ASCII target is written as UTF-8 bytes, since expectedFile encodes it with
        // toUtf8.
        QCOMPARE(inst.readFile(kac), expectedFile(QStringLiteral("/zálohy/řeč"), "1", "1", "1"));
    }

    void tickedItemIsSaved_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QByteArray>("upozorneni");
        QTest::addColumn<QByteArray>("oznameni");
        QTest::addColumn<QByteArray>("kecani");
        // The clicked item is saved as "0" and the others keep the default "1".
        QTest::newRow("item 0") << 0 << QByteArray("0") << QByteArray("1") << QByteArray("1");
        QTest::newRow("item 1") << 1 << QByteArray("1") << QByteArray("0") << QByteArray("1");
        QTest::newRow("item 2") << 2 << QByteArray("1") << QByteArray("1") << QByteArray("0");
    }
    void tickedItemIsSaved()
    {
        QFETCH(int, item);
        QFETCH(QByteArray, upozorneni);
        QFETCH(QByteArray, oznameni);
        QFETCH(QByteArray, kecani);
        Installation inst;
        inst.writeFrinSet();
        inst.createMainDatabase({});
        TFrZaloha w(inst.root());
        showWindow(w);
        clickItem(w.CgVolby->item(item));
        QVERIFY(w.CgVolby->checked(item));
        pressStorno(w, false);
        QCOMPARE(inst.readFile(kac),
                 expectedFile(inst.root().chopped(1), upozorneni, oznameni, kecani));
    }

    void untickedItemIsSaved()
    {
        Installation inst;
        inst.writeFrinSet();
        inst.createMainDatabase({});
        inst.writeFile(kac, expectedFile(QStringLiteral("/a"), "0", "0", "1"));
        TFrZaloha w(inst.root());
        showWindow(w);
        QCOMPARE(options(w), QList<bool>({true, true, false}));
        // Clicking the ticked item 0 turns upozorni off, which is saved as "1"; the other two
        // options stay as read.
        clickItem(w.CgVolby->item(0));
        QCOMPARE(options(w), QList<bool>({false, true, false}));
        pressStorno(w, false);
        QCOMPARE(inst.readFile(kac), expectedFile(QStringLiteral("/a"), "1", "0", "1"));
    }

    void typedTargetIsSavedAndReadNextTime()
    {
        Installation inst;
        inst.writeFrinSet();
        inst.createMainDatabase({});
        const QString target = inst.root().chopped(1);
        const QString typed = QStringLiteral("/jinam/archiv");
        {
            TFrZaloha w(inst.root());
            showWindow(w);
            w.LbTextCil->setFocus();
            w.LbTextCil->selectAll();
            QTest::keyClicks(w.LbTextCil, typed);
            QCOMPARE(w.LbTextCil->text(), typed);
            // Typing changes only the field. kamDir stays at the target read at start-up, even
            // after the save.
            QCOMPARE(w.stav.kamDir, target);  // typing alone moves nothing
            pressStorno(w, false);
            QVERIFY(!w.isVisible());
            QCOMPARE(w.stav.kamDir, target);
        }
        QCOMPARE(inst.readFile(kac), expectedFile(typed, "1", "1", "1"));

        TFrZaloha next(inst.root());
        // A new window reads the typed target back into both kamDir and the field.
        QCOMPARE(next.stav.kamDir, typed);
        QCOMPARE(next.LbTextCil->text(), typed);
    }

    void failedConnectionKeepsTheSettingsFile()
    {
        // What "Storno" writes back is what was read, so the file stays as it is.
        Installation inst;
        inst.writeFrinSet();  // no main database
        const QByteArray before = "[AKTUALIZACE]\r\nurl=http://example.invalid/t\r\n\r\n"
            + expectedFile(QStringLiteral("/jinde/zálohy"), "0", "1", "0");
        inst.writeFile(kac, before);

        ErrorBoxes boxes;
        TFrZaloha w(inst.root());
        // Without a main database, construction shows exactly one error box, whose caption is the
        // application name. The settings are still read, and although kecani=0 asks for a run,
        // none is started.
        QCOMPARE(boxes.captions, QStringList{QStringLiteral("Trevson")});
        QCOMPARE(w.LbTextCil->text(), QStringLiteral("/jinde/zálohy"));
        QCOMPARE(options(w), QList<bool>({true, false, true}));
        QCOMPARE(items(w), QList<bool>({true, false, true}));
        QCOMPARE(m_terminates, 0);  // no run without the company list

        showWindow(w);
        pressStorno(w, true);
        QVERIFY(!w.isVisible());
        QCOMPARE(boxes.captions.size(), 1);
        // Storno writes back the values that were read, so the file, including its other section,
        // stays byte for byte the same.
        QCOMPARE(inst.readFile(kac), before);
    }

private:
    // The number of terminate requests in the current test; init sets it back to zero.
    int m_terminates = 0;
};

TREVSON_TEST_MAIN(TestNastaveni)
#include "tst_nastaveni.moc"
