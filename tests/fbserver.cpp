#include "fbserver.h"

#include "fixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr int StartAttempts = 3;
constexpr int ListenTimeoutMs = 30000;
constexpr int StopTimeoutMs = 15000;
constexpr int ToolTimeoutMs = 60000;

// Ports below Linux's default ephemeral range (32768-60999), so no outgoing
// connection holds one.
constexpr int FirstPort = 20000;
constexpr int LastPort = 32767;

// Debian's layout: the server binary, the Firebird root with plugins,
// intl and messages, and the script that builds a security database.
QString serverBinary()
{
    return QStandardPaths::findExecutable(QStringLiteral("firebird"),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
}

QString systemRoot()
{
    const QString lib = QStringLiteral("/usr/lib");
    QStringList candidates{lib};
    for (const QString &sub : QDir(lib).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        candidates.append(lib + u'/' + sub);
    for (const QString &candidate : candidates) {
        const QString root = candidate + QStringLiteral("/firebird/3.0");
        if (QFileInfo::exists(root + QStringLiteral("/plugins")))
            return root;
    }
    return QString();
}

QString securityScript()
{
    const QString script = QStringLiteral("/usr/share/firebird/3.0/security.sql");
    return QFileInfo::exists(script) ? script : QString();
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The environment of clients started here: the default client
// configuration, and no login inherited from whoever runs the tests. The
// test's own lock folder stays.
QProcessEnvironment cleanEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"FIREBIRD", "FIREBIRD_TMP", "FIREBIRD_MSG", "ISC_USER", "ISC_PASSWORD"})
        env.remove(QString::fromLatin1(name));
    return env;
}

// Runs a tool with a bounded wait; false with its output on failure.
bool runTool(const QString &program, const QStringList &args, const QProcessEnvironment &env,
             const QByteArray &input, QString *error)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(ToolTimeoutMs)) {
        setError(error, QStringLiteral("cannot start %1: %2").arg(program, p.errorString()));
        return false;
    }
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(ToolTimeoutMs)) {
        p.kill();
        p.waitForFinished();
        setError(error, QStringLiteral("%1 did not finish in time").arg(program));
        return false;
    }
    const QString out = QString::fromUtf8(p.readAll());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        setError(error, QStringLiteral("%1 failed (exit code %2): %3").arg(program).arg(p.exitCode()).arg(out));
        return false;
    }
    return true;
}

// Inodes of the sockets listening on 127.0.0.1:port.
QSet<quint64> loopbackListeners(int port)
{
    QSet<quint64> inodes;
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return inodes;
    table.readLine(); // header
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() < 10 || fields.at(3) != "0A") // 0A: LISTEN
            continue;
        const QList<QByteArray> local = fields.at(1).split(':');
        if (local.size() != 2 || local.at(1).toInt(nullptr, 16) != port)
            continue;
        // The address is the raw network-order word printed as a number.
        if (local.at(0).toUInt(nullptr, 16) != htonl(INADDR_LOOPBACK))
            continue;
        inodes.insert(fields.at(9).toULongLong());
    }
    return inodes;
}

bool ownsSocket(qint64 pid, const QSet<quint64> &inodes)
{
    const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString &fd : QDir(fdDir).entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const QByteArray link = QFile::encodeName(fdDir + u'/' + fd);
        if (readlink(link.constData(), target, sizeof target - 1) <= 0)
            continue;
        const QByteArray text(target);
        if (text.startsWith("socket:[") && inodes.contains(text.mid(8).chopped(1).toULongLong()))
            return true;
    }
    return false;
}

bool portIsFree(int port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, quint16(port));
}

int pickPort()
{
    for (int i = 0; i < 100; ++i) {
        const int port = int(QRandomGenerator::global()->bounded(FirstPort, LastPort + 1));
        if (portIsFree(port))
            return port;
    }
    return 0;
}

QString randomSecret()
{
    QString secret;
    for (int i = 0; i < 4; ++i)
        secret += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, u'0');
    return secret;
}

} // namespace

FirebirdServer::FirebirdServer() = default;

FirebirdServer::~FirebirdServer()
{
    stop();
}

QString FirebirdServer::prefix() const
{
    return QStringLiteral("127.0.0.1/%1:").arg(m_port);
}

