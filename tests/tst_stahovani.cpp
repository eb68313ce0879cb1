#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

#include "aktualizovana.h"
#include "endlessserver.h"
#include "tinyhttpserver.h"

namespace {

const QString kac = QStringLiteral("zaloha.kac");

// A field of /proc/PID/status in bytes; -1 once the process is gone.
qint64 pametProcesu(qint64 pid, const QByteArray &pole)
{
    const QByteArray hodnota = poleProcesu(obsahSouboru(QStringLiteral("/proc/%1/status").arg(pid)), pole);
    return hodnota.isEmpty() ? -1 : hodnota.split(' ').value(0).toLongLong() * 1024;
}

} // namespace

// "Upgrade" in the running program: what its memory and the program folder
// hold while the download goes on and after it ends.
class TestStahovani : public QObject
{
    Q_OBJECT
private slots:
    // A server that sends without end, or announces more than an update may
    // be: the program's memory stays where it was, the download is refused
    // with its reason, and nothing of it stays.
    void prilisVelkaAktualizace_data()
    {
        QTest::addColumn<qint64>("ohlaseno"); // Content-Length; -1 for none
        QTest::addColumn<QString>("duvod");
        QTest::newRow("no length") << qint64(-1)
                                   << QStringLiteral("Soubor je delší, než je povoleno (nejvýše %1 bajtů).")
                                          .arg(nejvetsiAktualizace);
        QTest::newRow("announces 20 GB")
            << qint64(20'000'000'000)
            << QStringLiteral("Server ohlásil soubor o 20000000000 bajtech, povoleno je nejvýše %1 bajtů.")
                   .arg(nejvetsiAktualizace);
    }
    void prilisVelkaAktualizace()
    {
        QFETCH(qint64, ohlaseno);
        QFETCH(QString, duvod);
        EndlessServer server(ohlaseno);
        QVERIFY(server.isListening());
        const Aktualizovana a(server.url(QStringLiteral("/trevsonakt")));
        QVERIFY(a.pripravena());

        QProcess p;
        QVERIFY(a.spust(p));
        const qint64 pid = p.processId();
        // Resident memory when the download began, and the peak since.
        constexpr qint64 mez = 100 * 1024 * 1024;
        qint64 zacatek = -1;
        qint64 spicka = -1;
        QElapsedTimer hodiny;
        hodiny.start();
        while (!p.waitForFinished(5) && hodiny.elapsed() < 120000) {
            const qint64 rss = pametProcesu(pid, "VmRSS");
            const qint64 hwm = pametProcesu(pid, "VmHWM");
            if (zacatek < 0 && server.requests() > 0)
                zacatek = rss;
            if (zacatek >= 0 && hwm > 0)
                spicka = hwm;
            if (zacatek >= 0 && spicka - zacatek > mez)
                break;
        }
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
        QVERIFY(zacatek > 0);
        QVERIFY2(spicka - zacatek <= mez, qPrintable(QStringLiteral("from %1 MB up to %2 MB")
                                                         .arg(zacatek >> 20)
                                                         .arg(spicka >> 20)));
        // The program told why, and ended by itself once it had been read.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QString zpravy = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(zpravy.startsWith(QStringLiteral("Aktualizace\n"))
                     && zpravy.contains(QStringLiteral("Novou verzi se nepodařilo stáhnout nebo ověřit."))
                     && zpravy.contains(duvod),
                 qPrintable(zpravy));
        // No checksum was asked for, nothing is left, nothing was saved.
        QCOMPARE(server.requests(), 1);
        QCOMPARE(a.stazene(), QStringList());
        QCOMPARE(a.inst.readFile(kac), a.nastaveni);
    }

