/*
 * Table-driven checks of two text helpers. Centruj trims a string and pads it with blanks on both
 * sides to a width. Rozradkuj centres each line of a list to the longest line's width and joins
 * the lines with CR LF. Each data function feeds rows to its matching test, which compares the
 * helper's result with the expected string.
 */
#include <QTest>

#include "dialogs/centrovani.h"

class TestCentrovani : public QObject
{
    Q_OBJECT
private slots:
    void centruj_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("centred");
        QTest::newRow("even difference") << "abcd" << 10 << "   abcd   ";
        // A difference of 5 gives 2 blanks per side, so the result is 9 characters, not 10.
        QTest::newRow("odd difference loses one") << "abcde" << 10 << "  abcde  ";
        QTest::newRow("longer than width") << "abcdefghijk" << 10 << "abcdefghijk";
        QTest::newRow("longer by two") << "abcdefghijkl" << 10 << "abcdefghijkl";
        QTest::newRow("exact width") << "abcdefghij" << 10 << "abcdefghij";
        QTest::newRow("own blanks removed first") << "  ab  " << 6 << "  ab  ";
        // Width 6 minus the trimmed 2 leaves 4, split 2 and 2.
        QTest::newRow("blanks removed, then re-centred") << "ab    " << 6 << "  ab  ";
        QTest::newRow("width 0 gives trimmed") << "  ab " << 0 << "ab";
        QTest::newRow("negative width gives trimmed") << " ab " << -7 << "ab";
        // Tab, CR, LF and 0x01 are trimmed like blanks, leaving ab to be centred in 4.
        QTest::newRow("control characters trimmed") << QStringLiteral("\t\r\nab\x01 ") << 4 << " ab ";
        QTest::newRow("inner blanks stay") << "a  b" << 6 << " a  b ";
        QTest::newRow("no-break space is not trimmed") << QStringLiteral("\u00a0ab") << 5 << QStringLiteral(" \u00a0ab ");
        // Trimmed to nothing, the width of 5 splits into 2 and 2, giving four blanks.
        QTest::newRow("blanks only") << "     " << 5 << "    ";
    }
    void centruj()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, centred);
        QCOMPARE(Centruj(text, width), centred);
    }

    void rozradkuj_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("text");
        QTest::newRow("2, 5 and 0 characters")
            << QStringList{"ab", "abcde", ""} << QStringLiteral(" ab \r\nabcde\r\n    ");
        // The width is the longest line as given, 10 with its blanks, not its trimmed 6, so abcdef
        // then gets 2 blanks on each side.
        QTest::newRow("blank-padded longest line is re-centred")
            << QStringList{"   abcdef "} << QStringLiteral("  abcdef  ");
        // The first line is 6 characters long, so x gets 2 blanks on each side.
        QTest::newRow("line holding CR LF counts as one line")
            << QStringList{"ab\r\ncd", "x"} << QStringLiteral("ab\r\ncd\r\n  x  ");
        QTest::newRow("empty and blank lines become blanks")
            << QStringList{"abcde", "   ", ""} << QStringLiteral("abcde\r\n    \r\n    ");
        QTest::newRow("no separator after the last line")
            << QStringList{"a", "b"} << QStringLiteral("a\r\nb");
        QTest::newRow("empty list") << QStringList{} << QString();
        // A single empty line centres to an empty string with no separator.
        QTest::newRow("one empty line") << QStringList{""} << QString();
        QTest::newRow("Czech text counted in characters")
            << QStringList{"Záloha", "Chyba při zálohování"}
            << QStringLiteral("       Záloha       \r\nChyba při zálohování");
    }
    void rozradkuj()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, text);
        QCOMPARE(Rozradkuj(lines), text);
    }
};

QTEST_GUILESS_MAIN(TestCentrovani)
#include "tst_centrovani.moc"