QString FirebirdServer::folder() const
{
    return m_dir ? m_dir->path() : QString();
}

QString FirebirdServer::path(const QString &relative) const
{
    return m_dir->filePath(relative);
}

bool FirebirdServer::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

bool FirebirdServer::start(QString *error)
{
    if (isRunning())
        return true;
    if (!prepareFolder(error))
        return false;
    QString lastError;
    for (int attempt = 0; attempt < StartAttempts; ++attempt) {
        const int port = pickPort();
        if (port == 0) {
            lastError = QStringLiteral("no free loopback port found");
            continue;
        }
        if (launch(port, &lastError))
            return true;
    }
    setError(error, QStringLiteral("Firebird server did not start: ") + lastError);
    return false;
}

// The folder is a Firebird root of its own (FIREBIRD): symbolic links to the
// system's plugins, intl and messages, and its own firebird.conf and
// databases.conf pointing at its own security database.
bool FirebirdServer::prepareFolder(QString *error)
{
    if (m_dir)
        return true;
    const QString root = systemRoot();
    const QString script = securityScript();
    if (serverBinary().isEmpty() || root.isEmpty() || script.isEmpty() || firebirdIsql().isEmpty()) {
        setError(error, QStringLiteral("Firebird 3 server files not found (packages firebird3.0-server, "
                                       "firebird3.0-utils)"));
        return false;
    }
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/trevson-fbserver-XXXXXX"));
    if (!dir->isValid()) {
        setError(error, QStringLiteral("cannot create a temporary folder: ") + dir->errorString());
        return false;
    }
    m_dir = std::move(dir);
    const QDir folder(m_dir->path());
    folder.mkdir(QStringLiteral("lock"));
    folder.mkdir(QStringLiteral("tmp"));
    for (const QString &entry : QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        if (entry == QLatin1String("firebird.conf") || entry == QLatin1String("databases.conf"))
            continue;
        // The server loads no character set module through a linked intl
        // folder (WIN1250 would be "not installed"): it gets a real copy.
        if (entry == QLatin1String("intl")) {
            folder.mkdir(entry);
            const QDir intl(root + QStringLiteral("/intl"));
            for (const QString &file : intl.entryList(QDir::Files))
                QFile::copy(intl.filePath(file), path(QStringLiteral("intl/") + file));
            continue;
        }
        if (!QFile::link(root + u'/' + entry, path(entry))) {
            setError(error, QStringLiteral("cannot link %1 into %2").arg(entry, folder.path()));
            m_dir.reset();
            return false;
        }
    }
    QFile aliases(path(QStringLiteral("databases.conf")));
    if (!aliases.open(QIODevice::WriteOnly)
        || aliases.write(QStringLiteral("security.db = %1\n").arg(path(QStringLiteral("security3.fdb"))).toUtf8())
               < 0) {
        setError(error, QStringLiteral("cannot write ") + aliases.fileName());
        m_dir.reset();
        return false;
    }
    aliases.close();

    m_serverEnvironment = cleanEnvironment();
    m_serverEnvironment.insert(QStringLiteral("FIREBIRD"), m_dir->path());
    m_serverEnvironment.insert(QStringLiteral("FIREBIRD_LOCK"), path(QStringLiteral("lock")));
    m_serverEnvironment.insert(QStringLiteral("FIREBIRD_TMP"), path(QStringLiteral("tmp")));

    // A new security database, its SYSDBA set through the embedded engine
    // under the private root, so the system's own security3.fdb is neither
    // read nor changed.
    m_sysdbaPassword = randomSecret();
    const QString security = sqlText(path(QStringLiteral("security3.fdb")));
    const QString sql = QStringLiteral("create database %1 user 'SYSDBA';\n"
                                       "input %2;\n"
                                       "commit;\n"
                                       "connect %1 user 'SYSDBA';\n"
                                       "create user SYSDBA password %3 using plugin Srp;\n"
                                       "commit;\n")
                            .arg(security, sqlText(script), sqlText(m_sysdbaPassword));
    // The port is written again at each launch.
    if (!writeConfig(0, error) || !runTool(firebirdIsql(), {QStringLiteral("-q"), QStringLiteral("-b")},
                                           m_serverEnvironment, sql.toUtf8(), error)) {
        m_dir.reset();
        return false;
    }
    return true;
}

