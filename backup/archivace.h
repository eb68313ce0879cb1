#pragma once

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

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
// "FRIN.GDB" (then "KELPO.GDB"), upper-cased. Both '\' and '/' separate.
// `co` receives the base name and `cil` base name + ".gbk"; `cil` stays
// empty when the path names neither file.
struct NazevArchivu
{
    QString co;
    QString cil;
};
NazevArchivu odvodNazevArchivu(const QString &cesta);

// A base name that keeps the archive inside the dated folder.
bool bezpecnyZaklad(const QString &co);

// The backup tool's command as it is run: program and argument list, the
// password only in the tool's environment.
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
                          const QString &KamSoub);

// The tool's file name on this platform.
QString nazevNastroje();
