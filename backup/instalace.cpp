/*
 * Reads the installation's settings file and derives from it the folder views, the main database
 * name and the default backup target.
 */
#include "backup/instalace.h"

#include <QDir>
#include <QStringList>

#include "components/trim.h"
#include "components/inifile.h"

InstalaceNastaveni ctiInstalaci(const IniFile &frin)
{
    InstalaceNastaveni n;
    const QStringList ib = frin.readSection(QStringLiteral("IB"));
    // The first six IB entries fill these fields in this order; any extra entries are ignored.
    QString *const poradi[] = {&n.uzivjmeno, &n.heslo, &n.server,
                               &n.cestaSer, &n.mapaser, &n.tcpport};
    for (qsizetype i = 0; i < ib.size() && i < qsizetype(std::size(poradi)); ++i)
        *poradi[i] = ib.at(i);

    // A TCP or FIREBIRD entry, when present, replaces what IB gave for the prefix or the password.
    const QStringList tcp = frin.readSection(QStringLiteral("TCP"));
    if (!tcp.isEmpty())
        n.tcpport = tcp.first();
    const QStringList firebird = frin.readSection(QStringLiteral("FIREBIRD"));
    if (!firebird.isEmpty())
        n.heslo = firebird.first();
    return n;
}

PohledySlozky zvolPohledy(const InstalaceNastaveni &nastaveni, const QString &exeDir)
{
    if (trimControls(nastaveni.server).isEmpty())
        return {exeDir, exeDir};
    return {trimControls(nastaveni.cestaSer), trimControls(nastaveni.mapaser)};
}

QString jmenoHlavniDatabaze(const QString &tcpport, const QString &GlLogCestaExe)
{
    const QChar sep = QDir::separator();
    return tcpport + GlLogCestaExe + QStringLiteral("data") + sep + QStringLiteral("base")
           + sep + QStringLiteral("frin.gdb");
}

QString vychoziCil(const QString &GlFyzCestaExe)
{
    // With an empty input the count is -1, and QString::left returns the whole string, here empty.
    return GlFyzCestaExe.left(GlFyzCestaExe.size() - 1);
}
