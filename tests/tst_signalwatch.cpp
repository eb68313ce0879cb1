#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

#include "components/signalwatch.h"
#include "fixture.h"
#include "testmain.h"

namespace {

constexpr int watched[] = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t g_foreignGot = 0;

// Stands for a library's handler; Firebird's client uses the siginfo form.
void foreignHandler(int signo, siginfo_t *, void *)
{
    g_foreignGot = signo;
}

void setDisposition(int signo, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signo, &action, nullptr);
}

bool isIgnored(int signo)
{
    struct sigaction current = {};
    sigaction(signo, nullptr, &current);
    return !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN;
}

// Attaches to the database as the program does and detaches again.
QString attach(const QString &database)
{
    static int serial = 0;
    const QString name = QStringLiteral("signalwatch-%1").arg(++serial);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(database);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(QStringLiteral("masterkey"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=WIN1250"));
        if (!db.open())
            error = db.lastError().text() + u' ';
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

} // namespace

class TestSignalWatch final : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Whoever started the tests may have left a signal ignored.
        for (const int signo : watched)
            setDisposition(signo, SIG_DFL);
        SignalWatch::instance()->install();
    }

    void cleanup()
    {
        for (const int signo : watched)
            setDisposition(signo, SIG_DFL);
    }

    // Known the moment the handler runs, before any event loop reads the
    // pipe, and the first signal stays the one told. (First here: no signal
    // has reached this process before.)
    void stopBegunTellsTheFirstSignalAtOnce()
    {
        QCOMPARE(SignalWatch::stopBegun(), 0);
        QSignalSpy spy(SignalWatch::instance(), &SignalWatch::terminationRequested);
        QCOMPARE(raise(SIGINT), 0);
        QCOMPARE(SignalWatch::stopBegun(), int(SIGINT));
        QCOMPARE(raise(SIGHUP), 0);
        QCOMPARE(SignalWatch::stopBegun(), int(SIGINT));
        QCOMPARE(spy.count(), 0);
        QTRY_COMPARE(spy.count(), 2);
    }

    void deliversTheSignalsNumber_data()
    {
        QTest::addColumn<int>("signo");
        QTest::addColumn<bool>("viaKill");
        QTest::newRow("raise SIGTERM") << int(SIGTERM) << false;
        QTest::newRow("raise SIGINT") << int(SIGINT) << false;
        QTest::newRow("raise SIGHUP") << int(SIGHUP) << false;
        QTest::newRow("kill SIGTERM") << int(SIGTERM) << true;
        QTest::newRow("kill SIGINT") << int(SIGINT) << true;
        QTest::newRow("kill SIGHUP") << int(SIGHUP) << true;
    }

    // Installed twice, the handler still passes each signal on once.
    void deliversTheSignalsNumber()
    {
        QFETCH(int, signo);
        QFETCH(bool, viaKill);
        SignalWatch *watch = SignalWatch::instance();
        watch->install();
        QSignalSpy spy(watch, &SignalWatch::terminationRequested);
        if (viaKill)
            QCOMPARE(kill(getpid(), signo), 0);
        else
            QCOMPARE(raise(signo), 0);
        // The handler itself must not call into Qt; the event loop delivers.
        QCOMPARE(spy.count(), 0);
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), signo);
    }

    void deliversInsideNestedLoops_data()
    {
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<int>("signo");
        QTest::newRow("event loop") << 0 << int(SIGTERM);
        QTest::newRow("dialog") << 1 << int(SIGINT);
        QTest::newRow("message box over a dialog") << 2 << int(SIGHUP);
    }

    // A backup run waits in a modal progress window, which may show a
    // message box of its own: the signal must come through there too.
    void deliversInsideNestedLoops()
    {
        QFETCH(int, dialogs);
        QFETCH(int, signo);

        QEventLoop loop;
        std::vector<std::unique_ptr<QDialog>> open;
        const auto closeAll = [&] {
            for (auto it = open.rbegin(); it != open.rend(); ++it)
                (*it)->reject();
            loop.quit();
        };

        int delivered = 0;
        int number = 0;
        QWidget *modalAtDelivery = nullptr;
        bool loopRunning = false;
        connect(SignalWatch::instance(), &SignalWatch::terminationRequested, &loop, [&](int n) {
            ++delivered;
            number = n;
            modalAtDelivery = QApplication::activeModalWidget();
            loopRunning = loop.isRunning();
            closeAll();
        });
        // Only so that a failure does not hang the suite.
        QTimer::singleShot(5000, &loop, closeAll);

        // Each level opens the next from inside its own event loop; the
        // innermost raises the signal.
        std::function<void(int)> level = [&](int depth) {
            if (depth == dialogs) {
                raise(signo);
                return;
            }
            std::unique_ptr<QDialog> dialog;
            if (depth == 0)
                dialog = std::make_unique<QDialog>();
            else
                dialog = std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("Trevson"),
                                                       QStringLiteral("Chyba"), QMessageBox::Ok);
            QDialog *shown = dialog.get();
            open.push_back(std::move(dialog));
            QTimer::singleShot(0, shown, [&level, depth] { level(depth + 1); });
            shown->exec();
        };
        QTimer::singleShot(0, &loop, [&] { level(0); });
        loop.exec();

        QCOMPARE(delivered, 1);
        QCOMPARE(number, signo);
        QVERIFY(loopRunning);
        QCOMPARE(modalAtDelivery, dialogs == 0 ? nullptr : open.back().get());
    }

    void deliversOnTheWatchsThread()
    {
        SignalWatch *watch = SignalWatch::instance();
        QThread *emittedOn = nullptr;
        int number = 0;
        QObject receiver;
        connect(watch, &SignalWatch::terminationRequested, &receiver, [&](int n) {
            emittedOn = QThread::currentThread();
            number = n;
        }, Qt::DirectConnection);
        // raise() runs the handler on the thread that calls it.
        std::thread worker([] { raise(SIGHUP); });
        worker.join();
        QTRY_VERIFY(emittedOn);
        QCOMPARE(number, int(SIGHUP));
        QCOMPARE(emittedOn, watch->thread());
        QCOMPARE(emittedOn, qApp->thread());
    }

    void installTakesSignalsBack_data()
    {
        QTest::addColumn<int>("signo");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void installTakesSignalsBack()
    {
        QFETCH(int, signo);
        struct sigaction foreign = {};
        foreign.sa_sigaction = foreignHandler;
        sigemptyset(&foreign.sa_mask);
        foreign.sa_flags = SA_SIGINFO | SA_RESTART;
        QCOMPARE(sigaction(signo, &foreign, nullptr), 0);
        g_foreignGot = 0;
        raise(signo);
        QCOMPARE(int(g_foreignGot), signo);

        g_foreignGot = 0;
        SignalWatch::instance()->install();
        QSignalSpy spy(SignalWatch::instance(), &SignalWatch::terminationRequested);
        raise(signo);
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), signo);
        QCOMPARE(int(g_foreignGot), 0);
    }

    void installLeavesIgnoredSignalsIgnored_data() { installTakesSignalsBack_data(); }

    // nohup ignores SIGHUP, a shell ignores SIGINT in its background jobs.
    void installLeavesIgnoredSignalsIgnored()
    {
        QFETCH(int, signo);
        setDisposition(signo, SIG_IGN);
        SignalWatch::instance()->install();
        QVERIFY(isIgnored(signo));

        QSignalSpy spy(SignalWatch::instance(), &SignalWatch::terminationRequested);
        raise(signo);
        // The pipe keeps order: had the ignored signal been passed on, it
        // would come before this one.
        const int marker = signo == SIGTERM ? SIGHUP : SIGTERM;
        raise(marker);
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), marker);
    }

    // Firebird's client takes SIGTERM and SIGINT at the first attach and,
    // when one comes, shuts its engine down. Taken back after the attach,
    // the signals reach us and leave the engine alone.
    void installAfterAttachKeepsTheEngineWorking()
    {
        Installation inst;
        QVERIFY(inst.isValid());
        inst.createMainDatabase({{1, QStringLiteral("Firma"), QStringLiteral("firma")}});
        const QString database = inst.path(QStringLiteral("data/base/frin.gdb"));
        QCOMPARE(attach(database), QString());

        SignalWatch::instance()->install();
        QSignalSpy spy(SignalWatch::instance(), &SignalWatch::terminationRequested);
        raise(SIGTERM);
        raise(SIGINT);
        QTRY_COMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toInt(), int(SIGTERM));
        QCOMPARE(spy.at(1).at(0).toInt(), int(SIGINT));
        QCOMPARE(attach(database), QString());
    }
};

TREVSON_TEST_MAIN(TestSignalWatch)
#include "tst_signalwatch.moc"
