#include "backup/mazdisketu.h"

#include <QDir>
#include <QFile>

#include "backup/archivace.h"
#include "components/trim.h"

#include <array>

namespace {

constexpr std::array<const char *, 23> pripony = {
    ".rar", ".r00", ".r01", ".r02", ".r03", ".r04", ".r05", ".r06",
    ".r07", ".r08", ".r09", ".arj", ".a00", ".a01", ".a02", ".a03",
    ".a04", ".a05", ".a06", ".a07", ".a08", ".a09", ".gbk",
};

} // namespace

QStringList cestyKeSmazani(const QString &kamDir, const QString &co)
{
    const QString slozka = trimControls(kamDir);
    if (slozka.isEmpty() || !bezpecnyZaklad(co))
        return {};
    const QString zaklad = slozka + QDir::separator() + co;
    QStringList cesty;
    cesty.reserve(qsizetype(pripony.size()));
    for (const char *pripona : pripony)
        cesty.append(zaklad + QLatin1String(pripona));
    return cesty;
}

QString smazStareArchivy(const QString &kamDir, const QString &co)
{
    // A failed deletion (no such file, a folder, no permission) is passed over.
    // The last name is the archive itself, which the new archive replaces in
    // one step instead.
    QStringList cesty = cestyKeSmazani(kamDir, co);
    if (!cesty.isEmpty())
        cesty.removeLast();
    for (const QString &kkaa : std::as_const(cesty))
        QFile::remove(kkaa);
    return co + QLatin1String(pripony.back());
}