bool FirebirdServer::writeConfig(int port, QString *error) const
{
    // Super: one process of our own serves every attachment, so watching and
    // stopping it is enough. Loopback only, on the chosen port (none yet
    // while the security database is made). Srp with SHA-1 and SHA-256
    // proofs is what libfbclient's default AuthClient offers, and it yields
    // the key that the required wire encryption needs, so gbak and the
    // QIBASE driver connect with the default client configuration.
    QString text = QStringLiteral("ServerMode = Super\n"
                                  "RemoteBindAddress = 127.0.0.1\n"
                                  "SecurityDatabase = %1\n"
                                  "AuthServer = Srp256, Srp\n"
                                  "UserManager = Srp\n"
                                  "WireCrypt = Required\n"
                                  "TempDirectories = %2\n")
                       .arg(path(QStringLiteral("security3.fdb")), path(QStringLiteral("tmp")));
    if (port > 0)
        text += QStringLiteral("RemoteServicePort = %1\n").arg(port);
    QFile config(path(QStringLiteral("firebird.conf")));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate) || config.write(text.toUtf8()) < 0) {
        setError(error, QStringLiteral("cannot write ") + config.fileName());
        return false;
    }
    return true;
}

bool FirebirdServer::launch(int port, QString *error)
{
    if (!writeConfig(port, error))
        return false;
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(m_serverEnvironment);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setWorkingDirectory(m_dir->path());
    // The server dies with the test process, even when that one crashes or
    // is killed by a time-out.
    const pid_t parent = getpid();
    m_process->setChildProcessModifier([parent] {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
    });
    m_process->start(serverBinary(), {});
    if (!m_process->waitForStarted(ListenTimeoutMs)) {
        setError(error, QStringLiteral("cannot start %1: %2").arg(serverBinary(), m_process->errorString()));
        m_process.reset();
        return false;
    }

    // Ready when a socket of our own process listens on the port. The server
    // retries a busy port for long, so one held by someone else means a new
    // attempt with another port at once.
    const QDeadlineTimer deadline(ListenTimeoutMs);
    while (!deadline.hasExpired()) {
        const QSet<quint64> listeners = loopbackListeners(port);
        if (!listeners.isEmpty()) {
            if (ownsSocket(m_process->processId(), listeners)) {
                m_port = port;
                return true;
            }
            setError(error, QStringLiteral("port %1 taken by another process").arg(port));
            stop();
            return false;
        }
        if (m_process->state() == QProcess::NotRunning || m_process->waitForFinished(50)) {
            setError(error, QStringLiteral("the server exited (code %1) before listening "
                                           "(its log is in /var/log/firebird): %2")
                                .arg(m_process->exitCode())
                                .arg(QString::fromLocal8Bit(m_process->readAll())));
            m_process.reset();
            return false;
        }
    }
    setError(error, QStringLiteral("the server did not listen on 127.0.0.1:%1 within %2 s")
                        .arg(port)
                        .arg(ListenTimeoutMs / 1000));
    stop();
    return false;
}

void FirebirdServer::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(StopTimeoutMs)) {
            m_process->kill();
            m_process->waitForFinished(StopTimeoutMs);
        }
    }
    m_process.reset();
    m_port = 0;
}

bool FirebirdServer::createUser(const QString &name, const QString &password, QString *error)
{
    if (!isRunning()) {
        setError(error, QStringLiteral("the server is not running"));
        return false;
    }
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
    if (!plainName.match(name).hasMatch()) {
        setError(error, QStringLiteral("user name %1 is not a plain identifier").arg(name));
        return false;
    }
    // Through the server as SYSDBA, the password given in the environment.
    QProcessEnvironment env = cleanEnvironment();
    env.insert(QStringLiteral("ISC_PASSWORD"), m_sysdbaPassword);
    const QString sql = QStringLiteral("connect %1;\n"
                                       "create user %2 password %3 using plugin Srp;\n"
                                       "commit;\n")
                            .arg(sqlText(prefix() + QStringLiteral("security.db")), name, sqlText(password));
    return runTool(firebirdIsql(),
                   {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                    QStringLiteral("-user"), QStringLiteral("SYSDBA")},
                   env, sql.toUtf8(), error);
}
