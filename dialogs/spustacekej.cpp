#include "dialogs/spustacekej.h"

#include <QByteArray>
#include <QFile>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char **environ;

namespace {

// Owns the byte strings and hands out the null-terminated pointer array that
// posix_spawn wants.
class CStringList final
{
public:
    void add(QByteArray s) { m_store.push_back(std::move(s)); }
    char **pointers()
    {
        m_ptrs.clear();
        for (QByteArray &s : m_store)
            m_ptrs.push_back(s.data());
        m_ptrs.push_back(nullptr);
        return m_ptrs.data();
    }

private:
    std::vector<QByteArray> m_store;
    std::vector<char *> m_ptrs;
};

// The caller's environment as it is now, with the extra variables put over it.
bool buildEnvironment(const QMap<QString, QString> &extra, CStringList &out)
{
    QMap<QByteArray, QByteArray> added;
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
        const QByteArray name = it.key().toLocal8Bit();
        const QByteArray value = it.value().toLocal8Bit();
        if (name.isEmpty() || name.contains('=') || name.contains('\0') || value.contains('\0'))
            return false;
        added.insert(name, value);
    }
    for (char **e = environ; e && *e; ++e) {
        const QByteArray entry(*e);
        const qsizetype eq = entry.indexOf('=');
        const QByteArray name = eq < 0 ? entry : entry.left(eq);
        if (!added.contains(name))
            out.add(entry);
    }
    for (auto it = added.cbegin(); it != added.cend(); ++it)
        out.add(it.key() + '=' + it.value());
    return true;
}

struct SpawnSetup final
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    bool haveActions = false;
    bool haveAttr = false;
    bool ok = false;

    SpawnSetup()
    {
        haveActions = posix_spawn_file_actions_init(&actions) == 0;
        haveAttr = posix_spawnattr_init(&attr) == 0;
        if (!haveActions || !haveAttr)
            return;
        // Nothing to read from: a program asking for input must not hang on it.
        // Every descriptor above the standard three stays with us.
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        ok = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0
            && posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0
            // The calling thread's blocked and ignored signals are ours, not the child's.
            && posix_spawnattr_setsigmask(&attr, &none) == 0
            && posix_spawnattr_setsigdefault(&attr, &all) == 0
            // A session of its own: no controlling terminal to ask on (a full
            // disk makes gbak wait for an answer there), and a process group
            // that can be stopped as a whole.
            && posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF
                                                   | POSIX_SPAWN_SETSID) == 0;
    }
    ~SpawnSetup()
    {
        if (haveAttr)
            posix_spawnattr_destroy(&attr);
        if (haveActions)
            posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup &) = delete;
    SpawnSetup &operator=(const SpawnSetup &) = delete;
};

// The programs started here that have not yet been reaped, each the leader
// of its own process group. A pid stays listed until its process has ended,
// and an ended process is reaped only after it left the list, so a signal
// sent under the lock never reaches a group whose number was reused.
struct Spustene final
{
    std::mutex zamek;
    std::set<pid_t> pidy;
    // Set under the lock when the stop begins: from then on nothing starts,
    // so the stop finds every program that was started.
    bool zastaveno = false;
};

// A worker whose window was closed may still wait for its program while the
// process exits, and takes the program off the list when it ends: the list
// lives as long as the process and is never destroyed.
Spustene &spustene()
{
    static Spustene *const seznam = new Spustene;
    return *seznam;
}

bool nejakySpusteny()
{
    Spustene &s = spustene();
    const std::lock_guard<std::mutex> lock(s.zamek);
    return !s.pidy.empty();
}

void posliSkupinam(int signal)
{
    Spustene &s = spustene();
    const std::lock_guard<std::mutex> lock(s.zamek);
    s.zastaveno = true;
    for (const pid_t pid : s.pidy)
        ::kill(-pid, signal);
}

bool pockejNaKonec(std::chrono::steady_clock::time_point konec)
{
    while (nejakySpusteny()) {
        if (std::chrono::steady_clock::now() >= konec)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Waits until `pid` has ended without reaping it, then takes it off the list.
void pockejAOdhlas(pid_t pid)
{
    siginfo_t info;
    while (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) == -1 && errno == EINTR) {
    }
    Spustene &s = spustene();
    const std::lock_guard<std::mutex> lock(s.zamek);
    s.pidy.erase(pid);
}

} // namespace

ProcessOutcome SpustACekej(const QString &program, const QStringList &arguments,
                           quint16 viditelnost,
                           const QMap<QString, QString> &extraEnvironment)
{
    // A POSIX process has no first window to show or hide.
    Q_UNUSED(viditelnost);

    ProcessOutcome outcome;
    const QByteArray path = QFile::encodeName(program);
    if (path.isEmpty() || path.contains('\0'))
        return outcome;

    CStringList argv;
    argv.add(path);
    for (const QString &a : arguments) {
        QByteArray arg = a.toLocal8Bit();
        if (arg.contains('\0'))
            return outcome;
        argv.add(std::move(arg));
    }

    CStringList envp;
    if (!buildEnvironment(extraEnvironment, envp))
        return outcome;

    SpawnSetup setup;
    if (!setup.ok)
        return outcome;

    pid_t pid = 0;
    {
        Spustene &s = spustene();
        const std::lock_guard<std::mutex> lock(s.zamek);
        if (s.zastaveno)
            return outcome;
        if (posix_spawnp(&pid, path.constData(), &setup.actions, &setup.attr, argv.pointers(),
                         envp.pointers()) != 0)
            return outcome;
        s.pidy.insert(pid);
    }
    pockejAOdhlas(pid);

    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited == -1 && errno == EINTR);

    if (waited == -1) {
        // Someone else reaped it (SIGCHLD ignored, say): it has ended, how is unknown.
        outcome.kind = ProcessOutcome::Kind::Exited;
        outcome.exitCode = -1;
    } else if (WIFSIGNALED(status)) {
        outcome.kind = ProcessOutcome::Kind::Signalled;
        outcome.exitCode = WTERMSIG(status);
    } else {
        outcome.kind = ProcessOutcome::Kind::Exited;
        outcome.exitCode = WEXITSTATUS(status);
    }
    return outcome;
}

void ZastavSpustene(int lhutaMs, const std::function<void()> &mezitim)
{
    const auto ted = std::chrono::steady_clock::now();
    posliSkupinam(SIGTERM);
    if (mezitim)
        mezitim();
    if (pockejNaKonec(ted + std::chrono::milliseconds(lhutaMs)))
        return;
    posliSkupinam(SIGKILL);
    pockejNaKonec(std::chrono::steady_clock::now() + std::chrono::milliseconds(1000));
}

QString composeCommandLine(const QString &program, const QStringList &arguments)
{
    const auto shown = [](const QString &s) {
        const bool quote = s.isEmpty() || s.contains(u' ') || s.contains(u'\t') || s.contains(u'"');
        if (!quote)
            return s;
        QString q = s;
        q.replace(u'"', QStringLiteral("\\\""));
        return u'"' + q + u'"';
    };
    QStringList parts;
    parts.reserve(arguments.size() + 1);
    parts << shown(program);
    for (const QString &a : arguments)
        parts << shown(a);
    return parts.join(u' ');
}
