/*
 * Sets an existing archive aside as archiv + ".puvodni", then deletes that copy (zahod) or puts it
 * back over whatever now stands under the archive's name (vrat); the destructor calls vrat unless
 * either ran.
 */
#include "backup/puvodniarchiv.h"

#include <QFile>
#include <QFileInfo>

PuvodniArchiv::PuvodniArchiv(const QString &archiv)
    : m_archiv(archiv)
{
    if (!QFileInfo(archiv).isFile())
        return;
    // The suffix matches none of the names the old-archive cleanup deletes.
    const QString odlozeny = archiv + QStringLiteral(".puvodni");
    // QFile::rename will not overwrite an existing target, so an earlier set-aside file goes
    // first.
    QFile::remove(odlozeny);
    if (QFile::rename(archiv, odlozeny))
        m_odlozeny = odlozeny;
}

PuvodniArchiv::~PuvodniArchiv()
{
    if (!m_vyrizeno)
        vrat();
}

void PuvodniArchiv::zahod()
{
    m_vyrizeno = true;
    if (!m_odlozeny.isEmpty())
        QFile::remove(m_odlozeny);
}

void PuvodniArchiv::vrat()
{
    m_vyrizeno = true;
    if (QFileInfo(m_archiv).isFile())
        QFile::remove(m_archiv);
    if (!m_odlozeny.isEmpty())
        QFile::rename(m_odlozeny, m_archiv);
}
