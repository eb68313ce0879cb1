#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <memory>
#include <thread>

#include "app/trevsonapplication.h"
#include "backup/frvlzaloha.h"
#include "components/biprogressbar.h"
#include "offscreen.h"

namespace {

using Kind = ProcessOutcome::Kind;

const char *const konecPriCekaniArg = "--konec-pri-cekani";
const char *const konecBehemUkonceniArg = "--konec-behem-ukonceni";

UlohaZalohy uloha(const QString &program, const QStringList &argumenty = {})
{
    return {QStringLiteral("D:\\DATA\\FIRMA1\\frin.gdb"),
            QStringLiteral("/zalohy/20250909/FIRMA1.gbk"), program, argumenty, {}};
}

// A shell command that waits, then leaves a mark at `znacka` and ends with `kod`.
UlohaZalohy cekejAOznac(const QString &sekundy, const QString &znacka, int kod = 0)
{
    return uloha(QStringLiteral("sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("sleep %1; touch \"$0\"; exit %2").arg(sekundy).arg(kod), znacka});
}

// Closes whatever modal window is still shown after `ms`, so a show that
// never ends fails the test instead of hanging it.
class Hlidac final
{
public:
    explicit Hlidac(int ms = 20000)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                zasahl = true;
                modal->close();
            }
        });
        m_timer.start(ms);
    }
    bool zasahl = false;

private:
    QTimer m_timer;
};

// Closes the modal window as its user would, once its show has begun.
void zavriAzSeUkaze()
{
    QTimer::singleShot(0, [] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY2(modal, "no modal window is shown");
        modal->close();
    });
}

// Closes the modal window as its user would, once its command has left
// `znacka`: on a loaded machine the window may be shown well before the
// command has started.
void zavriAzPrikazBezi(const QString &znacka)
{
    auto *hlidka = new QTimer(qApp);
    QObject::connect(hlidka, &QTimer::timeout, [hlidka, znacka] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !QFile::exists(znacka))
            return;
        hlidka->stop();
        modal->close();
    });
    hlidka->start(10);
}

// Runs this test program in `rezim` with `parametr` and waits for it to
// end; gives what it wrote on standard error.
QString spustRezim(QProcess &program, const char *rezim, const QString &parametr)
{
    program.setProcessEnvironment(offscreen());
    program.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(rezim), parametr});
    if (!program.waitForFinished(30000))
        return QStringLiteral("the program did not end");
    return QString::fromLocal8Bit(program.readAllStandardError());
}

