#include "components/signalwatch.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int watched[] = {SIGTERM, SIGINT, SIGHUP};

// One pipe for the whole process: the handler can run at any time, even
// after the application object is gone.
int g_readEnd = -1;
int g_writeEnd = -1;

// The first signal caught; written in the handler, so it must be lock-free.
std::atomic<int> g_first{0};
static_assert(std::atomic<int>::is_always_lock_free);

// The signals the program was started with ignored, by installAtStart().
sigset_t g_ignoredAtStart;
bool g_startSeen = false;

bool openPipe()
{
    static const bool open = [] {
        int ends[2];
        if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0)
            return false;
        g_readEnd = ends[0];
        g_writeEnd = ends[1];
        return true;
    }();
    return open;
}

void onSignal(int signo)
{
    const int saved = errno;
    int none = 0;
    g_first.compare_exchange_strong(none, signo);
    const unsigned char number = static_cast<unsigned char>(signo);
    // A full pipe already holds unread numbers; losing this one loses nothing.
    [[maybe_unused]] const ssize_t written = write(g_writeEnd, &number, 1);
    errno = saved;
}

bool isIgnored(int signo)
{
    struct sigaction current = {};
    return sigaction(signo, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO)
           && current.sa_handler == SIG_IGN;
}

bool ignoredAtStart(int signo)
{
    return g_startSeen && sigismember(&g_ignoredAtStart, signo) == 1;
}

void installHandlers(bool havePipe)
{
    struct sigaction handled = {};
    // Without a pipe nothing could pass a signal on: the default action at
    // least ends the program, where a library's handler might not.
    handled.sa_handler = havePipe ? onSignal : SIG_DFL;
    sigemptyset(&handled.sa_mask);
    handled.sa_flags = SA_RESTART;
    struct sigaction ignored = {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    for (const int signo : watched) {
        if (ignoredAtStart(signo))
            sigaction(signo, &ignored, nullptr);
        else if (!isIgnored(signo))
            sigaction(signo, &handled, nullptr);
    }
}

} // namespace

void SignalWatch::installAtStart(const std::function<void()> &knihovny)
{
    if (g_startSeen)
        return;
    sigset_t all;
    sigemptyset(&all);
    sigemptyset(&g_ignoredAtStart);
    for (const int signo : watched) {
        sigaddset(&all, signo);
        if (isIgnored(signo))
            sigaddset(&g_ignoredAtStart, signo);
    }
    g_startSeen = true;
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &all, &before);
    if (knihovny)
        knihovny();
    installHandlers(openPipe());
    // A signal that came meanwhile reaches our handler now; the ignored
    // ones stay blocked.
    sigorset(&before, &before, &g_ignoredAtStart);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    // A write past the file size limit then fails with its reason (EFBIG),
    // which the writer reports, instead of killing the program mid-write.
    std::signal(SIGXFSZ, SIG_IGN);
}

int SignalWatch::stopBegun()
{
    return g_first.load();
}

SignalWatch *SignalWatch::instance()
{
    static QPointer<SignalWatch> watch;
    if (!watch) {
        QCoreApplication *app = QCoreApplication::instance();
        Q_ASSERT_X(app, "SignalWatch::instance", "needs a QCoreApplication");
        Q_ASSERT_X(QThread::currentThread() == app->thread(), "SignalWatch::instance",
                   "first call on the application's thread");
        watch = new SignalWatch(app);
    }
    return watch;
}

SignalWatch::SignalWatch(QObject *parent)
    : QObject(parent)
{
    if (!openPipe()) {
        qWarning("SignalWatch: cannot open a pipe; signals keep their default action");
        return;
    }
    m_notifier = new QSocketNotifier(g_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalWatch::readPipe);
}

void SignalWatch::install()
{
    installHandlers(m_notifier != nullptr);
}

void SignalWatch::readPipe()
{
    // Everything is read before anything is emitted: a receiver may open a
    // nested event loop, and this notifier must not fire into a half-read pipe.
    QList<int> numbers;
    unsigned char buffer[16];
    for (;;) {
        const ssize_t got = read(g_readEnd, buffer, sizeof buffer);
        if (got > 0) {
            for (ssize_t i = 0; i < got; ++i)
                numbers.append(buffer[i]);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    for (const int signo : std::as_const(numbers))
        emit terminationRequested(signo);
}
