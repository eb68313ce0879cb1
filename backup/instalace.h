#pragma once

#include <QString>

class IniFile;

// What the installation's data/Frin.set says, read by position.
struct InstalaceNastaveni
{
    QString uzivjmeno;
    QString heslo;
    QString server;
    QString cestaSer;
    QString mapaser;
    QString tcpport;
};

// Section "IB" entries 1-6, "TCP" entry 1 (prefix), "FIREBIRD" entry 1
// (password). Only key names count; missing entries stay empty.
InstalaceNastaveni ctiInstalaci(const IniFile &frin);

struct PohledySlozky
{
    QString GlLogCestaExe;
    QString GlFyzCestaExe;
};

// Both views are the executable's folder unless a server is named;
// then they are the trimmed entries 4 and 5, taken as they stand.
PohledySlozky zvolPohledy(const InstalaceNastaveni &nastaveni, const QString &exeDir);

// prefix + server's view of the program folder + data/base/frin.gdb,
// joined without adding or removing anything between the pieces.
QString jmenoHlavniDatabaze(const QString &tcpport, const QString &GlLogCestaExe);

// The program folder as this machine sees it, less its last character
// (normally the trailing separator).
QString vychoziCil(const QString &GlFyzCestaExe);
