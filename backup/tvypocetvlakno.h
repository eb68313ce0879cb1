#pragma once

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>

class TFrVlZaloha;

// Runs the backup tool for one progress window and waits for it. It never
// touches a window from its own thread: the end of the tool is handed to the
// user-interface thread, and reaches its own window only while that window
// still exists. It is owned by nobody and deletes itself once it has ended;
// one still waiting when the program ends is abandoned with its tool.
class TVypocetVlakno final : public QThread
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TVypocetVlakno)
public:
    TVypocetVlakno(TFrVlZaloha *okno, const QString &program, const QStringList &argumenty,
                   const QMap<QString, QString> &prostredi);

    // Starts a worker for `okno`; the caller keeps no reference.
    static void spust(TFrVlZaloha *okno, const QString &program, const QStringList &argumenty,
                      const QMap<QString, QString> &prostredi);

protected:
    void run() override;

private:
    QPointer<TFrVlZaloha> m_okno;
    const QString m_program;
    const QStringList m_argumenty;
    const QMap<QString, QString> m_prostredi;
};
