#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// What became of a started program.
struct ProcessOutcome {
    enum class Kind { NotStarted, Exited, Signalled };
    Kind kind = Kind::NotStarted;
    int exitCode = -1;          // exit status, or signal number when Signalled
    bool succeeded() const { return kind == Kind::Exited && exitCode == 0; }
};

// Runs `program` with `arguments` (no shell, each argument passed as it is)
// and blocks the calling thread until that process has ended; processes it
// starts in turn are not waited for. Returns at once with NotStarted when the
// program cannot be started, or once ZastavSpustene has begun. May be called
// from any thread; needs no event loop.
//
// The child gets the caller's environment with `extraEnvironment` added
// (replacing variables of the same name), the caller's current directory,
// standard input from /dev/null, the caller's standard output and error, and
// no other descriptor. It runs in a session of its own, so it has no
// controlling terminal, and leads its own process group.
//
// `viditelnost` is the show-window state of the child's first window
// (0 = hidden). On POSIX a program started this way has no window to show or
// hide, so it changes nothing there.
ProcessOutcome SpustACekej(const QString &program, const QStringList &arguments,
                           quint16 viditelnost,
                           const QMap<QString, QString> &extraEnvironment = {});

// Stops every program that SpustACekej started and that still runs, with
// whatever it started in turn: each process group gets SIGTERM, and SIGKILL
// when it has not ended within `lhutaMs`. `mezitim`, when given, runs right
// after SIGTERM has gone out, so that what else must end shares the same
// grace period. Returns once they have ended (the waiting callers then
// return too), or about a second after SIGKILL.
// It is for the program's end: from the moment it begins, SpustACekej starts
// nothing more and returns NotStarted, so no program can slip past the stop.
void ZastavSpustene(int lhutaMs, const std::function<void()> &mezitim = {});

// For display only: the program and arguments joined with blanks, arguments that
// hold blanks or quotes put in double quotes. Never used to start anything.
QString composeCommandLine(const QString &program, const QStringList &arguments);
