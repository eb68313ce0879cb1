#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <csignal>

#include "fixture.h"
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

struct Konec
{
    bool skoncil = false;
    qint64 ms = -1;
    int kod = -1;
};

// Sends `signal` and measures how long the program takes to end.
Konec posliAMer(QProcess &p, int signal)
{
    Konec k;
    QElapsedTimer hodiny;
    hodiny.start();
    ::kill(pid_t(p.processId()), signal);
    k.skoncil = p.waitForFinished(10000);
    k.ms = hodiny.elapsed();
    if (!k.skoncil) {
        p.kill();
        p.waitForFinished();
        return k;
    }
    k.kod = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return k;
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

        const Konec k = posliAMer(p, signal);
        QVERIFY2(k.skoncil, "the program did not end");
        QVERIFY2(k.ms < 2000, qPrintable(QString::number(k.ms)));
        QCOMPARE(k.kod, 128 + signal);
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

        const Konec k = posliAMer(p, SIGTERM);
        QVERIFY2(k.skoncil, "the program did not end");
        QVERIFY2(k.ms < 2000, qPrintable(QString::number(k.ms)));
        QCOMPARE(k.kod, 128 + SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(::kill(-nastroj, 0) == -1, 2000);
        QCOMPARE(obsahSouboru(archiv), QByteArray("earlier archive"));
        QCOMPARE(i.obsahDatovane(), QStringList({"ALFA.gbk"}));
        QVERIFY(i.inst.readFile(QStringLiteral("zaloha.kac")).contains("metoda=0\r\n"));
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

        const Konec k = posliAMer(p, SIGTERM);
        QVERIFY2(k.skoncil, "the program did not end");
        QVERIFY2(k.ms < 2000, qPrintable(QString::number(k.ms)));
        QCOMPARE(k.kod, 128 + SIGTERM);
        QCOMPARE(i.obsahDatovane(), QStringList());
        QVERIFY(i.inst.readFile(QStringLiteral("zaloha.kac")).contains("metoda=0\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestUkonceni)
#include "tst_ukonceni.moc"
