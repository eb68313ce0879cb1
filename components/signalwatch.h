#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into terminationRequested() on the
// application's thread. The handler only writes the signal's number into a
// pipe; the pipe's notifier emits, so the signal arrives in whichever event
// loop runs, nested modal ones included.
//
// Firebird's client puts its own SIGTERM and SIGINT handlers in place once,
// at its first attach, and keeps them: the program lets it do so inside
// installAtStart(), before ours go in; elsewhere call install() after that
// attach.
//
// The program calls installAtStart() first thing in main(): a signal that
// comes before the watch exists waits in the pipe, and one that the program
// was started with ignored stays ignored for its whole life.
class SignalWatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SignalWatch)
public:
    // Created on first use, on the application object's thread, as its child.
    static SignalWatch *instance();

    // Puts our handler in place of whatever handles the three signals now.
    // A signal that is ignored stays ignored: nohup and shells ignore
    // SIGHUP and SIGINT on purpose. One the program was started with ignored
    // is ignored again, whatever a library has put in its place since.
    void install();

    // Before the application object and before any other thread: remembers
    // which signals the program was started with ignored and blocks them in
    // this thread, so in every thread started later (no library's handler
    // can take them, not even for a moment); the others go to the pipe from
    // here on. It also ignores SIGXFSZ for the program itself: a write past
    // the file size limit fails with its reason instead of ending it.
    //
    // `knihovny` runs first, with the three signals blocked: a library that
    // puts handlers of its own in place there, once for good, gives way to
    // ours, and a signal sent meanwhile waits for ours.
    static void installAtStart(const std::function<void()> &knihovny = {});

    // The first of the three signals that our handler has caught, 0 while
    // none has. Known from the moment the signal arrives, before any event
    // loop has read it: work that runs without one asks before it starts
    // something that a stop must prevent.
    static int stopBegun();

signals:
    void terminationRequested(int signo);

private:
    explicit SignalWatch(QObject *parent);
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};
