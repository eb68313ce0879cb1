#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <atomic>
#include <csignal>
#include <thread>

#include "aktualizovana.h"
#include "endlessserver.h"
#include "fixture.h"
#include "prednactena.h"
#include "tinyhttpserver.h"
#include "zalohovani.h"

namespace {

// CPU time (user + system, in clock ticks) a process has used so far.
qint64 casProcesoru(qint64 pid)
{
    const QByteArray stat = obsahSouboru(QStringLiteral("/proc/%1/stat").arg(pid));
    const QList<QByteArray> pole = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // After the name: state is field 3, utime 14 and stime 15.
    return pole.size() > 12 ? pole.at(11).toLongLong() + pole.at(12).toLongLong() : -1;
}

bool drziSoubor(qint64 pid, const QString &konec)
{
    const QDir fd(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo &odkaz : fd.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        if (odkaz.symLinkTarget().endsWith(konec))
            return true;
    }
    return false;
}

// Waits until the program waits for the user: its main database is closed and
// it has used no CPU for half a second.
bool pockejNaKlid(qint64 pid, const QString &hlavni)
{
    QElapsedTimer celkem;
    celkem.start();
    qint64 posledni = -1;
    QElapsedTimer klid;
    klid.start();
    while (celkem.elapsed() < 30000) {
        const qint64 cas = casProcesoru(pid);
        if (cas < 0)
            return false;
        if (cas != posledni || drziSoubor(pid, hlavni)) {
            posledni = cas;
            klid.restart();
        } else if (klid.elapsed() >= 500) {
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

// Whether the process has `signo` in the mask `pole` of its /proc/PID/status.
bool maSignal(qint64 pid, const QByteArray &pole, int signo)
{
    return maskaObsahuje(obsahSouboru(QStringLiteral("/proc/%1/status").arg(pid)), pole, signo);
}

// Waits until the program catches `signo`, the first thing it does.
bool pockejNaZachyceni(qint64 pid, int signo)
{
    QElapsedTimer hodiny;
    hodiny.start();
    while (hodiny.elapsed() < 10000) {
        if (maSignal(pid, "SigCgt", signo))
            return true;
        QThread::usleep(200);
    }
    return false;
}

// zaloha.kac as the program writes it, so that a save of what was read
// gives the same bytes and any other write shows.
QByteArray ulozeneNastaveni(const Instalace &i)
{
    return ("[DEFINICE]\r\ncesta=" + i.archiv
            + "\r\nmetoda=0\r\nupozorneni=0\r\noznameni=1\r\nkecani=1\r\n")
        .toUtf8();
}

// Sends `signal` and waits for the program to end: empty when it ended
// within 2 s with 128 + the signal's number, else what it did instead.
QString konecNaSignal(QProcess &p, int signal)
{
    QElapsedTimer hodiny;
    hodiny.start();
    ::kill(pid_t(p.processId()), signal);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return QStringLiteral("the program did not end");
    }
    const qint64 ms = hodiny.elapsed();
    const int kod = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    if (kod != 128 + signal)
        return QStringLiteral("ended with %1, not %2").arg(kod).arg(128 + signal);
    if (ms >= 2000)
        return QStringLiteral("ended after %1 ms").arg(ms);
    return {};
}

// Waits up to `ms` for `text` in what the process has written so far.
bool odpovi(QProcess &proces, const QByteArray &text, int ms)
{
    QByteArray vystup;
    QElapsedTimer hodiny;
    hodiny.start();
    while (!vystup.contains(text) && hodiny.elapsed() < ms) {
        proces.waitForReadyRead(50);
        vystup += proces.readAll();
    }
    return vystup.contains(text);
}

// Starts isql on `databaze` with the lock folder of `prostredi` and waits
// until its first answer: a session that another program keeps open.
bool otevriRelaci(QProcess &relace, const QProcessEnvironment &prostredi, const QString &databaze)
{
    relace.setProcessEnvironment(prostredi);
    relace.setProcessChannelMode(QProcess::MergedChannels);
    relace.start(firebirdIsql(), {QStringLiteral("-q")});
    if (!relace.waitForStarted())
        return false;
    relace.write(QStringLiteral("connect %1 user SYSDBA;\nselect 'relace' || 'otevrena' from rdb$database;\n")
                     .arg(sqlText(databaze))
                     .toUtf8());
    return odpovi(relace, "relaceotevrena", 10000);
}

} // namespace

// The program ends promptly and cleanly on SIGTERM, SIGINT and SIGHUP,
// whatever it is doing, and keeps the user's settings.
class TestUkonceni : public QObject
{
    Q_OBJECT
private slots:
    void idleProgramSavesAndEnds_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void idleProgramSavesAndEnds()
    {
        QFETCH(int, signal);
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}});
        // No "metoda", and "kecani" off, so the window waits.
        i.zapisNastaveni(QStringLiteral("upozorneni=0\r\n"));
        QProcess p;
        i.spustProgram(p);
        QVERIFY(p.waitForStarted());
        QVERIFY(pockejNaKlid(p.processId(), QStringLiteral("frin.gdb")));

