#pragma once

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include "backup/firmy.h"

// Plain steps of the backup run: the dated folder, the archive's name and
// the backup tool's command. Nothing here touches a window or the disk.

// Today's folder name, year month day as eight digits, through the date
// normaliser fed with the date written day-first ("d.M.yyyy"), whatever
// the locale's short date format is.
QString nazevDatovaneSlozky(const QDate &dnes);

// The target less one trailing separator, trimmed, + separator + the
// trimmed date folder name.
QString datovanaSlozka(const QString &kamDir, const QString &dn);

// The company's database path as the tool gets it: unchanged when it holds
// a colon (or on POSIX starts with '/'), else joined to the program folder
// as the server sees it.
QString zdrojovaCesta(const QString &co, const QString &GlLogCestaExe);

// Upper-cases the ASCII letters a to z only.
QString velkaAscii(const QString &text);

// The archive's base name from the company's path: the last folder before
// "FRIN.GDB" (then "KELPO.GDB"), however deep, upper-cased. Both '\' and '/'
// separate.
// `co` receives the base name and `cil` base name + ".gbk"; `cil` stays
// empty when the path names neither file.
struct NazevArchivu
{
    QString co;
    QString cil;
};
NazevArchivu odvodNazevArchivu(const QString &cesta);

// The archive names of the whole company list, row by row. Where companies'
// base names are equal, the first in the list keeps it and every later one
// gets "<BASE>_<CISLO>", so no archive overwrites another's. The names do not
// depend on which companies are ticked.
QList<NazevArchivu> nazvyArchivu(const QList<FirmaRadek> &firmy);

// A base name that keeps the archive inside the dated folder.
bool bezpecnyZaklad(const QString &co);

// gbak records only 255 bytes of a database's name; an archive made from a
// longer path does not restore.
bool cestaPrilisDlouha(const QString &cesta);

// Whether a program started with this environment reads text as UTF-8:
// LC_ALL, else LC_CTYPE, else LANG, else "C" decides. The second form reads
// the program's own environment, once.
bool utf8Prostredi(const QByteArray &lcAll, const QByteArray &lcCtype, const QByteArray &lang);
bool utf8Prostredi();

// The backup tool's command as it is run: program and argument list, the
// password only in the tool's environment, and LC_ALL=C.UTF-8 there unless
// the environment is UTF-8 already (`utf8`).
struct PrikazZalohy
{
    QString program;                  // umisteni
    QStringList argumenty;
    QMap<QString, QString> prostredi;  // ISC_PASSWORD
    QString prikaz;                   // the arguments as shown
    QString exesparametrem;           // the whole command as shown
};
PrikazZalohy sestavPrikaz(const QString &GlFyzCestaExe, const QString &uzivjmeno,
                          const QString &heslo, const QString &zdrojcesta,
                          const QString &KamSoub, bool utf8);

// The tool's file name on this platform.
QString nazevNastroje();
