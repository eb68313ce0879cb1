#include "backup/novyarchiv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QLatin1String pripona(".tmp");

bool prejmenujPres(const QString &z, const QString &na)
{
    // Unlike QFile::rename, replaces an existing file in one step.
    return std::rename(QFile::encodeName(z).constData(), QFile::encodeName(na).constData()) == 0;
}

bool zapisNaDisk(const QString &soubor)
{
    const int fd = ::open(QFile::encodeName(soubor).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

QString docasnyNazev(const QString &archiv)
{
    return archiv + u'.'
           + QString::number(QRandomGenerator::global()->generate64(), 36) + pripona;
}

bool jeDocasnyNazev(const QString &soubor, const QString &archiv)
{
    const QString zacatek = archiv + u'.';
    return soubor.size() > zacatek.size() + pripona.size() && soubor.startsWith(zacatek)
           && soubor.endsWith(pripona);
}

void uklidPozustatky(const QString &archiv)
{
    const QFileInfo info(archiv);
    const QDir slozka = info.absoluteDir();
    for (const QString &jmeno : slozka.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (jeDocasnyNazev(jmeno, info.fileName()))
            QFile::remove(slozka.filePath(jmeno));
    }
    // The set-aside file is the archive as it was before an interrupted run;
    // what stands under the archive's name beside it may be half-written.
    const QString odlozeny = archiv + QStringLiteral(".puvodni");
    if (QFileInfo(odlozeny).isFile())
        prejmenujPres(odlozeny, archiv);
}

bool dokonciArchiv(const QString &docasny, const QString &archiv)
{
    const QFileInfo info(docasny);
    if (!info.isFile() || info.size() == 0)
        return false;
    return zapisNaDisk(docasny) && prejmenujPres(docasny, archiv);
}