// Holds the process's exit open until a command started earlier has ended
// and been reaped by its worker. Built before every other static object of
// the program and so destroyed after all of them: the command ends when
// everything the program destroys at exit is gone.
class KonecPoUkonceni final
{
public:
    // The command writes its pid to `pidSoubor`, then waits for `start`.
    void nastav(const QString &pidSoubor, const QString &start)
    {
        m_pidSoubor = pidSoubor;
        m_start = start;
    }
    ~KonecPoUkonceni()
    {
        if (m_pidSoubor.isEmpty())
            return;
        // On a loaded machine the window may be closed, and the exit begun,
        // before the command has even started.
        pid_t prikaz = 0;
        for (int i = 0; i < 1000 && prikaz <= 1; ++i) {
            QFile pid(m_pidSoubor);
            if (pid.open(QIODevice::ReadOnly))
                prikaz = pid_t(pid.readAll().trimmed().toInt());
            if (prikaz <= 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        QFile start(m_start);
        if (prikaz <= 1 || !start.open(QIODevice::WriteOnly))
            return;
        start.close();
        // Gone only once its worker has reaped it, after taking it off the
        // list of started programs.
        for (int i = 0; i < 1000 && !(::kill(prikaz, 0) == -1 && errno == ESRCH); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The worker's last steps after the reap.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }

private:
    QString m_pidSoubor;
    QString m_start;
};
KonecPoUkonceni g_konecPoUkonceni __attribute__((init_priority(101)));

} // namespace

class TestFrVlZaloha final : public QObject
{
    Q_OBJECT

private slots:
    void konecPrikazuUkonciZobrazeni_data();
    void konecPrikazuUkonciZobrazeni();
    void vysledekNastroje_data();
    void vysledekNastroje();
    void zavreniUzivatelem();
    void texty();
    void vzhled();
    void barvyPrubehu();
    void hodnotaPoTicich_data();
    void hodnotaPoTicich();
    void tikyPoMilisekundach();
    void konecProgramuPriCekani();
    void konecPrikazuBehemUkonceniProgramu();
};

void TestFrVlZaloha::konecPrikazuUkonciZobrazeni_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("argumenty");
    QTest::addColumn<bool>("skonciPredZobrazenim");
    QTest::addColumn<Kind>("druh");

    QTest::newRow("hotovo před zobrazením") << "true" << QStringList() << true << Kind::Exited;
    QTest::newRow("nespustitelný před zobrazením")
        << "/nonexistent/gbak" << QStringList() << true << Kind::NotStarted;
    QTest::newRow("nespustitelný") << "/nonexistent/gbak" << QStringList() << false << Kind::NotStarted;
    QTest::newRow("běží během zobrazení") << "sleep" << QStringList{"0.5"} << false << Kind::Exited;
}

void TestFrVlZaloha::konecPrikazuUkonciZobrazeni()
{
    QFETCH(QString, program);
    QFETCH(QStringList, argumenty);
    QFETCH(bool, skonciPredZobrazenim);
    QFETCH(Kind, druh);

    TFrVlZaloha okno(uloha(program, argumenty), nullptr);
    if (skonciPredZobrazenim) {
        // The worker's end has reached the window before its show begins.
        QTRY_VERIFY_WITH_TIMEOUT(okno.vysledek().has_value(), 10000);
        QVERIFY(!okno.isVisible());
    }

    Hlidac hlidac;
    const int konec = okno.exec();
    QVERIFY2(!hlidac.zasahl, "the show did not end with the command");
    QCOMPARE(konec, int(QDialog::Accepted));
    QVERIFY(okno.vysledek().has_value());
    QCOMPARE(okno.vysledek()->kind, druh);
}

void TestFrVlZaloha::vysledekNastroje_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("argumenty");
    QTest::addColumn<Kind>("druh");
    QTest::addColumn<int>("kod");

    const QString sh = QStringLiteral("sh");
    QTest::newRow("úspěch") << "true" << QStringList() << Kind::Exited << 0;
    QTest::newRow("chyba") << sh << QStringList{"-c", "exit 7"} << Kind::Exited << 7;
    QTest::newRow("signál") << sh << QStringList{"-c", "kill -TERM $$"} << Kind::Signalled << 15;
    QTest::newRow("nespustitelný") << "/nonexistent/gbak" << QStringList() << Kind::NotStarted << -1;
}

void TestFrVlZaloha::vysledekNastroje()
{
    QFETCH(QString, program);
    QFETCH(QStringList, argumenty);
    QFETCH(Kind, druh);
    QFETCH(int, kod);

    Hlidac hlidac;
    const std::optional<ProcessOutcome> vysledek = TFrVlZaloha::zalohuj(nullptr, uloha(program, argumenty));
    QVERIFY(!hlidac.zasahl);
    QVERIFY(vysledek.has_value());
    QCOMPARE(vysledek->kind, druh);
    QCOMPARE(vysledek->exitCode, kod);
}

void TestFrVlZaloha::zavreniUzivatelem()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString konecPrvniho = dir.filePath(QStringLiteral("prvni"));
    const QString konecDruheho = dir.filePath(QStringLiteral("druhy"));

    auto prvni = std::make_unique<TFrVlZaloha>(cekejAOznac(QStringLiteral("2"), konecPrvniho, 3), nullptr);
    zavriAzSeUkaze();
    {
        Hlidac hlidac;
        QCOMPARE(prvni->exec(), int(QDialog::Rejected));
        QVERIFY(!hlidac.zasahl);
    }
    QVERIFY2(!QFile::exists(konecPrvniho), "the show waited for the command");
    QVERIFY(!prvni->vysledek().has_value());
    prvni.reset();

