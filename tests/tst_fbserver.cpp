/*
 * Runs a real Firebird server on loopback through FirebirdServer and checks that it enforces user
 * names and passwords for both the QIBASE driver and gbak. initTestCase starts the shared server,
 * adds the backup user and builds a company database. Each slot then opens the database with
 * loginAndRead or backs it up with backUp, addressing it as the server's prefix plus the file
 * path. The last two slots run a second server beside the first and stop and restart the shared
 * one; cleanupTestCase stops it.
 */
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "fbserver.h"
#include "fixture.h"

namespace {

const QString BackupUser = QStringLiteral("ZALOHA");
const QString BackupPassword = QStringLiteral("tajné heslo");
const QString Tag = QStringLiteral("Účetní firma");
constexpr int Rows = 4;

// The texts the tests expect from DATA in id order: Tag, a space and 1 to Rows, so the third is
// "Účetní firma 3".
QStringList expectedRows()
{
    QStringList rows;
    for (int i = 1; i <= Rows; ++i)
        rows << QStringLiteral("%1 %2").arg(Tag).arg(i);
    return rows;
}

// One login attempt: whether the open worked, the driver's last error text, and the texts read
// from DATA, empty if the open or the select failed.
struct Login
{
    bool opened = false;
    QString error;
    QStringList texts;
};

// Opens the database as the program does (QIBASE, WIN1250) and reads DATA.
Login loginAndRead(const QString &database, const QString &user, const QString &password)
{
    // A new connection name on each call keeps addDatabase from replacing a connection made by an
    // earlier call.
    static int serial = 0;
    const QString name = QStringLiteral("fbserver-%1").arg(++serial);
    Login login;
    {
        // The handle and the query live only in this block, so none of them is left when
        // removeDatabase runs below; Qt warns about a connection still in use otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(database);
        db.setUserName(user);
        db.setPassword(password);
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=WIN1250"));
        login.opened = db.open();
        // Taken whether or not the open worked; qibaseLogin looks for "password" in it when a
        // login must fail.
        login.error = db.lastError().text();
        if (login.opened) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("select text from data order by id"))) {
                while (query.next())
                    login.texts << query.value(0).toString();
            }
            query.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return login;
}

struct GbakRun
{
    // Stays -1 when gbak did not start, ran past its time or did not exit normally; only a normal
    // exit stores the tool's own code.
    int exitCode = -1;
    QString output;
};

// gbak -b with the user on the command line and the password, if any, in
// ISC_PASSWORD only.
GbakRun backUp(const QString &database, const QString &archive, const QString &user,
               const QVariant &password)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both variables are cleared first, so credentials come only from the arguments. A null
    // QVariant leaves ISC_PASSWORD unset, while an empty string still sets it to empty; the
    // refusal rows tell these apart.
    env.remove(QStringLiteral("ISC_USER"));
    env.remove(QStringLiteral("ISC_PASSWORD"));
    if (!password.isNull())
        env.insert(QStringLiteral("ISC_PASSWORD"), password.toString());
    QProcess gbak;
    gbak.setProcessEnvironment(env);
    // Error messages land in output together with the normal ones; the refusal test searches that
    // text.
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    gbak.start(firebirdGbak(), {QStringLiteral("-b"), QStringLiteral("-user"), user, database, archive});
    GbakRun run;
    // Allows up to 10 s to start and 120 s to finish. On a timeout the process is killed and
    // waited for, so it is not left running when QProcess goes out of scope.
    if (!gbak.waitForStarted(10000) || !gbak.waitForFinished(120000)) {
        gbak.kill();
        gbak.waitForFinished();
        run.output = QStringLiteral("gbak did not run to its end");
        return run;
    }
    run.output = QString::fromLocal8Bit(gbak.readAll());
    // A crash counts as -1, so a test that needs exitCode > 0 cannot pass on it.
    run.exitCode = gbak.exitStatus() == QProcess::NormalExit ? gbak.exitCode() : -1;
    return run;
}

