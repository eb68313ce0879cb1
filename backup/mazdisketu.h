#pragma once

#include <QString>
#include <QStringList>

// Older archives of one company in the dated folder: ".rar", ".r00"-".r09",
// ".arj", ".a00"-".a09" and ".gbk", tried in that order.

// The 23 archive paths the cleanup tries, in table order: trimmed dated folder,
// the native separator, base name + extension. None when the trimmed folder is
// empty (the paths would land at the root) or `co` is no safe base name
// (bezpecnyZaklad).
QStringList cestyKeSmazani(const QString &kamDir, const QString &co);

// Run once the new archive is in place: tries each deletion but the last
// (the archive itself, base name + ".gbk", which the new one has replaced)
// once, silently passing over failures; returns that last file name, which
// the caller stores in `cil`. Only files are removed: a folder of one of
// these names stays.
QString smazStareArchivy(const QString &kamDir, const QString &co);