    // The next company's window, shown while the first command still runs.
    TFrVlZaloha druhy(cekejAOznac(QStringLiteral("4"), konecDruheho, 4), nullptr);
    bool otevrenoPoKoncilPrvniho = false;
    int kontrolPoKonciPrvniho = 0;
    QTimer sledovani;
    connect(&sledovani, &QTimer::timeout, [&] {
        // Looked at a while after the first command ended, so that its
        // worker's end has long been handled.
        if (QFile::exists(konecPrvniho) && ++kontrolPoKonciPrvniho == 25)
            otevrenoPoKoncilPrvniho = druhy.isVisible() && QApplication::activeModalWidget() == &druhy;
    });
    sledovani.start(20);

    Hlidac hlidac(30000);
    QCOMPARE(druhy.exec(), int(QDialog::Accepted));
    QVERIFY(!hlidac.zasahl);
    QVERIFY2(QFile::exists(konecPrvniho), "the first command did not end during the second show");
    QVERIFY(otevrenoPoKoncilPrvniho);
    QVERIFY2(QFile::exists(konecDruheho), "the second show ended before its own command");
    QVERIFY(druhy.vysledek().has_value());
    QCOMPARE(druhy.vysledek()->kind, Kind::Exited);
    QCOMPARE(druhy.vysledek()->exitCode, 4);
}

void TestFrVlZaloha::texty()
{
    TFrVlZaloha okno(uloha(QStringLiteral("/nonexistent/gbak")), nullptr);

    QCOMPARE(okno.windowTitle(), QStringLiteral("Zaloha dat"));
    QCOMPARE(okno.PanNadpis1->text(), QStringLiteral("Zálohuji data z D:\\DATA\\FIRMA1\\frin.gdb"));
    QCOMPARE(okno.pbProgress->darkText(), QStringLiteral("Zálohuji data do /zalohy/20250909/FIRMA1.gbk"));
    QCOMPARE(okno.PanNadpis3->text(), QStringLiteral("Pracuji, čekejte, prosím, nepřerušujte"));

    QCOMPARE(okno.findChild<QLabel *>(QStringLiteral("PanNadpis1")), okno.PanNadpis1);
    QCOMPARE(okno.findChild<QLabel *>(QStringLiteral("PanNadpis3")), okno.PanNadpis3);
    QCOMPARE(okno.findChild<BiProgressBar *>(QStringLiteral("pbProgress")), okno.pbProgress);
    QCOMPARE(okno.findChild<QTimer *>(QStringLiteral("ProgressTimer")), okno.ProgressTimer);
    QTRY_VERIFY_WITH_TIMEOUT(okno.vysledek().has_value(), 10000);
}

