/*
 * Table-driven QtTest checks of SpravnyDen, which takes free-typed date text and a "today" date
 * and returns a dd.mm.y date string. normalises_data pairs each input and "today" with the exact
 * string expected, grouped by the rule a row pins down, and normalises fetches every row and
 * compares. resultPositionsHoldForEveryShape draws 20000 pseudo-random strings and checks only the
 * result's shape: dots at positions 2 and 5, day 1–31, month 1–12, and a year of 1–2200 with no
 * leading zero.
 */
#include <QDate>
#include <QTest>

#include "backup/spravnyden.h"

class TestSpravnyDen : public QObject
{
    Q_OBJECT
private slots:
    void normalises_data();
    void normalises();
    void resultPositionsHoldForEveryShape();
};

void TestSpravnyDen::normalises_data()
{
    QTest::addColumn<QDate>("dnes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Three "today" values: prosinec equals the everyday dates, so those rows expect the input
    // date; cervenec (04.07.2031) makes any field taken from today visible as 04, 07 or 2031;
    // cerven lets a June filled in from today meet the 30-day limit.
    const QDate prosinec(2025, 12, 9);
    const QDate cervenec(2031, 7, 4);
    const QDate cerven(2031, 6, 10);

    // Everyday shapes, today 9 December 2025.
    QTest::newRow("czech short date") << prosinec << "9.12.2025" << "09.12.2025";
    QTest::newRow("two-digit day") << prosinec << "09.12.2025" << "09.12.2025";
    QTest::newRow("two-digit year") << prosinec << "9.12.25" << "09.12.2025";
    QTest::newRow("blanks after dots") << prosinec << "9. 12. 2025" << "09.12.2025";
    // "12/9/2025" is not read as month/day. The result only equals 09.12.2025 because that is
    // today's date here.
    QTest::newRow("slashes: not read") << prosinec << "12/9/2025" << "09.12.2025";
    QTest::newRow("iso: not read") << prosinec << "2025-12-09" << "09.12.2025";
    QTest::newRow("comma then dot") << prosinec << "9,12.2025" << "09.12.2025";
    QTest::newRow("date and time") << prosinec << "9.12.2025 10:15:00" << "09.12.2025";
    QTest::newRow("date and one-digit hour") << prosinec << "9.12.2025 9:15" << "09.12.2025";

    // Today 4 July 2031.
    QTest::newRow("day and month only") << cervenec << "9.12" << "09.12.2031";
    // The hour becomes the day, and month and year come from today: 10:15 gives 10.07.2031. Row
    // 123 shows that 1.1.1899 without a time gives plain today.
    QTest::newRow("1899 time") << cervenec << "30.12.1899 10:15:00" << "10.07.2031";
    // Empty text is the only input in the table that gives an empty string. Blanks, a tab or a
    // bare time all give today's date.
    QTest::newRow("empty") << cervenec << "" << "";
    QTest::newRow("blanks only") << cervenec << "      " << "04.07.2031";
    QTest::newRow("tab only") << cervenec << "\t" << "04.07.2031";
    QTest::newRow("time only") << cervenec << "12:30" << "04.07.2031";
    QTest::newRow("long time only") << cervenec << "10:15:00" << "04.07.2031";

    // Day limits: only the 30-day months have one.
    QTest::newRow("30 February") << cervenec << "30.2.2024" << "30.02.2024";
    QTest::newRow("31 February") << cervenec << "31.2.2025" << "31.02.2025";
    QTest::newRow("31 April") << cervenec << "31.4.2025" << "30.04.2025";
    QTest::newRow("31 June, no year") << cervenec << "31.6" << "30.06.2031";
    QTest::newRow("31 September") << cervenec << "31.9.2030" << "30.09.2030";
    QTest::newRow("31 November") << cervenec << "31,11,2030" << "30.11.2030";
    QTest::newRow("31 December") << cervenec << "31.12.2030" << "31.12.2030";
    // "31" takes June from today (10.06.2031) and is then cut to 30, so the day limit applies
    // after filling.
    QTest::newRow("limit after fill from June") << cerven << "31" << "30.06.2031";
    // Month 13 is clamped to 12 before the limit is checked, and December allows 31.
    QTest::newRow("limit after month clamp") << cervenec << "31.13.2025" << "31.12.2025";

    // Clamps.
    QTest::newRow("all above range") << cervenec << "99.99.9999" << "31.12.2031";
    QTest::newRow("year 2200 kept") << cervenec << "1.1.2200" << "01.01.2200";
    QTest::newRow("year 2201 becomes today's") << cervenec << "1.1.2201" << "01.01.2031";

    // Zero and short years.
    QTest::newRow("zeros, one-digit year") << cervenec << "0.0.0" << "04.07.2000";
    QTest::newRow("zeros, four-digit year") << cervenec << "00.00.0000" << "04.07.2031";
    // A four-digit year below 1000 is kept and printed without padding, giving "01.01.5". Three
    // digits get 2000 added (123 → 2123), so 555 would pass 2200 and takes today's year.
    QTest::newRow("year below 1000") << cervenec << "1.1.0005" << "01.01.5";
    QTest::newRow("three-digit year") << cervenec << "1.1.123" << "01.01.2123";
    QTest::newRow("three-digit year above range") << cervenec << "5.5.555" << "05.05.2031";
    QTest::newRow("one-digit year") << cervenec << "1.2.7" << "01.02.2007";

    // Fields that do not convert.
    QTest::newRow("letters") << cervenec << "ab.cd.efgh" << "01.07.2031";
    QTest::newRow("negatives") << cervenec << "-1.-2.-3" << "04.07.2031";
    QTest::newRow("plus signs") << cervenec << "+1.+2.2025" << "01.02.2025";
    // "$a" is read as 10 and "x5" as 5. Rows 75–76 read "$7D0" as 2000 and "0x10" as 16, the
    // latter printed unpadded.
    QTest::newRow("hex day and month") << cervenec << "$a.x5.2025" << "10.05.2025";
    QTest::newRow("hex year with $") << cervenec << "1.1.$7D0" << "01.01.2000";
    QTest::newRow("hex year with 0x") << cervenec << "1.1.0x10" << "01.01.16";
    QTest::newRow("0x without digits") << cervenec << "0x.1.2025" << "01.01.2025";
    QTest::newRow("x as a short year") << cervenec << "1.1.x" << "01.01.2031";

    // Read by position when there is no "." or ",".
    QTest::newRow("slashes, 8 characters") << cervenec << "5/3/2025" << "01.01.2025";
    QTest::newRow("d") << cervenec << "7" << "07.07.2031";
    QTest::newRow("dd") << cervenec << "31" << "31.07.2031";
    QTest::newRow("ddm") << cervenec << "153" << "15.03.2031";
    QTest::newRow("yyyy") << cervenec << "2025" << "01.01.2025";
    // Four characters whose first two are 12 or less are mmyy, while 13 and above make a
    // four-digit year. Month 00 is filled with today's 07.
    QTest::newRow("mmyy") << cervenec << "0525" << "01.05.2025";
    QTest::newRow("yyyy from 13") << cervenec << "1305" << "01.01.1305";
    QTest::newRow("month 00 filled") << cervenec << "0025" << "01.07.2025";
    // "12525" is dd=12, mm=52 clamped to 12, y=5 → 2005.
    QTest::newRow("ddmmy") << cervenec << "12525" << "12.12.2005";
    QTest::newRow("ddmmyy") << cervenec << "091225" << "09.12.2025";
    QTest::newRow("ddmmyyy") << cervenec << "0912025" << "09.12.2025";
    QTest::newRow("ddmmyyyy") << cervenec << "09122025" << "09.12.2025";
    QTest::newRow("nine digits") << cervenec << "091220251" << "04.07.2031";

    // Leading separator.
    QTest::newRow("separator alone") << cervenec << "." << "04.07.2031";
    QTest::newRow(".d") << cervenec << ".7" << "07.07.2031";
    // After a leading separator, ".05" gives 01.01.2031, while ".13" from row 99 is a day. ".2025"
    // keeps month 12, unlike "2025", which gives month 01.
    QTest::newRow(".nn up to 12") << cervenec << ".05" << "01.01.2031";
    QTest::newRow(".nn from 13") << cervenec << ".13" << "13.07.2031";
    QTest::newRow(",nn from 13") << cervenec << ",13" << "13.07.2031";
    QTest::newRow(".ddm") << cervenec << ".153" << "15.03.2031";
    QTest::newRow(".yyyy keeps month") << cervenec << ".2025" << "01.12.2025";
    QTest::newRow(".mmyy") << cervenec << ".0525" << "01.05.2025";
    QTest::newRow(".ddmmy") << cervenec << ".09122" << "09.12.2002";
    QTest::newRow(".ddmmyy") << cervenec << ".091225" << "09.12.2025";
    QTest::newRow(".ddmmyyy") << cervenec << ".0912025" << "09.12.2025";
    QTest::newRow(".ddmmyyyy") << cervenec << ".09122025" << "09.12.2025";
    QTest::newRow(".ten characters") << cervenec << ".091220251" << "04.07.2031";
    QTest::newRow("dot and comma leading") << cervenec << ".,5" << "01.07.2031";

    // Separators.
    QTest::newRow("commas") << cervenec << "9,12,2025" << "09.12.2025";
    QTest::newRow("trailing dot") << cervenec << "9.12.2025." << "09.12.2025";
    // Mixing '.' then ',' gives today's date, as does a year-first dotted date. A trailing dot
    // (row 113) is ignored.
    QTest::newRow("dot then comma") << cervenec << "1.12,2025" << "04.07.2031";
    QTest::newRow("year first with dots") << cervenec << "2025.12.09" << "04.07.2031";
    QTest::newRow("day and dot only") << cervenec << "9." << "09.07.2031";
    QTest::newRow("two dots, nothing after") << cervenec << "9.." << "09.07.2031";
    QTest::newRow("two dots, one-digit month") << cervenec << "9..5" << "09.05.2031";
    QTest::newRow("two dots, two-digit month") << cervenec << "9..12" << "09.12.2031";
    // A four-digit month part is dropped for today's month, while the day is kept.
    QTest::newRow("long month part") << cervenec << "9.1234.5" << "09.07.2031";

    // The "1899" rule.
    QTest::newRow("1899 date alone") << cervenec << "1.1.1899" << "04.07.2031";
    QTest::newRow("1899 one-digit hour") << cervenec << "30.12.1899 9:15:00" << "09.07.2031";
    QTest::newRow("1899 colon first") << cervenec << "30.12.1899 :5" << "01.07.2031";

    // Blanks: four removed, the rest and other white space stay; positions
    // count from the untrimmed text.
    QTest::newRow("six blanks") << cervenec << "1 2 3 4 5 6" << "12.12.2031";
    // Five leading blanks leave one after removal, which shifts every position: the year is lost
    // and becomes 2031.
    QTest::newRow("five leading blanks") << cervenec << "     9.12.2025" << "09.12.2031";
    QTest::newRow("trailing tab") << cervenec << "9.12.2025\t" << "09.12.2025";
    // U+00A0 is not removed, so the month field is unreadable and taken from today.
    QTest::newRow("no-break space stays") << cervenec << QStringLiteral("9.\u00A012.2025")
                                          << "09.07.2031";
}

void TestSpravnyDen::normalises()
{
    QFETCH(QDate, dnes);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The comparison is on the exact string, so zero padding and year width count.
    QCOMPARE(SpravnyDen(text, dnes), expected);
}

// The dated folder is cut from the result by position, so every non-empty
// input must give dd.mm.y... with a year of 1 to 2200.
void TestSpravnyDen::resultPositionsHoldForEveryShape()
{
    // A fixed "today" and a fixed seed make the 20000 strings the same on every run, so a failure
    // printed by its input can be replayed.
    const QDate dnes(2031, 7, 4);
    // Repeated characters in the alphabet are drawn more often.
    const QString alphabet = QStringLiteral("0123456789., :x-$1899a");
    quint32 seed = 12345;
    for (int n = 0; n < 20000; ++n) {
        // This is a linear congruential step that wraps modulo 2^32. Only bits 16 and up are used,
        // because the low bits of such a generator repeat with short periods.
        seed = seed * 1103515245u + 12345u;
        // The length is 1 to 21, so the empty string, the one input that yields "", is never
        // drawn.
        const int length = 1 + int((seed >> 16) % 21);
        QString text;
        for (int k = 0; k < length; ++k) {
            seed = seed * 1103515245u + 12345u;
            text += alphabet.at(int((seed >> 16) % alphabet.size()));
        }
        const QString result = SpravnyDen(text, dnes);
        // Seven characters is "dd.mm.y", the shortest possible result with a one-digit year.
        QVERIFY2(result.size() >= 7, qPrintable(text));
        QCOMPARE(result.at(2), QLatin1Char('.'));
        QCOMPARE(result.at(5), QLatin1Char('.'));
        bool ok = false;
        const int den = result.left(2).toInt(&ok);
        QVERIFY2(ok && den >= 1 && den <= 31, qPrintable(text));
        const int mesic = result.mid(3, 2).toInt(&ok);
        QVERIFY2(ok && mesic >= 1 && mesic <= 12, qPrintable(text));
        // toInt fails on any non-digit, so the whole tail after position 6 must be the year.
        const int rok = result.mid(6).toInt(&ok);
        QVERIFY2(ok && rok >= 1 && rok <= 2200, qPrintable(text));
        // This matches row 65, where year 5 prints as "5" and not "0005".
        QVERIFY2(!result.mid(6).startsWith(QLatin1Char('0')), qPrintable(text));
    }
}

QTEST_GUILESS_MAIN(TestSpravnyDen)
#include "tst_spravnyden.moc"
