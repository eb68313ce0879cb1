#include "backup/tvypocetvlakno.h"

#include <QCoreApplication>

#include "backup/frvlzaloha.h"
#include "dialogs/spustacekej.h"

TVypocetVlakno::TVypocetVlakno(TFrVlZaloha *okno, const QString &program,
                               const QStringList &argumenty,
                               const QMap<QString, QString> &prostredi)
    : m_okno(okno), m_program(program), m_argumenty(argumenty), m_prostredi(prostredi)
{
}

void TVypocetVlakno::spust(TFrVlZaloha *okno, const QString &program,
                           const QStringList &argumenty, const QMap<QString, QString> &prostredi)
{
    auto *vlakno = new TVypocetVlakno(okno, program, argumenty, prostredi);
    connect(vlakno, &QThread::finished, vlakno, &QObject::deleteLater);
    vlakno->start();
}

void TVypocetVlakno::run()
{
    const ProcessOutcome vysledek = SpustACekej(m_program, m_argumenty, 0, m_prostredi);
    // The pointer is only read on the user-interface thread, where the
    // window is freed; a window already gone gets nothing.
    QMetaObject::invokeMethod(
        qApp,
        [okno = m_okno, vysledek] {
            if (okno)
                okno->nastrojSkoncil(vysledek);
        },
        Qt::QueuedConnection);
}
