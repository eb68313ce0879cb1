#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <csignal>
#include <dlfcn.h>
#include <mutex>
#include <spawn.h>
#include <thread>
#include <unistd.h>

#include "dialogs/spustacekej.h"
#include "soubory.h"

// The stop at the program's end: it ends what runs, with its group, and
// nothing starts after it has begun. The stop is for good, so each case
// runs in a process of its own (see CMakeLists.txt).

namespace {

const QString Shell = QStringLiteral("/bin/sh");

// Holds a start between its decision to go and the spawn itself: SpustACekej
// sets up the spawn's attributes before it takes its lock and starts.
struct Zdrzeni
{
    std::mutex zamek;
    std::condition_variable zmena;
    bool aktivni = false;
    bool vOkne = false;
    bool pust = false;
} g_zdrzeni;

} // namespace

extern "C" int posix_spawnattr_init(posix_spawnattr_t *attr)
{
    using Skutecna = int (*)(posix_spawnattr_t *);
    static const auto skutecna = reinterpret_cast<Skutecna>(dlsym(RTLD_NEXT, "posix_spawnattr_init"));
    {
        std::unique_lock<std::mutex> lock(g_zdrzeni.zamek);
        if (g_zdrzeni.aktivni) {
            g_zdrzeni.vOkne = true;
            g_zdrzeni.zmena.notify_all();
            g_zdrzeni.zmena.wait(lock, [] { return g_zdrzeni.pust; });
        }
    }
    return skutecna(attr);
}

class TestZastaveni : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // A running program and what it started are stopped as one group: by
    // SIGTERM, or by SIGKILL once the grace period is over.
    void stopsRunningProgramsWithTheirGroups_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("signal");
        QTest::newRow("ends on TERM") << "" << int(SIGTERM);
        QTest::newRow("ignores TERM") << "trap '' TERM; " << int(SIGKILL);
    }
    void stopsRunningProgramsWithTheirGroups()
    {
        QFETCH(QString, prefix);
        QFETCH(int, signal);
        const QString started = path("started.txt");
        ProcessOutcome o;
        std::thread worker([&] {
            o = SpustACekej(Shell, {"-c", prefix + "sleep 30 & echo $! > \"$0.tmp\"; "
                                                   "mv \"$0.tmp\" \"$0\"; wait", started}, 0);
        });
        const auto spoj = qScopeGuard([&worker] {
            if (worker.joinable()) {
                ZastavSpustene(0);
                worker.join();
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), 5000);
        const pid_t sleeper = pid_t(obsahSouboru(started).trimmed().toInt());
        QVERIFY(sleeper > 0);

        QElapsedTimer hodiny;
        hodiny.start();
        ZastavSpustene(300);
        worker.join();
        QVERIFY2(hodiny.elapsed() < 2000, qPrintable(QString::number(hodiny.elapsed())));
        QCOMPARE(o.kind, ProcessOutcome::Kind::Signalled);
        QCOMPARE(o.exitCode, signal);
        // The grandchild went with its group (it may linger a moment as a zombie of init).
        QTRY_VERIFY_WITH_TIMEOUT(::kill(sleeper, 0) == -1
                                     || obsahSouboru(QStringLiteral("/proc/%1/stat").arg(sleeper)).contains(") Z"),
                                 2000);
        // Nothing left to stop: returns at once.
        hodiny.restart();
        ZastavSpustene(300);
        QVERIFY(hodiny.elapsed() < 200);
    }

    // A start that was on its way when the stop began is refused at the
    // last moment, so the stop never misses a program.
    void startOnItsWayWhenTheStopBegins()
    {
        const QString spusten = path("spusten.txt");
        {
            const std::lock_guard<std::mutex> lock(g_zdrzeni.zamek);
            g_zdrzeni.aktivni = true;
        }
        ProcessOutcome o;
        std::thread worker([&] { o = SpustACekej(Shell, {"-c", "touch \"$0\"; sleep 30", spusten}, 0); });
        const auto pust = [] {
            {
                const std::lock_guard<std::mutex> lock(g_zdrzeni.zamek);
                g_zdrzeni.pust = true;
            }
            g_zdrzeni.zmena.notify_all();
        };
        const auto spoj = qScopeGuard([&] {
            if (worker.joinable()) {
                pust();
                ZastavSpustene(0);
                worker.join();
            }
        });
        {
            std::unique_lock<std::mutex> lock(g_zdrzeni.zamek);
            QVERIFY(g_zdrzeni.zmena.wait_for(lock, std::chrono::seconds(5),
                                             [] { return g_zdrzeni.vOkne; }));
        }
        QElapsedTimer hodiny;
        hodiny.start();
        ZastavSpustene(300);
        QVERIFY(hodiny.elapsed() < 200);  // nothing ran to be stopped
        pust();
        worker.join();
        QCOMPARE(o.kind, ProcessOutcome::Kind::NotStarted);
        QTest::qWait(300);
        QVERIFY(!QFile::exists(spusten));
    }

    // After the stop nothing starts at all.
    void nothingStartsAfterTheStop()
    {
        const QString spusten = path("po.txt");
        ZastavSpustene(300);
        const ProcessOutcome o = SpustACekej(Shell, {"-c", "touch \"$0\"", spusten}, 0);
        QCOMPARE(o.kind, ProcessOutcome::Kind::NotStarted);
        QTest::qWait(300);
        QVERIFY(!QFile::exists(spusten));
    }
};

QTEST_GUILESS_MAIN(TestZastaveni)
#include "tst_zastaveni.moc"
