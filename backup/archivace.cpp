#include "backup/archivace.h"

#include <QDir>
#include <QSet>

#include <clocale>
#include <langinfo.h>

#include "backup/spravnyden.h"
#include "components/trim.h"
#include "dialogs/spustacekej.h"

namespace {

bool jeOddelovac(QChar c)
{
    return c == u'\\' || c == u'/';
}

qsizetype posledniOddelovac(const QString &text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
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
        // separator in front of the file name; then its last folder's name,
        // however deep it lies.
        n.co = n.co.left(qMax<qsizetype>(0, p - 2));
        n.co = n.co.mid(posledniOddelovac(n.co) + 1);
        n.cil = n.co + QStringLiteral(".gbk");
    }
    return n;
}

QList<NazevArchivu> nazvyArchivu(const QList<FirmaRadek> &firmy)
{
    QList<NazevArchivu> nazvy;
    nazvy.reserve(firmy.size());
    QSet<QString> vlastni;
    for (const FirmaRadek &firma : firmy) {
        nazvy.append(odvodNazevArchivu(firma[1]));
        if (!nazvy.back().cil.isEmpty())
            vlastni.insert(nazvy.back().co);
    }
    // The first company of a name keeps it; a later one takes its number,
    // and again while that is some other company's name too.
    QSet<QString> dane;
    for (qsizetype i = 0; i < nazvy.size(); ++i) {
        NazevArchivu &n = nazvy[i];
        if (n.cil.isEmpty() || !bezpecnyZaklad(n.co))
            continue;
        if (dane.contains(n.co)) {
            do
                n.co += u'_' + firmy.at(i)[2];
            while (dane.contains(n.co) || vlastni.contains(n.co));
            n.cil = n.co + QStringLiteral(".gbk");
        }
        dane.insert(n.co);
    }
    return nazvy;
}

bool bezpecnyZaklad(const QString &co)
{
    return !co.isEmpty() && co != QLatin1String(".") && co != QLatin1String("..")
           && posledniOddelovac(co) < 0;
}

bool cestaPrilisDlouha(const QString &cesta)
{
    return cesta.toUtf8().size() > 255;
}

bool utf8Prostredi(const QByteArray &lcAll, const QByteArray &lcCtype, const QByteArray &lang)
{
    QByteArray jmeno = !lcAll.isEmpty() ? lcAll : !lcCtype.isEmpty() ? lcCtype : lang;
    if (jmeno.isEmpty())
        jmeno = "C";
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, jmeno.constData(), locale_t(0));
    if (locale == locale_t(0))
        return false;  // not installed: a program falls back to "C"
    const bool utf8 = qstrcmp(::nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
    ::freelocale(locale);
    return utf8;
}

bool utf8Prostredi()
{
    // The program never changes its environment: one look serves every run.
    static const bool utf8 = utf8Prostredi(qgetenv("LC_ALL"), qgetenv("LC_CTYPE"), qgetenv("LANG"));
    return utf8;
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
                          const QString &KamSoub, bool utf8)
{
    PrikazZalohy p;
    p.program = GlFyzCestaExe + nazevNastroje();
    p.argumenty = {QStringLiteral("-b"), QStringLiteral("-user"), uzivjmeno, zdrojcesta, KamSoub};
    p.prostredi.insert(QStringLiteral("ISC_PASSWORD"), heslo);
    // File names go to the tool as UTF-8; under another codeset gbak cannot
    // read a name such as "Zálohy".
    if (!utf8)
        p.prostredi.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.prikaz = composeCommandLine(p.argumenty.first(), p.argumenty.mid(1));
    p.exesparametrem = composeCommandLine(p.program, p.argumenty);
    return p;
}
