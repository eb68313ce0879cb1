/*
 * Starts a self-deleting worker thread that runs SpustACekej with the stored program, arguments
 * and environment, and hands the outcome to the window's nastrojSkoncil on the window's own
 * thread.
 */
#include "backup/tvypocetvlakno.h"

#include "backup/frvlzaloha.h"

TVypocetVlakno::TVypocetVlakno(const QString &program, const QStringList &argumenty,
                               const QMap<QString, QString> &prostredi)
    : m_program(program), m_argumenty(argumenty), m_prostredi(prostredi)
{
}

void TVypocetVlakno::spust(TFrVlZaloha *okno, const QString &program,
                           const QStringList &argumenty, const QMap<QString, QString> &prostredi)
{
    auto *vlakno = new TVypocetVlakno(program, argumenty, prostredi);
    // Made here, on the user-interface thread, before the tool can end.
    connect(vlakno, &TVypocetVlakno::nastrojSkoncil, okno, &TFrVlZaloha::nastrojSkoncil,
            Qt::QueuedConnection);
    // The object lives until run returns and the thread has ended; the event loop then frees it.
    connect(vlakno, &QThread::finished, vlakno, &QObject::deleteLater);
    vlakno->start();
}

void TVypocetVlakno::run()
{
    emit nastrojSkoncil(SpustACekej(m_program, m_argumenty, 0, m_prostredi));
}