void TestFrVlZaloha::vzhled()
{
    TFrVlZaloha okno(uloha(QStringLiteral("sleep"), {QStringLiteral("1")}), nullptr);
    okno.ProgressTimer->stop();

    QCOMPARE(okno.pbProgress->scale(), 110);
    QCOMPARE(okno.pbProgress->darkValue(), 60);

    okno.show();
    QVERIFY(QTest::qWaitForWindowExposed(&okno));
    QCOMPARE(okno.size(), QSize(584, 100));
    QCOMPARE(okno.PanNadpis1->geometry(), QRect(0, 0, 584, 33));
    QCOMPARE(okno.pbProgress->geometry(), QRect(0, 33, 584, 34));
    QCOMPARE(okno.PanNadpis3->geometry(), QRect(0, 67, 584, 33));

    const QColor svetleZelena(219, 251, 227);
    for (QLabel *panel : {okno.PanNadpis1, okno.PanNadpis3}) {
        QVERIFY(panel->autoFillBackground());
        QCOMPARE(panel->palette().color(QPalette::Window), svetleZelena);
        QCOMPARE(panel->grab().toImage().pixelColor(1, 1), svetleZelena);
        QCOMPARE(panel->alignment(), Qt::AlignCenter);
        QCOMPARE(panel->font().pixelSize(), 16);
    }
    QVERIFY(!okno.PanNadpis1->font().bold());
    QVERIFY(okno.PanNadpis3->font().bold());
    QCOMPARE(okno.PanNadpis3->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    QVERIFY(okno.pbProgress->font().bold());
    QCOMPARE(okno.pbProgress->font().pixelSize(), 13);

    // Shown without a modal loop, the window still goes when its command ends.
    QTRY_VERIFY_WITH_TIMEOUT(okno.vysledek().has_value(), 10000);
    QVERIFY(!okno.isVisible());
}

void TestFrVlZaloha::barvyPrubehu()
{
    // Enough windows that a 255 among the draws would surely show up, and
    // that the whole range 0..254 is reached.
    constexpr int pocetOken = 600;
    QList<int> slozky;
    QSet<QRgb> zacatky;
    for (int i = 0; i < pocetOken; ++i) {
        TFrVlZaloha okno(uloha(QStringLiteral("/nonexistent/gbak")), nullptr);
        const QColor zacatek = okno.pbProgress->gradientStart();
        const QColor konec = okno.pbProgress->gradientEnd();
        slozky << zacatek.red() << zacatek.green() << zacatek.blue()
               << konec.red() << konec.green() << konec.blue();
        zacatky.insert(zacatek.rgb());
    }
    QCOMPARE(*std::min_element(slozky.cbegin(), slozky.cend()), 0);
    QCOMPARE(*std::max_element(slozky.cbegin(), slozky.cend()), 254);
    QVERIFY(QSet<int>(slozky.cbegin(), slozky.cend()).size() > 200);
    QVERIFY(zacatky.size() > pocetOken / 2);
}

void TestFrVlZaloha::hodnotaPoTicich_data()
{
    QTest::addColumn<int>("tiku");
    QTest::addColumn<int>("hodnota");

    QTest::newRow("1") << 1 << 0;
    QTest::newRow("48") << 48 << 0;
    QTest::newRow("49") << 49 << 1;
    QTest::newRow("98") << 98 << 1;
    QTest::newRow("99") << 99 << 2;
    QTest::newRow("4 998") << 4998 << 99;
    QTest::newRow("4 999") << 4999 << 100;
    QTest::newRow("5 498") << 5498 << 109;
    QTest::newRow("5 499") << 5499 << 110;
    QTest::newRow("6 000") << 6000 << 120;
}

void TestFrVlZaloha::hodnotaPoTicich()
{
    QFETCH(int, tiku);
    QFETCH(int, hodnota);

    TFrVlZaloha okno(uloha(QStringLiteral("/nonexistent/gbak")), nullptr);
    okno.ProgressTimer->stop();
    for (int i = 0; i < tiku; ++i)
        okno.ProgressTimerTimer();

    QCOMPARE(okno.krok(), tiku + 1);
    QCOMPARE(okno.aktpozice(), hodnota);
    QCOMPARE(okno.pbProgress->darkValue(), hodnota);
}

void TestFrVlZaloha::tikyPoMilisekundach()
{
    QElapsedTimer odVytvoreni;
    odVytvoreni.start();
    TFrVlZaloha okno(uloha(QStringLiteral("sleep"), {QStringLiteral("1")}), nullptr);
    int probuzeni = 0;
    connect(okno.ProgressTimer, &QTimer::timeout, [&] { ++probuzeni; });
    okno.show();

    QTRY_VERIFY_WITH_TIMEOUT(probuzeni >= 10, 10000);
    const int tiku = okno.krok() - 1;
    // One tick per millisecond gone by: never ahead of the clock, and not
    // one tick per wake-up of the timer.
    QVERIFY2(tiku <= odVytvoreni.elapsed(), qPrintable(QString::number(tiku)));
    QVERIFY2(tiku > probuzeni, qPrintable(QString::number(tiku)));
    QCOMPARE(okno.aktpozice(), okno.krok() / 50);
    QCOMPARE(okno.pbProgress->darkValue(), okno.aktpozice());
    QTRY_VERIFY_WITH_TIMEOUT(okno.vysledek().has_value(), 10000);
}

void TestFrVlZaloha::konecProgramuPriCekani()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString konecPrikazu = dir.filePath(QStringLiteral("konec"));

    QProcess program;
    const QString chyby = spustRezim(program, konecPriCekaniArg, konecPrikazu);
    QVERIFY2(program.state() == QProcess::NotRunning && program.exitStatus() == QProcess::NormalExit
                 && program.exitCode() == 0,
             qPrintable(chyby));
    QVERIFY2(!chyby.contains(QStringLiteral("QThread")), qPrintable(chyby));
    QCOMPARE(program.readAllStandardOutput().trimmed(), QByteArray("zavreno"));

    // The program ended while its worker still waited, and left the tool running.
    QVERIFY2(!QFile::exists(konecPrikazu), "the program waited for the command");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(konecPrikazu), 20000);
}