// Used after stop to show that nothing listens on the old port any more; a refused port fails
// within 5 s.
bool portAcceptsConnections(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    return socket.waitForConnected(5000);
}

} // namespace

// A real Firebird server on loopback that checks user names and passwords,
// reached by the QIBASE driver and by gbak through "127.0.0.1/<port>:".
class TestFbServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE")), "Qt's QIBASE driver is missing");
        QVERIFY2(!firebirdGbak().isEmpty(), "gbak not found");
        QVERIFY(m_dir.isValid());
        QString error;
        // start reports its failure in error, which becomes the failure message; every later check
        // needs a running server on a known port.
        QVERIFY2(m_server.start(&error), qPrintable(error));
        QVERIFY(m_server.isRunning());
        QVERIFY(m_server.port() > 0);
        // The prefix form by which both the driver and gbak reach the server.
        QCOMPARE(m_server.prefix(), QStringLiteral("127.0.0.1/%1:").arg(m_server.port()));
        QVERIFY2(m_server.createUser(BackupUser, BackupPassword, &error), qPrintable(error));
        // Only the owner or SYSDBA may back up a Firebird 3 database.
        m_database = m_dir.filePath(QStringLiteral("firma/frin.gdb"));
        // Rows rows tagged with Tag, made for BackupUser, so that user must already exist on the
        // server.
        createCompanyDatabase(m_database, Rows, Tag, BackupUser);
    }

    void cleanupTestCase()
    {
        m_server.stop();
        QVERIFY(!m_server.isRunning());
    }

    void qibaseLogin_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("opens");
        // The rows show the server's rules: user names match without regard to case, passwords
        // match only exactly (diacritics included), and SYSDBA does not take the usual default
        // password.
        QTest::newRow("right password") << BackupUser << BackupPassword << true;
        QTest::newRow("lower-case user name") << QStringLiteral("zaloha") << BackupPassword << true;
        QTest::newRow("without diacritics") << BackupUser << QStringLiteral("tajne heslo") << false;
        QTest::newRow("first word only") << BackupUser << QStringLiteral("tajné") << false;
        QTest::newRow("empty password") << BackupUser << QString() << false;
        QTest::newRow("unknown user") << QStringLiteral("NIKDO") << BackupPassword << false;
        QTest::newRow("default SYSDBA password") << QStringLiteral("SYSDBA") << QStringLiteral("masterkey")
                                                 << false;
    }

    void qibaseLogin()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, opens);
        const Login login = loginAndRead(m_server.prefix() + m_database, user, password);
        // Passes only when the outcome matches the row; otherwise the driver's error is printed.
        QVERIFY2(login.opened == opens, qPrintable(login.error));
        if (opens)
            QCOMPARE(login.texts, expectedRows());
        else
            QVERIFY2(login.error.contains(QStringLiteral("password")), qPrintable(login.error));
    }

    void sysdbaHasThePrivatePassword()
    {
        // The server's own SYSDBA password opens the database, unlike the default one refused in
        // qibaseLogin.
        const Login login = loginAndRead(m_server.prefix() + m_database, QStringLiteral("SYSDBA"),
                                         m_server.sysdbaPassword());
        QVERIFY2(login.opened, qPrintable(login.error));
        QCOMPARE(login.texts, expectedRows());
    }

    void gbakBacksUpThroughTheServer()
    {
        const QString archive = m_dir.filePath(QStringLiteral("zaloha.fbk"));
        const GbakRun run = backUp(m_server.prefix() + m_database, archive, BackupUser, BackupPassword);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        // Restoring the archive and reading its rows shows that gbak wrote the whole database, not
        // only that it exited with 0.
        QCOMPARE(restoreArchiveRows(archive), expectedRows());
    }

    void gbakRefusedWithoutTheRightPassword_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QVariant>("password");
        QTest::newRow("wrong password") << BackupUser << QVariant(QStringLiteral("tajne heslo"));
        // An empty ISC_PASSWORD and an absent one are separate rows, since backUp sets the first
        // and leaves out the second.
        QTest::newRow("empty password") << BackupUser << QVariant(QString(""));
        QTest::newRow("no ISC_PASSWORD") << BackupUser << QVariant();
        QTest::newRow("unknown user") << QStringLiteral("NIKDO") << QVariant(BackupPassword);
    }

    void gbakRefusedWithoutTheRightPassword()
    {
        QFETCH(QString, user);
        QFETCH(QVariant, password);
        // One file per data row, so one refused row cannot find an archive left by another.
        const QString archive = m_dir.filePath(QStringLiteral("refused-%1.fbk").arg(QTest::currentDataTag()));
        const GbakRun run = backUp(m_server.prefix() + m_database, archive, user, password);
        QVERIFY2(run.exitCode > 0, qPrintable(run.output));
        QVERIFY2(run.output.contains(QStringLiteral("user name and password")), qPrintable(run.output));
        // A refused run leaves nothing that restores to any rows.
        QVERIFY(restoreArchiveRows(archive).isEmpty());
    }

    // A second server at the same time: its own port and its own users, and
    // nothing of it left once it is stopped and gone.
    void serversAreSeparate()
    {
        const QString database = m_dir.filePath(QStringLiteral("druha/frin.gdb"));
        // Made without the backup user, so only SYSDBA is expected to open it on the second
        // server.
        createCompanyDatabase(database, Rows, Tag);
        QString folder;
        int port = 0;
        {
            // Scoped so its destructor runs before the folder is checked again after the block.
            FirebirdServer other;
            QString error;
            QVERIFY2(other.start(&error), qPrintable(error));
            folder = other.folder();
            port = other.port();
            QVERIFY(port != m_server.port());
            QVERIFY(other.folder() != m_server.folder());
            QVERIFY(other.sysdbaPassword() != m_server.sysdbaPassword());

            const QString name = other.prefix() + database;
            QVERIFY(!loginAndRead(name, BackupUser, BackupPassword).opened);
            // Each server has its own SYSDBA password, so the first server's password is refused
            // here.
            QVERIFY(!loginAndRead(name, QStringLiteral("SYSDBA"), m_server.sysdbaPassword()).opened);
            const Login sysdba = loginAndRead(name, QStringLiteral("SYSDBA"), other.sysdbaPassword());
            QVERIFY2(sysdba.opened, qPrintable(sysdba.error));
            QCOMPARE(sysdba.texts, expectedRows());

            other.stop();
            QVERIFY(!other.isRunning());
            QVERIFY(!portAcceptsConnections(port));
            // stop leaves the folder in place; only destruction removes it.
            QVERIFY(QFileInfo::exists(folder));
        }
        QVERIFY(!QFileInfo::exists(folder));
        // The first server is untouched.
        QVERIFY(loginAndRead(m_server.prefix() + m_database, BackupUser, BackupPassword).opened);
    }

    // Stopped and started again, the server keeps its folder and its users.
    void restartsWithTheSameUsers()
    {
        const QString folder = m_server.folder();
        const int port = m_server.port();
        // Qt Test runs slots in declaration order, so this is the last slot to use the server
        // before cleanupTestCase.
        m_server.stop();
        QVERIFY(!m_server.isRunning());
        QVERIFY(!portAcceptsConnections(port));
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
        // Only the folder is compared. The login goes through prefix() as read after the restart,
        // and the users kept in that folder must still open the database.
        QCOMPARE(m_server.folder(), folder);
        const Login login = loginAndRead(m_server.prefix() + m_database, BackupUser, BackupPassword);
        QVERIFY2(login.opened, qPrintable(login.error));
        QCOMPARE(login.texts, expectedRows());
    }

private:
    // Declared before m_server, so it is destroyed after it: the server is gone before the folder
    // holding the database is removed.
    QTemporaryDir m_dir;
    FirebirdServer m_server;
    // Path of the company database inside m_dir, set in initTestCase.
    QString m_database;
};

QTEST_GUILESS_MAIN(TestFbServer)
#include "tst_fbserver.moc"
