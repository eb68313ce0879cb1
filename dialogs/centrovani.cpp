/*
 * Centres message lines by padding each with blanks to the widest line.
 */
#include "dialogs/centrovani.h"

#include "components/trim.h"

#include <climits>

QString Centruj(const QString &S, int Sirka)
{
    const QString t = trimControls(S);
    // Integer halving floors: width 10 and a 5-character text give d = 2, so the result has 9
    // characters; a narrower width leaves the text unpadded.
    const qsizetype d = (qsizetype(Sirka) - t.size()) / 2;
    if (d <= 0)
        return t;
    const QString pad(d, u' ');
    return pad + t + pad;
}

QString Rozradkuj(const QStringList &rad)
{
    qsizetype maxsir = 0;
    for (const QString &line : rad)
        maxsir = qMax(maxsir, line.size());

    QString text;
    for (qsizetype i = 0; i < rad.size(); ++i) {
        if (i > 0)
            text += QStringLiteral("\r\n");
        text += Centruj(rad[i], int(qMin<qsizetype>(maxsir, INT_MAX)));
    }
    return text;
}
