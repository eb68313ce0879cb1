#include "backup/spravnyden.h"

#include <QDate>

#include "components/trim.h"

#include <optional>

namespace {

// Characters at or below U+0020 are dropped by trimming; only the count is
// used, positions always count in the untrimmed text.
int trimmedLength(const QString &s)
{
    return int(trimControls(s).size());
}

// A year written with n digits (1 to 4) is read in the 2000s: "5" as 2005,
// "25" as 2025, "125" as 2125.
QString rokZCislic(int n, const QString &cislice)
{
    return QStringLiteral("2000").left(4 - n) + cislice;
}

// `count` characters from 1-based position `from`, as far as they exist.
QString copy(const QString &s, int from, int count)
{
    if (from < 1 || count <= 0 || from > s.size())
        return {};
    return s.mid(from - 1, count);
}

// Characters `from` to `to` (1-based, inclusive), as far as they exist.
QString chars(const QString &s, int from, int to)
{
    return copy(s, from, to - from + 1);
}

// A sum of first positions, not a count: "9,12.2025" gives 2 + 5.
int separatorSum(const QString &s)
{
    return int(s.indexOf(QLatin1Char('.')) + 1) + int(s.indexOf(QLatin1Char(',')) + 1);
}

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (base == 16 && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (base == 16 && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The classic integer conversion: leading blanks, an optional sign, then
// decimal digits or hexadecimal ones after "$", "x", "X", "0x" or "0X",
// running to the end of the text. Anything else (a trailing blank included)
// fails, as does a text without a digit or a value beyond 32 bits.
std::optional<int> toInteger(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && (text.at(i) == QLatin1Char('$') || text.at(i) == QLatin1Char('x')
                  || text.at(i) == QLatin1Char('X'))) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text.at(i) == QLatin1Char('0')
               && (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i == n)
        return std::nullopt;
    const qint64 limit = negative ? qint64(1) << 31 : (qint64(1) << 31) - 1;
    qint64 value = 0;
    for (; i < n; ++i) {
        const int d = digitValue(text.at(i), base);
        if (d < 0)
            return std::nullopt;
        value = value * base + d;
        if (value > limit)
            return std::nullopt;
    }
    return int(negative ? -value : value);
}

int readField(const QString &text, int fallBack)
{
    return toInteger(text).value_or(fallBack);
}

QString twoDigits(int value)
{
    return value < 10 ? QLatin1Char('0') + QString::number(value) : QString::number(value);
}

} // namespace

QString SpravnyDen(const QString &TamDen, const QDate &dnes)
{
    const int dnesDen = dnes.day();
    const int dnesMesic = dnes.month();
    const int dnesRok = dnes.year();

    // 0 means "not given": the fill below takes it from today.
    int iden = 0;
    int imes = 0;
    int irok = 0;

    if (TamDen.isEmpty())
        return {};

    // A date-time whose date is the zero day 30.12.1899 holds only a time;
    // what stands at 12-13 is then the hour.
    QString obd;
    if (TamDen.contains(QLatin1String("1899"))) {
        obd = chars(TamDen, 12, 13);
        if (obd.contains(QLatin1Char(':')))
            obd = obd.left(1);
    } else if (const int p = int(TamDen.indexOf(QLatin1Char(':'))) + 1; p > 0) {
        obd = copy(TamDen, 1, p - 3);
    } else {
        obd = TamDen;
    }

    for (int k = 0; k < 4; ++k) {
        const qsizetype blank = obd.indexOf(QLatin1Char(' '));
        if (blank >= 0)
            obd.remove(blank, 1);
    }

    const int delkaa = trimmedLength(obd);
    const int teccarA = separatorSum(obd);
    const QString Smesrok = copy(obd, teccarA + 1, delkaa - teccarA);

    const auto c = [&obd](int from, int to) { return chars(obd, from, to); };
    const auto r = [&Smesrok](int from, int to) { return chars(Smesrok, from, to); };
    const QString zero = QStringLiteral("0");

    // Month and year after the day of a separated date.
    const auto levelB = [&] {
        const int delkaB = trimmedLength(Smesrok);
        const int teccarB = separatorSum(Smesrok);
        const QString Srok = copy(Smesrok, teccarB + 1, delkaB - teccarB);

        // The year's characters come from fixed positions of Smesrok, while
        // their number is counted on the trimmed Srok.
        const auto levelC = [&](int s) {
            const int n = qMin(trimmedLength(Srok), 4);
            return n == 0 ? dnesRok : readField(rokZCislic(n, r(s, s + n - 1)), dnesRok);
        };

        switch (teccarB) {
        case 0:
            if (delkaB == 1)
                imes = readField(r(1, 1), dnesMesic);
            else if (delkaB >= 2)
                imes = readField(r(1, 2), dnesMesic);
            break;
        case 1:
            if (delkaB == 2)
                imes = readField(r(2, 2), dnesMesic);
            else if (delkaB >= 3)
                imes = readField(r(2, 3), dnesMesic);
            break;
        case 2:
            imes = readField(r(1, 1), dnesMesic);
            irok = levelC(3);
            break;
        case 3:
            imes = readField(r(1, 2), dnesMesic);
            irok = levelC(4);
            break;
        default:
            break;
        }
    };

    switch (teccarA) {
    case 0: // read by position
        switch (delkaa) {
        case 1:
            iden = readField(zero + c(1, 1), 1);
            break;
        case 2:
            iden = readField(c(1, 2), 1);
            break;
        case 3:
            iden = readField(c(1, 2), 1);
            imes = readField(zero + c(3, 3), dnesMesic);
            break;
        case 4:
            // mmyy, unless the first two digits cannot be a month: then yyyy.
            iden = 1;
            imes = readField(c(1, 2), 1);
            if (imes <= 12) {
                irok = readField(QStringLiteral("20") + c(3, 4), dnesRok);
            } else {
                imes = 1;
                irok = readField(c(1, 4), dnesRok);
            }
            break;
        case 5:
        case 6:
        case 7:
        case 8:
            iden = readField(c(1, 2), 1);
            imes = readField(c(3, 4), 1);
            irok = readField(rokZCislic(delkaa - 4, c(5, delkaa)), dnesRok);
            break;
        default:
            break;
        }
        break;
    case 1: // the same, behind a leading separator
        switch (delkaa) {
        case 2:
            iden = readField(zero + c(2, 2), 1);
            break;
        case 3: {
            const int value = readField(c(2, 3), 1);
            if (value >= 13) {
                iden = value;
            } else {
                iden = 1;
                imes = 1;
            }
            break;
        }
        case 4:
            iden = readField(c(2, 3), 1);
            imes = readField(zero + c(4, 4), dnesMesic);
            break;
        case 5:
            // Unlike the plain yyyy above, the month keeps what was read here.
            iden = 1;
            imes = readField(c(2, 3), 1);
            if (imes <= 12)
                irok = readField(QStringLiteral("20") + c(4, 5), dnesRok);
            else
                irok = readField(c(2, 5), dnesRok);
            break;
        case 6:
        case 7:
        case 8:
        case 9:
            iden = readField(c(2, 3), 1);
            imes = readField(c(4, 5), 1);
            irok = readField(rokZCislic(delkaa - 5, c(6, delkaa)), dnesRok);
            break;
        default:
            break;
        }
        break;
    case 2: // one-digit day
        iden = readField(zero + c(1, 1), 1);
        levelB();
        break;
    case 3: // two-digit day, or "." and "," at 1 and 2
        iden = readField(c(1, 2), 1);
        levelB();
        break;
    default: // mixed separators or a long first part: no known shape
        break;
    }

    if (iden < 1)
        iden = dnesDen;
    if (imes < 1)
        imes = dnesMesic;
    if (irok < 1)
        irok = dnesRok;

    if (iden > 31)
        iden = 31;
    if (imes > 12)
        imes = 12;
    if (irok > 2200)
        irok = dnesRok;
    // February has no limit of its own.
    if ((imes == 4 || imes == 6 || imes == 9 || imes == 11) && iden > 30)
        iden = 30;

    return twoDigits(iden) + QLatin1Char('.') + twoDigits(imes) + QLatin1Char('.')
           + QString::number(irok);
}