// The window's command ends while the program exits, after everything the
// program destroys at exit is gone: its worker still takes it off the list
// of started programs and reaps it, and nothing it touches has been freed
// (a sanitizer build reports any such use on standard error).
void TestFrVlZaloha::konecPrikazuBehemUkonceniProgramu()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString konecPrikazu = dir.filePath(QStringLiteral("konec"));

    QProcess program;
    const QString chyby = spustRezim(program, konecBehemUkonceniArg, dir.path());
    QVERIFY2(program.state() == QProcess::NotRunning && program.exitStatus() == QProcess::NormalExit
                 && program.exitCode() == 0,
             qPrintable(chyby));
    QVERIFY2(!chyby.contains(QStringLiteral("Sanitizer")), qPrintable(chyby));
    QCOMPARE(program.readAllStandardOutput().trimmed(), QByteArray("zavreno"));
    QVERIFY2(QFile::exists(konecPrikazu), "the command did not end while the program exited");
}

// The program that konecProgramuPriCekani runs: the user closes the progress
// window while its command still runs, and the program ends at once.
static int konecPriCekani(int argc, char *argv[])
{
    TrevsonApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString konec = QString::fromLocal8Bit(argv[2]);
    const QString bezi = konec + QStringLiteral(".bezi");
    zavriAzPrikazBezi(bezi);
    const std::optional<ProcessOutcome> vysledek = TFrVlZaloha::zalohuj(
        nullptr, uloha(QStringLiteral("sh"),
                       {QStringLiteral("-c"), QStringLiteral("touch \"$1\"; sleep 3; touch \"$0\""), konec, bezi}));
    QTextStream(stdout) << (vysledek ? "dokonceno" : "zavreno") << Qt::endl;
    return 0;
}

// The program that konecPrikazuBehemUkonceniProgramu runs: as above, but
// the command waits until the program's exit is under way.
static int konecBehemUkonceni(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    const QDir dir(QString::fromLocal8Bit(argv[2]));
    const QString pid = dir.filePath(QStringLiteral("pid"));
    const QString start = dir.filePath(QStringLiteral("start"));
    g_konecPoUkonceni.nastav(pid, start);
    TrevsonApplication app(argc, argv);
    zavriAzSeUkaze();
    const std::optional<ProcessOutcome> vysledek = TFrVlZaloha::zalohuj(
        nullptr, uloha(QStringLiteral("sh"),
                       {QStringLiteral("-c"),
                        QStringLiteral("echo $$ > \"$0\"; while [ ! -e \"$1\" ]; do sleep 0.01; done; "
                                       "touch \"$2\""),
                        pid, start, dir.filePath(QStringLiteral("konec"))}));
    QTextStream(stdout) << (vysledek ? "dokonceno" : "zavreno") << Qt::endl;
    return 0;
}

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], konecPriCekaniArg) == 0)
        return konecPriCekani(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], konecBehemUkonceniArg) == 0)
        return konecBehemUkonceni(argc, argv);
    TrevsonApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestFrVlZaloha tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_frvlzaloha.moc"