        const QString konec = konecNaSignal(p, signal);
        QVERIFY2(konec.isEmpty(), qPrintable(konec));
        QCOMPARE(i.inst.readFile(QStringLiteral("zaloha.kac")),
                 ("[DEFINICE]\r\ncesta=" + i.archiv + "\r\nmetoda=0\r\nupozorneni=0\r\noznameni=1\r\nkecani=1\r\n")
                     .toUtf8());
    }

    // SIGTERM while the tool writes: program and tool end, the earlier
    // archive stays as it was, no temporary name is left, settings saved.
    void signalDuringABackupStopsTheTool()
    {
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}},
                    QStringLiteral("upozorneni=1\r\noznameni=1\r\nkecani=0\r\n"));
        const QString archiv = i.archivFirmy(QStringLiteral("ALFA"));
        QVERIFY(QDir().mkpath(i.datovana()));
        zapisSoubor(archiv, "earlier archive");
        const QString pid = i.inst.path(QStringLiteral("tool.pid"));
        // A tool that ignores SIGTERM, as a busy one may.
        i.nastroj(QStringLiteral("trap '' TERM\nfor last; do :; done\necho partial > \"$last\"\n"
                                 "echo $$ > '%1.tmp'; mv '%1.tmp' '%1'\nsleep 60\n")
                      .arg(pid)
                      .toUtf8());
        i.zapisNastaveni(QStringLiteral("kecani=0\r\n"));
        QProcess p;
        i.spustProgram(p);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pid), 30000);
        const pid_t nastroj = pid_t(obsahSouboru(pid).trimmed().toInt());
        QVERIFY(nastroj > 1);
        QCOMPARE(i.obsahDatovane().size(), 2);

        const QString konec = konecNaSignal(p, SIGTERM);
        QVERIFY2(konec.isEmpty(), qPrintable(konec));
        QTRY_VERIFY_WITH_TIMEOUT(::kill(-nastroj, 0) == -1, 2000);
        QCOMPARE(obsahSouboru(archiv), QByteArray("earlier archive"));
        QCOMPARE(i.obsahDatovane(), QStringList({"ALFA.gbk"}));
        QVERIFY(i.inst.readFile(QStringLiteral("zaloha.kac")).contains("metoda=0\r\n"));
    }

    // A tool that takes a while to end on SIGTERM (gbak shuts its database
    // engine down) is given that time before anything harder, and the
    // program still ends within 2 s.
    void signalGivesTheToolTimeToEnd()
    {
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}},
                    QStringLiteral("upozorneni=1\r\noznameni=1\r\nkecani=0\r\n"));
        const QString pid = i.inst.path(QStringLiteral("tool.pid"));
        const QString skoncil = i.inst.path(QStringLiteral("tool.ended"));
        i.nastroj(QStringLiteral("trap 'sleep 0.8; echo clean > \"%2\"; exit 1' TERM\n"
                                 "echo $$ > '%1.tmp'; mv '%1.tmp' '%1'\n"
                                 "while :; do sleep 0.05; done\n")
                      .arg(pid, skoncil)
                      .toUtf8());
        QProcess p;
        i.spustProgram(p);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pid), 30000);

        const QString konec = konecNaSignal(p, SIGTERM);
        QVERIFY2(konec.isEmpty(), qPrintable(konec));
        QCOMPARE(obsahSouboru(skoncil), QByteArray("clean\n"));
        QCOMPARE(i.obsahDatovane(), QStringList());
    }

    // The thread that reads the company list holds one of the locks that
    // the database engine shares with every process of its lock folder when
    // the signal comes (the preloaded library holds it there for a second).
    // The program shuts its engine down before it ends: another program's
    // open session and a new connection through that folder go on working.
    void signalWhileTheListHoldsTheEnginesLock()
    {
        QTemporaryDir zamky(QStringLiteral("/tmp/fbzXXXXXX"));
        QVERIFY(zamky.isValid());
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}});
        i.firma(QStringLiteral("firmy/alfa/frin.gdb"), 2, QStringLiteral("A"));
        const QByteArray nastaveni = i.inst.readFile(QStringLiteral("zaloha.kac"));
        QProcessEnvironment prostredi = offscreen();
        prostredi.insert(QStringLiteral("FIREBIRD_LOCK"), zamky.path());

        QProcess relace;
        QVERIFY(otevriRelaci(relace, prostredi, i.inst.path(QStringLiteral("firmy/alfa/frin.gdb"))));

        const QString znacka = i.inst.path(QStringLiteral("signal.ms"));
        QProcessEnvironment sHakem = prostredi;
        sHakem.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(DRZ_ZAMEK_LIB));
        sHakem.insert(QStringLiteral("DRZ_ZAMEK_ZNACKA"), znacka);
        const QString obsluha = i.inst.path(QStringLiteral("obsluha"));
        sHakem.insert(QStringLiteral("DRZ_ZAMEK_OBSLUHA"), obsluha);
        QProcess p;
        p.setProcessEnvironment(sHakem);
        p.start(i.inst.copyProgram(), {});
        QVERIFY(p.waitForStarted());
        QVERIFY(p.waitForFinished(10000));
        const qint64 konec = monotonniMs();
        QVERIFY2(QFile::exists(znacka), "the list's thread took no shared lock");
        const qint64 poSignalu = konec - obsahSouboru(znacka).trimmed().toLongLong();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 128 + SIGTERM);
        QVERIFY2(poSignalu < 2000, qPrintable(QStringLiteral("ended %1 ms after the signal").arg(poSignalu)));
        QCOMPARE(i.inst.readFile(QStringLiteral("zaloha.kac")), nastaveni);
        // The signal reached the program's handler alone: had it reached the
        // client's, that would have shut the engine down under the attach.
        QCOMPARE(QFileInfo(QString::fromLocal8Bit(obsahSouboru(obsluha).trimmed())).fileName(),
                 QFileInfo(p.program()).fileName());

        // A lock left held would hang both, and neither heeds SIGTERM.
        relace.write("select 'relace' || 'odpovida' from rdb$database;\nquit;\n");
        QVERIFY2(odpovi(relace, "relaceodpovida", 5000), "the open session no longer answers");
        QVERIFY2(relace.waitForFinished(5000), "the open session cannot end");
        QProcess nove;
        nove.setProcessEnvironment(prostredi);
        nove.setProcessChannelMode(QProcess::MergedChannels);
        nove.start(firebirdIsql(), {QStringLiteral("-q")});
        QVERIFY(nove.waitForStarted());
        nove.write(QStringLiteral("connect %1 user SYSDBA;\nselect 'nove' || 'spojeni' from multaci;\nquit;\n")
                       .arg(sqlText(i.inst.path(QStringLiteral("data/base/frin.gdb"))))
                       .toUtf8());
        QVERIFY2(odpovi(nove, "novespojeni", 5000), "a new connection does not answer");
        QVERIFY(nove.waitForFinished(5000));
    }

    // At every moment of start-up, before, during and after the attach, a
    // signal ends the program, and zaloha.kac is either untouched or written
    // back as it was read: never with the window's built-in defaults.
    void signalAtAnyMomentOfStartUpKeepsTheSettings_data() { idleProgramSavesAndEnds_data(); }
    void signalAtAnyMomentOfStartUpKeepsTheSettings()
    {
        QFETCH(int, signal);
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}});
        const QByteArray nastaveni = ulozeneNastaveni(i);
        for (const int zpozdeni : {0, 1, 2, 4, 6, 8, 10, 13, 16, 20, 25, 30, 35, 40, 50, 60, 80, 100, 150, 250, 400}) {
            i.inst.writeFile(QStringLiteral("zaloha.kac"), nastaveni);
            QProcess p;
            i.spustProgram(p);
            QVERIFY(p.waitForStarted());
            QVERIFY(pockejNaZachyceni(p.processId(), signal));
            QThread::msleep(zpozdeni);
            const QString konec = konecNaSignal(p, signal);
            const QString kde = QStringLiteral("%1 ms after the handler: ").arg(zpozdeni);
            QVERIFY2(konec.isEmpty(), qPrintable(kde + konec));
            QVERIFY2(i.inst.readFile(QStringLiteral("zaloha.kac")) == nastaveni,
                     qPrintable(kde + QStringLiteral("zaloha.kac changed")));
        }
    }

    // The failed connection's error box comes before the settings are read:
    // a signal there ends the program without writing them.
    void signalAtTheConnectionErrorBox_data() { idleProgramSavesAndEnds_data(); }
    void signalAtTheConnectionErrorBox()
    {
        QFETCH(int, signal);
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}});
        const QByteArray nastaveni = "; kept as it is\r\n[DEFINICE]\r\ncesta=" + i.archiv.toUtf8()
                                     + "\r\nupozorneni=0\r\n";
        i.inst.writeFile(QStringLiteral("zaloha.kac"), nastaveni);
        QVERIFY(QFile::remove(i.inst.path(QStringLiteral("data/base/frin.gdb"))));
        QProcess p;
        i.spustProgram(p);
        QVERIFY(p.waitForStarted());
        QVERIFY(pockejNaKlid(p.processId(), QStringLiteral("frin.gdb")));
        QVERIFY(p.state() == QProcess::Running);

        const QString konec = konecNaSignal(p, signal);
        QVERIFY2(konec.isEmpty(), qPrintable(konec));
        QCOMPARE(i.inst.readFile(QStringLiteral("zaloha.kac")), nastaveni);
    }

    // A server that takes the connection and never answers keeps the
    // database client waiting for minutes; the program still hears a signal.
    void signalWhileTheServerNeverAnswers_data() { idleProgramSavesAndEnds_data(); }
    void signalWhileTheServerNeverAnswers()
    {
        QFETCH(int, signal);
        QTcpServer mlcici;
        QVERIFY(mlcici.listen(QHostAddress::LocalHost, 0));
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}});
        const QString root = i.inst.root();
        i.inst.writeFrinSetText(QStringLiteral("[IB]\r\nSYSDBA\r\nmasterkey\r\nserver\r\n%1\r\n%1\r\n127.0.0.1/%2:\r\n")
                                    .arg(root)
                                    .arg(mlcici.serverPort()));
        const QByteArray nastaveni = i.inst.readFile(QStringLiteral("zaloha.kac"));
        QProcess p;
        i.spustProgram(p);
        QVERIFY(p.waitForStarted());
        QVERIFY(mlcici.waitForNewConnection(10000));
        QTcpSocket *spojeni = mlcici.nextPendingConnection();
        QVERIFY(spojeni);
        // The client has sent its request and waits for the answer.
        QVERIFY(spojeni->bytesAvailable() > 0 || spojeni->waitForReadyRead(5000));
        QThread::msleep(200);

        const QString konec = konecNaSignal(p, signal);
        QVERIFY2(konec.isEmpty(), qPrintable(konec));
        QCOMPARE(i.inst.readFile(QStringLiteral("zaloha.kac")), nastaveni);
    }

    // Started with SIGINT or SIGHUP ignored (a background job, nohup), the
    // program is not ended by it, not even after the database client's
    // attach, which takes the signals for itself; SIGTERM still ends it.
    void ignoredSignalStaysIgnored_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void ignoredSignalStaysIgnored()
    {
        QFETCH(int, signal);
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}});
        i.zapisNastaveni(QStringLiteral("metoda=0\r\nupozorneni=0\r\noznameni=1\r\nkecani=1\r\n"));
        QProcess p;
        p.setChildProcessModifier([signal] { ::signal(signal, SIG_IGN); });
        i.spustProgram(p);
        QVERIFY(p.waitForStarted());
        QVERIFY(pockejNaKlid(p.processId(), QStringLiteral("frin.gdb")));
        QVERIFY(maSignal(p.processId(), "SigIgn", signal));

        ::kill(pid_t(p.processId()), signal);
        QVERIFY(!p.waitForFinished(1000));
        QVERIFY(maSignal(p.processId(), "SigIgn", signal));

        const QString konec = konecNaSignal(p, SIGTERM);
        QVERIFY2(konec.isEmpty(), qPrintable(konec));
        QCOMPARE(i.inst.readFile(QStringLiteral("zaloha.kac")), ulozeneNastaveni(i));
    }

    // The ignored signal rains on the program from its first moment to its
    // end, through the attach: the company list is read, the run at
    // start-up backs it up, and the program ends by itself.
    void ignoredSignalsThroughoutAnUnattendedRun()
    {
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}},
                    QStringLiteral("upozorneni=1\r\noznameni=1\r\nkecani=0\r\n"));
        i.nastroj("for last; do :; done\necho ok > \"$last\"\n");
        QProcess p;
        p.setChildProcessModifier([] { ::signal(SIGINT, SIG_IGN); });
        i.spustProgram(p);
        QVERIFY(p.waitForStarted());
        const pid_t pid = pid_t(p.processId());
        std::atomic<bool> dost{false};
        std::thread dest([pid, &dost] {
            while (!dost) {
                ::kill(pid, SIGINT);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        const bool skoncil = p.waitForFinished(30000);
        dost = true;
        dest.join();
        QVERIFY(skoncil);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(obsahSouboru(i.archivFirmy(QStringLiteral("ALFA"))), QByteArray("ok\n"));
    }

    // A signal that comes while a worker is about to start the tool, at the
    // first company or between two: the stop and the start exclude each
    // other, so no tool runs on after the program and nothing is left
    // half-written. The preloaded library holds the start until the stop.
    void noToolStartsOnceTheStopHasBegun_data()
    {
        QTest::addColumn<int>("drzene");
        QTest::addColumn<QStringList>("archivy");
        QTest::newRow("first company") << 1 << QStringList();
        QTest::newRow("between two companies") << 2 << QStringList({"ALFA.gbk"});
    }
    void noToolStartsOnceTheStopHasBegun()
    {
        QFETCH(int, drzene);
        QFETCH(QStringList, archivy);
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")},
                     {2, QStringLiteral("Beta"), QStringLiteral("firmy/beta/frin.gdb")}},
                    QStringLiteral("upozorneni=1\r\noznameni=1\r\nkecani=0\r\n"));
        const QString pids = i.inst.path(QStringLiteral("pids"));
        // Every tool notes its pid; all but the held start end at once.
        i.nastroj(QStringLiteral("echo $$ >> '%1'\nfor last; do :; done\necho data > \"$last\"\n"
                                 "n=$(wc -l < '%1')\n[ \"$n\" -lt %2 ] && exit 0\nsleep 30\n")
                      .arg(pids)
                      .arg(drzene)
                      .toUtf8());
        QProcess p;
        QProcessEnvironment env = offscreen();
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(DRZ_SPUSTENI_LIB));
        env.insert(QStringLiteral("DRZ_SPUSTENI"), QString::number(drzene));
        p.setProcessEnvironment(env);
        p.start(i.inst.copyProgram(), {});
        QVERIFY(p.waitForStarted());
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 128 + SIGTERM);

        const QList<QByteArray> spustene = QFile::exists(pids)
                                               ? obsahSouboru(pids).trimmed().split('\n')
                                               : QList<QByteArray>();
        for (const QByteArray &pid : spustene)
            QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(pid.toInt()), 0) == -1, 2000);
        QCOMPARE(spustene.size(), drzene - 1);
        QCOMPARE(i.obsahDatovane(), archivy);
        QVERIFY(i.inst.readFile(QStringLiteral("zaloha.kac")).contains("metoda=0\r\n"));
    }

    // A signal during "Upgrade"'s download ends the program, removes the
    // partial download and writes no settings: while the server stalls, and
    // while it sends without end faster than the disk takes it.
    void signalDuringTheUpdateDownload_data()
    {
        QTest::addColumn<bool>("bezKonce");
        QTest::addColumn<qint64>("stazeno"); // the download holds this much when the signal comes
        QTest::newRow("server stalls") << false << qint64(4096);
        QTest::newRow("server sends without end") << true << qint64(16 * 1024 * 1024);
    }
    void signalDuringTheUpdateDownload()
    {
        QFETCH(bool, bezKonce);
        QFETCH(qint64, stazeno);
        TinyHttpServer server;
        QVERIFY(server.start());
        // Announces a megabyte, sends a little and then nothing more.
        server.on("/trevsonakt", [](QTcpSocket *socket) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + QByteArray(4096, 'x'));
        });
        EndlessServer bezKonceServer;
        const Aktualizovana a(bezKonce ? bezKonceServer.url(QStringLiteral("/trevsonakt"))
                                       : server.url(QStringLiteral("/trevsonakt")));
        QVERIFY(a.pripravena());
        const QString slozka = a.inst.root();

        QProcess p;
        QVERIFY(a.spust(p));
        QTRY_VERIFY_WITH_TIMEOUT(velikostSouboru(slozka, QStringLiteral("trevsonakt")) >= stazeno, 30000);

        const QString konec = konecNaSignal(p, SIGTERM);
        QVERIFY2(konec.isEmpty(), qPrintable(konec));
        QCOMPARE(souboryZacinajici(slozka, QStringLiteral("trevsonakt")), QStringList());
        QCOMPARE(a.inst.readFile(QStringLiteral("zaloha.kac")), a.nastaveni);
    }

    // A signal after the update has arrived, at each step before its start:
    // hashing it, marking it executable, writing it through to the disk
    // (each held for 3 s, as a large update on a slow disk takes), and
    // renaming it. Nothing starts, the program ends within 2 s of the
    // signal, no trevsonakt stays and nothing is saved. A signal during the
    // start itself lets the new version run and keep its file, and still
    // ends this program.
    void signalAfterTheUpdateHasArrived_data()
    {
        QTest::addColumn<QByteArray>("krok"); // the step the preloaded library holds
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("drzeni"); // how long the step is held after the signal, in ms
        QTest::addColumn<bool>("spusti");
        QTest::newRow("hashing, TERM") << QByteArray("read") << SIGTERM << 3000 << false;
        QTest::newRow("marking it executable, INT") << QByteArray("chmod") << SIGINT << 3000 << false;
        QTest::newRow("writing it through, HUP") << QByteArray("fsync") << SIGHUP << 3000 << false;
        QTest::newRow("renaming it, TERM") << QByteArray("rename") << SIGTERM << 300 << false;
        QTest::newRow("starting it, TERM") << QByteArray("fork") << SIGTERM << 300 << true;
    }
    void signalAfterTheUpdateHasArrived()
    {
        QFETCH(QByteArray, krok);
        QFETCH(int, signal);
        QFETCH(int, drzeni);
        QFETCH(bool, spusti);
        const QByteArray skript = "#!/bin/sh\ntouch spusteno\n";
        TinyHttpServer server;
        zverejniAktualizaci(server, skript);
        QVERIFY(server.start());
        const Aktualizovana a(server.url(QStringLiteral("/trevsonakt")));
        QVERIFY(a.pripravena());
        const QString znacka = a.inst.path(QStringLiteral("znacka"));
        const QString spusteno = a.inst.path(QStringLiteral("spusteno"));
        QProcessEnvironment env = offscreen();
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(DRZ_KROK_LIB));
        env.insert(QStringLiteral("DRZ_KROK"), QString::fromLatin1(krok));
        env.insert(QStringLiteral("DRZ_KROK_SIGNAL"), QString::number(signal));
        env.insert(QStringLiteral("DRZ_KROK_MS"), QString::number(drzeni));
        env.insert(QStringLiteral("DRZ_KROK_ZNACKA"), znacka);

        QProcess p;
        QVERIFY(a.spust(p, env));
        // The checksum is served from here: this loop must run meanwhile.
        QElapsedTimer hodiny;
        hodiny.start();
        while (p.state() != QProcess::NotRunning && hodiny.elapsed() < 30000)
            QTest::qWait(5);
        const qint64 konec = monotonniMs();
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
            QFAIL("the program did not end");
        }
        QVERIFY2(QFile::exists(znacka), "the step was never reached");
        const qint64 odSignalu = konec - obsahSouboru(znacka).trimmed().toLongLong();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 128 + signal);
        QVERIFY2(odSignalu < 2000, qPrintable(QStringLiteral("ended %1 ms after the signal").arg(odSignalu)));

        if (spusti) {
            QTRY_VERIFY(QFile::exists(spusteno));
            QCOMPARE(a.stazene(), QStringList({jmenoAktualizace()}));
        } else {
            // An update started by mistake would have left its marker by now.
            QTest::qWait(500);
            QVERIFY(!QFile::exists(spusteno));
            QCOMPARE(a.stazene(), QStringList());
        }
        QCOMPARE(a.inst.readFile(QStringLiteral("zaloha.kac")), a.nastaveni);
    }

    // A run waiting on its failure message (nobody there to answer it, as in
    // the demo's time-out) ends on SIGTERM.
    void signalWhileAMessageWaits()
    {
        Instalace i({{1, QStringLiteral("Alfa"), QStringLiteral("firmy/alfa/frin.gdb")}});
        const QString skoncil = i.inst.path(QStringLiteral("skoncil"));
        i.nastroj(QStringLiteral("touch '%1'\nexit 1\n").arg(skoncil).toUtf8());
        i.zapisNastaveni(QStringLiteral("kecani=0\r\n"));
        QProcess p;
        i.spustProgram(p);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(skoncil), 30000);
        QVERIFY(pockejNaKlid(p.processId(), QStringLiteral("frin.gdb")));
        QVERIFY(p.state() == QProcess::Running);

        const QString konec = konecNaSignal(p, SIGTERM);
        QVERIFY2(konec.isEmpty(), qPrintable(konec));
        QCOMPARE(i.obsahDatovane(), QStringList());
        QVERIFY(i.inst.readFile(QStringLiteral("zaloha.kac")).contains("metoda=0\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestUkonceni)
#include "tst_ukonceni.moc"
