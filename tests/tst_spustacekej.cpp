/*
 * QtTest checks of SpustACekej, which starts a program with arguments, a third argument passed as
 * 0 in every call, and optional extra environment, waits, and returns a ProcessOutcome whose kind
 * is Exited, Signalled or NotStarted. The tests run /bin/sh or scripts written into one shared
 * temporary folder, and observe the effects: exit status or signal number, arguments byte for
 * byte, the merged environment, the working folder, inherited descriptors, the session and a file
 * size limit. The composeCommandLine rows fix how a command line is quoted for display.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include "dialogs/spustacekej.h"
#include "filesizelimit.h"
#include "soubory.h"

using Environment = QMap<QString, QString>;

namespace {

// Inline commands go through -c, and the word after the command string becomes $0.
const QString Shell = QStringLiteral("/bin/sh");

} // namespace

class TestSpustACekej : public QObject
{
    Q_OBJECT
private:
    // One folder serves the whole test object. initTestCase fails the run if it could not be made,
    // and each test uses its own file names.
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A shell script in the temporary folder, marked executable.
    QString script(const QString &name, const QByteArray &body) const
    {
        const QString p = path(name);
        zapisSkript(p, body);
        return p;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void exitCodeIsReported_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("success") << 0;
        QTest::newRow("failure") << 3;
        // 255 is the highest exit status a process can report.
        QTest::newRow("highest") << 255;
    }
    void exitCodeIsReported()
    {
        QFETCH(int, code);
        const ProcessOutcome o = SpustACekej(Shell, {"-c", QStringLiteral("exit %1").arg(code)}, 0);
        QCOMPARE(o.kind, ProcessOutcome::Kind::Exited);
        QCOMPARE(o.exitCode, code);
        QCOMPARE(o.succeeded(), code == 0);
    }

    void endByASignalIsReported()
    {
        // The shell sends SIGTERM to itself, so the kind is Signalled and exitCode holds the bare
        // signal number.
        const ProcessOutcome o = SpustACekej(Shell, {"-c", "kill -TERM $$"}, 0);
        QCOMPARE(o.kind, ProcessOutcome::Kind::Signalled);
        QCOMPARE(o.exitCode, int(SIGTERM));
        QVERIFY(!o.succeeded());
    }

    void notStarted_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Environment>("environment");
        // Each row fails before anything runs: no such path, a bare name not found, an empty
        // program, a folder, a NUL inside an argument, and a variable name containing '='. All
        // must give NotStarted, never an exit code.
        QTest::newRow("missing path") << "/nonexistent/trevson/gbak" << QStringList{} << Environment{};
        QTest::newRow("missing on PATH") << "trevson-no-such-program" << QStringList{} << Environment{};
        QTest::newRow("empty program") << "" << QStringList{"-b"} << Environment{};
        QTest::newRow("a folder") << "/" << QStringList{} << Environment{};
        QTest::newRow("argument with a NUL") << Shell << QStringList{"-c", QStringLiteral("exit 0\0x")}
                                             << Environment{};
        QTest::newRow("variable name with =") << Shell << QStringList{"-c", "exit 0"}
                                              << Environment{{"A=B", "c"}};
    }
    void notStarted()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(Environment, environment);
        const ProcessOutcome o = SpustACekej(program, arguments, 0, environment);
        QCOMPARE(o.kind, ProcessOutcome::Kind::NotStarted);
        QVERIFY(!o.succeeded());
    }

    void fileWithoutExecuteRightIsNotStarted()
    {
        const QString p = path("data.txt");
        // The shebang line is valid, so only the missing execute right stops the start.
        zapisSoubor(p, "#!/bin/sh\nexit 0\n");
        QCOMPARE(SpustACekej(p, {}, 0).kind, ProcessOutcome::Kind::NotStarted);
    }

    void waitsForTheProcessNotForItsChild()
    {
        // The script leaves a child running and ends; the call must return
        // with the script's end while that child still runs.
        const QString pidFile = path("grandchild.pid");
        const QString marker = path("done");
        const QString s = script("leaves-child.sh",
                                 "sleep 600 </dev/null >/dev/null 2>&1 &\n"
                                 "echo $! > \"$1\"\n"
                                 "sleep 0.2\n"
                                 "echo done > \"$2\"\n"
                                 "exit 7\n");
        const ProcessOutcome o = SpustACekej(s, {pidFile, marker}, 0);
        QCOMPARE(o.kind, ProcessOutcome::Kind::Exited);
        QCOMPARE(o.exitCode, 7);
        // The marker proves the script ran to its end before the call returned.
        QCOMPARE(obsahSouboru(marker), QByteArray("done\n"));

        bool ok = false;
        const pid_t grandchild = obsahSouboru(pidFile).trimmed().toInt(&ok);
        QVERIFY(ok && grandchild > 0);
        // Signal 0 only tests existence. The result is read before SIGKILL, and the kill runs
        // before the check, so the grandchild is removed even when the test fails.
        const bool alive = ::kill(grandchild, 0) == 0;
        ::kill(grandchild, SIGKILL);
        QVERIFY(alive);
    }

    void argumentsArriveIntact()
    {
        const QString out = path("args.bin");
        // printf '%s\0' ends every argument with a NUL, so empty arguments and ones with blanks,
        // quotes or shell characters can be recovered exactly.
        const QString s = script("args.sh", "out=\"$1\"; shift\nprintf '%s\\0' \"$@\" > \"$out\"\n");
        const QStringList args = {
            "C:\\Program Files\\Kelpo\\data\\FRIN.GDB",
            "/srv/my data/FIRMA \"A\"/frin.gdb",
            "say \"hi\" and 'bye'",
            "$HOME `id` $(id) ; | & > *",
            "",
            "  leading and trailing  ",
            "tab\there",
            "Účetnictví s.r.o.",
        };
        const ProcessOutcome o = SpustACekej(s, QStringList{out} + args, 0);
        QVERIFY(o.succeeded());

        QByteArray bytes = obsahSouboru(out);
        // The final NUL ends the last argument and is chopped, so split gives no extra empty
        // entry. The empty fifth argument still appears between two NULs.
        QVERIFY(bytes.endsWith('\0'));
        bytes.chop(1);
        QStringList received;
        for (const QByteArray &part : bytes.split('\0'))
            received << QString::fromUtf8(part);
        QCOMPARE(received, args);
    }

    void environmentIsTheCallersPlusExtra()
    {
        // These are set in this process, so the child must inherit them. The extra map then
        // overrides one and adds a password containing a blank, a quote and '$'.
        qputenv("TREVSON_INHERITED", "zdeděno");
        qputenv("TREVSON_OVERRIDDEN", "old");
        const QString out = path("env.txt");
        const QString s = script("env.sh",
                                 "printf '%s\\n%s\\n%s\\n' \"$TREVSON_INHERITED\" \"$TREVSON_OVERRIDDEN\" "
                                 "\"$ISC_PASSWORD\" > \"$1\"\n");
        const QString password = QStringLiteral("p@ss w\"rd$x");
        const ProcessOutcome o = SpustACekej(
            s, {out}, 0, {{"ISC_PASSWORD", password}, {"TREVSON_OVERRIDDEN", "new"}});
        QVERIFY(o.succeeded());
        QCOMPARE(QString::fromUtf8(obsahSouboru(out)),
                 QStringLiteral("zdeděno\nnew\n") + password + u'\n');
        // Our own environment is left as it was.
        QCOMPARE(qgetenv("TREVSON_OVERRIDDEN"), QByteArray("old"));
        QVERIFY(qgetenv("ISC_PASSWORD").isEmpty());
    }

    void startsInTheCallersCurrentFolder()
    {
        const QString out = path("pwd.txt");
        const QString before = QDir::currentPath();
        // The previous folder is restored right after the call, before any check can leave the
        // test early.
        QVERIFY(QDir::setCurrent(m_dir.path()));
        // pwd -P resolves links, so it is compared with the canonical path of the folder.
        const ProcessOutcome o = SpustACekej(Shell, {"-c", "pwd -P > \"$0\"", out}, 0);
        QDir::setCurrent(before);
        QVERIFY(o.succeeded());
        QCOMPARE(QString::fromUtf8(obsahSouboru(out)).trimmed(), QDir(m_dir.path()).canonicalPath());
    }

    void inheritsOnlyTheStandardDescriptors()
    {
        // A descriptor of ours without close-on-exec must not reach the child,
        // and the child reads from /dev/null.
        const int fd = ::open("/dev/null", O_RDONLY);
        QVERIFY(fd > 2);
        // Using Linux /proc, the shell exits 1 if the descriptor reached it and 2 if its standard
        // input is not /dev/null.
        const QString check = QStringLiteral("[ -e /proc/$$/fd/%1 ] && exit 1; "
                                             "[ \"$(readlink /proc/$$/fd/0)\" = /dev/null ] || exit 2; "
                                             "exit 0").arg(fd);
        const ProcessOutcome o = SpustACekej(Shell, {"-c", check}, 0);
        ::close(fd);
        QCOMPARE(o.kind, ProcessOutcome::Kind::Exited);
        QCOMPARE(o.exitCode, 0);
    }

    // The program ignores SIGXFSZ for itself; what it starts does not: a
    // backup tool that writes past the file size limit ends by that signal,
    // as it would started from a shell, and fails.
    void fileSizeLimitEndsTheChildAsUsual()
    {
        const QString out = path("over-the-limit");
        ProcessOutcome o;
        {
            // The limit is scoped to this block, so it is gone before the checks run.
            const FileSizeLimit limit(4096);
            QVERIFY(limit.isSet());
            // Where the system dumps cores, the child's goes there too.
            const QString before = QDir::currentPath();
            QVERIFY(QDir::setCurrent(m_dir.path()));
            // exec turns the shell into head, so the process SpustACekej waits for is the writer
            // itself. 8192 bytes is twice the limit.
            o = SpustACekej(Shell, {"-c", "exec head -c 8192 /dev/zero > \"$0\"", out}, 0);
            QDir::setCurrent(before);
        }
        QCOMPARE(o.kind, ProcessOutcome::Kind::Signalled);
        QCOMPARE(o.exitCode, SIGXFSZ);
        // The file stops at exactly the limit, where the write was refused.
        QCOMPARE(QFileInfo(out).size(), 4096);
    }

    void runsFromAnotherThread()
    {
        ProcessOutcome o;
        // This is a plain std::thread, not a Qt one. join comes before o is read.
        std::thread worker([&o] { o = SpustACekej(Shell, {"-c", "exit 4"}, 0); });
        worker.join();
        QCOMPARE(o.kind, ProcessOutcome::Kind::Exited);
        QCOMPARE(o.exitCode, 4);
    }

    void startsInASessionOfItsOwn()
    {
        // Fields 1, 5 and 6 of /proc/PID/stat: pid, process group, session.
        const QString out = path("session.txt");
        // read splits the stat line on blanks, which holds here because the shell's name in field
        // 2 has none.
        const ProcessOutcome o = SpustACekej(
            Shell, {"-c", "read -r pid comm state ppid pgrp sid rest < /proc/$$/stat; "
                          "echo \"$pid $pgrp $sid\" > \"$0\"", out}, 0);
        QVERIFY(o.succeeded());
        const QStringList ids = QString::fromUtf8(obsahSouboru(out)).split(u' ', Qt::SkipEmptyParts);
        QCOMPARE(ids.size(), 3);
        // A process group and session equal to the child's pid mean it leads both, and row 412
        // shows that the session differs from this test's.
        QCOMPARE(ids.at(1).trimmed(), ids.at(0));
        QCOMPARE(ids.at(2).trimmed(), ids.at(0));
        QVERIFY(ids.at(0).toInt() != int(::getsid(0)));
    }

    void composeCommandLine_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("line");
        // Arguments without blanks stay bare, blanks bring double quotes, inner quotes get a
        // backslash, and an empty argument shows as "".
        QTest::newRow("plain") << "/opt/firebird/gbak" << QStringList{"-b", "-user", "SYSDBA"}
                               << "/opt/firebird/gbak -b -user SYSDBA";
        QTest::newRow("blanks quoted") << "/opt/my app/gbak" << QStringList{"/data/a b.fdb"}
                                       << "\"/opt/my app/gbak\" \"/data/a b.fdb\"";
        QTest::newRow("quotes quoted and marked") << "gbak" << QStringList{"say \"hi\""}
                                                  << "gbak \"say \\\"hi\\\"\"";
        QTest::newRow("empty argument shown") << "gbak" << QStringList{""} << "gbak \"\"";
        QTest::newRow("no arguments") << "gbak" << QStringList{} << "gbak";
    }
    void composeCommandLine()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, line);
        QCOMPARE(::composeCommandLine(program, arguments), line);
    }
};

QTEST_GUILESS_MAIN(TestSpustACekej)
#include "tst_spustacekej.moc"
