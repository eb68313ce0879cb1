#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QThread>

#include "dialogs/spustacekej.h"

class TFrVlZaloha;

// Runs the backup tool for one progress window and waits for it. It never
// touches a window from its own thread: the end of the tool travels to its
// own window through a queued connection, which Qt drops, with any call
// already on its way, once that window has been freed. It is owned by nobody
// and deletes itself once it has ended; one still waiting when the program
// ends is abandoned with its tool.
class TVypocetVlakno final : public QThread
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TVypocetVlakno)
public:
    // Starts a worker for `okno`; the caller keeps no reference.
    static void spust(TFrVlZaloha *okno, const QString &program, const QStringList &argumenty,
                      const QMap<QString, QString> &prostredi);

signals:
    // Emitted on the worker's own thread once the tool has ended.
    void nastrojSkoncil(const ProcessOutcome &vysledek);

protected:
    void run() override;

private:
    TVypocetVlakno(const QString &program, const QStringList &argumenty,
                   const QMap<QString, QString> &prostredi);

    const QString m_program;
    const QStringList m_argumenty;
    const QMap<QString, QString> m_prostredi;
};
