#include "backup/archivace.h"

#include <QDir>

#include "backup/spravnyden.h"
#include "components/trim.h"
#include "dialogs/spustacekej.h"

namespace {

bool jeOddelovac(QChar c)
{
    return c == u'\\' || c == u'/';
}

qsizetype prvniOddelovac(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (jeOddelovac(text.at(i)))
            return i;
    }
    return -1;
}

} // namespace

QString nazevDatovaneSlozky(const QDate &dnes)
{
    const QString den = SpravnyDen(dnes.toString(QStringLiteral("d.M.yyyy")), dnes);
    return den.mid(6, 4) + den.mid(3, 2) + den.mid(0, 2);
}

QString datovanaSlozka(const QString &kamDir, const QString &dn)
{
    QString cil = kamDir;
    if (cil.endsWith(QDir::separator()))
        cil.chop(1);
    return trimControls(cil) + QDir::separator() + trimControls(dn);
}

QString zdrojovaCesta(const QString &co, const QString &GlLogCestaExe)
{
    if (co.contains(u':'))
        return co;
#ifndef Q_OS_WIN
    if (co.startsWith(u'/'))
        return co;
#endif
    return GlLogCestaExe + co;
}

QString velkaAscii(const QString &text)
{
    QString velka = text;
    for (QChar &c : velka) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return velka;
}

NazevArchivu odvodNazevArchivu(const QString &cesta)
{
    NazevArchivu n{velkaAscii(cesta), QString()};
    for (const QLatin1String soubor : {QLatin1String("FRIN.GDB"), QLatin1String("KELPO.GDB")}) {
        const qsizetype p = n.co.indexOf(soubor) + 1;
        if (p == 0)
            continue;
        // The text before the match less its last character, normally the
        // separator in front of the file name.
        n.co = n.co.left(qMax<qsizetype>(0, p - 2));
        for (int krok = 0; krok < 20; ++krok) {
            const qsizetype i = prvniOddelovac(n.co);
            if (i < 0)
                break;
            n.co = n.co.mid(i + 1);
        }
        n.cil = n.co + QStringLiteral(".gbk");
    }
    return n;
}

bool bezpecnyZaklad(const QString &co)
{
    return !co.isEmpty() && co != QLatin1String(".") && co != QLatin1String("..")
           && prvniOddelovac(co) < 0;
}

QString nazevNastroje()
{
#ifdef Q_OS_WIN
    return QStringLiteral("gbak.exe");
#else
    return QStringLiteral("gbak");
#endif
}

PrikazZalohy sestavPrikaz(const QString &GlFyzCestaExe, const QString &uzivjmeno,
                          const QString &heslo, const QString &zdrojcesta,
                          const QString &KamSoub)
{
    PrikazZalohy p;
    p.program = GlFyzCestaExe + nazevNastroje();
    p.argumenty = {QStringLiteral("-b"), QStringLiteral("-user"), uzivjmeno, zdrojcesta, KamSoub};
    p.prostredi.insert(QStringLiteral("ISC_PASSWORD"), heslo);
    p.prikaz = composeCommandLine(p.argumenty.first(), p.argumenty.mid(1));
    p.exesparametrem = composeCommandLine(p.program, p.argumenty);
    return p;
}