    // Started, as programs normally are, with a file size limit and the
    // default action of its signal: an update over the limit is refused with
    // the system's reason and nothing of it stays, instead of the signal
    // killing the program mid-write; one within the limit starts with that
    // signal at its default action again.
    void limitVelikostiSouboru_data()
    {
        QTest::addColumn<QByteArray>("aktualizace");
        QTest::addColumn<bool>("spusti");
        QTest::newRow("update over the limit") << QByteArray(20'000'000, 'u') << false;
        QTest::newRow("update within the limit")
            << QByteArray("#!/bin/sh\ngrep SigIgn /proc/$$/status > spusteno\n") << true;
    }
    void limitVelikostiSouboru()
    {
        QFETCH(QByteArray, aktualizace);
        QFETCH(bool, spusti);
        constexpr rlim_t limit = 10 * 1024 * 1024;
        TinyHttpServer server;
        zverejniAktualizaci(server, aktualizace);
        QVERIFY(server.start());
        const Aktualizovana a(server.url(QStringLiteral("/trevsonakt")));
        QVERIFY(a.pripravena());

        QProcess p;
        p.setChildProcessModifier([] {
            const rlimit r{limit, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &r);
            ::signal(SIGXFSZ, SIG_DFL);
        });
        QVERIFY(a.spust(p));
        // The server answers from this test's event loop.
        QTRY_VERIFY_WITH_TIMEOUT(p.state() == QProcess::NotRunning, 60000);
        const QString zpravy = QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(a.inst.readFile(kac), a.nastaveni);
        if (!spusti) {
            // The temporary file, named, and the system's reason.
            const QRegularExpression duvod(
                QStringLiteral("\nNelze zapsat soubor %1\\.[0-9a-z]+\\.tmp: %2\n")
                    .arg(QRegularExpression::escape(QDir::toNativeSeparators(a.inst.path(jmenoAktualizace()))),
                         QRegularExpression::escape(QString::fromLocal8Bit(std::strerror(EFBIG)))));
            QVERIFY2(zpravy.startsWith(QStringLiteral("Aktualizace\n"))
                         && zpravy.contains(QStringLiteral("Novou verzi se nepodařilo stáhnout nebo ověřit."))
                         && zpravy.contains(duvod),
                     qPrintable(zpravy));
            QCOMPARE(a.stazene(), QStringList());
            return;
        }
        QCOMPARE(zpravy, QString());
        const QString spusteno = a.inst.path(QStringLiteral("spusteno"));
        QTRY_VERIFY(QFileInfo(spusteno).size() > 0);
        QVERIFY(!maskaObsahuje(obsahSouboru(spusteno), "SigIgn", SIGXFSZ));
        QCOMPARE(a.stazene(), QStringList({jmenoAktualizace()}));
    }

    // Killed outright during the download, the program leaves nothing under
    // the update's name, only its temporary file, which the next "Upgrade"
    // clears on its way to start the verified update.
    void zabitiBehemStahovani()
    {
        const QByteArray skript = "#!/bin/sh\ntouch spusteno\n";
        TinyHttpServer server;
        // Announces a megabyte, sends a little and then nothing more.
        server.on("/trevsonakt", [](QTcpSocket *socket) {
            TinyHttpServer::send(socket, "200 OK", QByteArray(4096, 'x'), 1000000, TinyHttpServer::Then::Stall);
        });
        QVERIFY(server.start());
        const Aktualizovana a(server.url(QStringLiteral("/trevsonakt")));
        QVERIFY(a.pripravena());

        QProcess p;
        QVERIFY(a.spust(p));
        QTRY_VERIFY_WITH_TIMEOUT(velikostSouboru(a.inst.root(), jmenoAktualizace()) == 4096, 30000);
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished());

        QVERIFY(!QFile::exists(a.inst.path(QStringLiteral("trevsonakt"))));
        QVERIFY(!QFile::exists(a.inst.path(QStringLiteral("trevsonakt.exe"))));
        const QStringList pozustatek = a.stazene();
        QCOMPARE(pozustatek.size(), 1);

        zverejniAktualizaci(server, skript);
        QProcess znovu;
        QVERIFY(a.spust(znovu));
        QTRY_VERIFY_WITH_TIMEOUT(znovu.state() == QProcess::NotRunning, 30000);
        QCOMPARE(znovu.exitCode(), 0);
        QCOMPARE(znovu.readAllStandardOutput(), QByteArray());
        QTRY_VERIFY(QFile::exists(a.inst.path(QStringLiteral("spusteno"))));
        QCOMPARE(a.stazene(), QStringList({jmenoAktualizace()}));
        QCOMPARE(obsahSouboru(a.inst.path(jmenoAktualizace())), skript);
        QCOMPARE(a.inst.readFile(kac), a.nastaveni);
    }
};

QTEST_GUILESS_MAIN(TestStahovani)
#include "tst_stahovani.moc"
