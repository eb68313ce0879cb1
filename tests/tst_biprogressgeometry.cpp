/*
 * Tests the pure geometry behind the progress bar without creating a widget. The rows cover the
 * filled width from value, scale and inner width, and the frame, fill and step rectangles for a
 * given size. They also cover the step colours between two ends.
 */
#include <QTest>

#include "components/biprogressgeometry.h"

// BarRgb must be registered as a metatype before it can be a QTest data column.
Q_DECLARE_METATYPE(BarRgb)

namespace {
const BarRgb start{10, 20, 30};
const BarRgb end{250, 0, 130};
} // namespace

class TestBiProgressGeometry : public QObject
{
    Q_OBJECT
private slots:
    void filledWidth_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("innerWidth");
        QTest::addColumn<int>("filled");
        QTest::newRow("empty") << 0 << 110 << 582 << 0;
        QTest::newRow("below zero") << -5 << 110 << 582 << 0;
        // The width is value×innerWidth/scale truncated, then clamped to between 0 and innerWidth:
        // 1×582/110 = 5.29 gives 5, and 109×582/110 = 576.7 gives 576. A scale of 0 counts as
        // full.
        QTest::newRow("one unit") << 1 << 110 << 582 << 5;
        QTest::newRow("half") << 55 << 110 << 582 << 291;
        QTest::newRow("cut, not rounded") << 109 << 110 << 582 << 576;
        QTest::newRow("full") << 110 << 110 << 582 << 582;
        QTest::newRow("past the scale") << 111 << 110 << 582 << 582;
        QTest::newRow("far past the scale") << 1000000 << 110 << 582 << 582;
        QTest::newRow("no scale") << 1 << 0 << 582 << 582;
        QTest::newRow("no room") << 50 << 110 << 0 << 0;
        // The product, about 6×10^13, exceeds int, yet the expected 29999 (from 29999.99
        // truncated) requires exact arithmetic.
        QTest::newRow("huge product") << 2000000000 - 1 << 2000000000 << 30000 << 29999;
    }
    void filledWidth()
    {
        QFETCH(int, value);
        QFETCH(int, scale);
        QFETCH(int, innerWidth);
        QFETCH(int, filled);
        QCOMPARE(biProgressFilledWidth(value, scale, innerWidth), filled);
    }

    void geometry_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("value");
        QTest::addColumn<QRect>("filled");
        QTest::addColumn<int>("stepCount");
        QTest::newRow("empty") << QSize(584, 34) << 0 << QRect() << 0;
        // The filled part starts at (1,1) inside the one-pixel outer frame and is 34−2 = 32 high.
        QTest::newRow("partial") << QSize(584, 34) << 55 << QRect(1, 1, 291, 32) << 32;
        QTest::newRow("full") << QSize(584, 34) << 110 << QRect(1, 1, 582, 32) << 32;
        QTest::newRow("past the scale") << QSize(584, 34) << 5499 << QRect(1, 1, 582, 32) << 32;
        // 2×582/110 = 10.58 truncates to 10 pixels, leaving 8 inside the fill's frame. That is
        // fewer than 32 steps, so some steps are zero wide and the count stays 32.
        QTest::newRow("narrower than the steps") << QSize(584, 34) << 2 << QRect(1, 1, 10, 32) << 32;
        // 112 wide gives 110 inside, and 2×110/110 = 2 pixels: just the fill's frame with nothing
        // inside, so there are no steps.
        QTest::newRow("two pixels: frame, no inside") << QSize(112, 34) << 2 << QRect(1, 1, 2, 32) << 0;
        QTest::newRow("no inside at all") << QSize(2, 2) << 110 << QRect() << 0;
    }
    void geometry()
    {
        QFETCH(QSize, size);
        QFETCH(int, value);
        QFETCH(QRect, filled);
        QFETCH(int, stepCount);

        const BiProgressGeometry g = biProgressGeometry(size, value, 110, start, end);
        QCOMPARE(g.frame, QRect(QPoint(0, 0), size));
        QCOMPARE(g.filled, filled);
        QCOMPARE(g.steps.size(), stepCount);
        if (stepCount == 0)
            return;

        // The steps tile the inside of the filled part's frame, gap-free, left to right.
        const QRect inside = filled.adjusted(1, 1, -1, -1);
        // Each step must start where the previous one ended, and the last must end at the inside's
        // right edge.
        int x = inside.left();
        for (const BiProgressStep &step : g.steps) {
            QCOMPARE(step.rect.left(), x);
            QVERIFY(step.rect.width() >= 0);
            QCOMPARE(step.rect.top(), inside.top());
            QCOMPARE(step.rect.height(), inside.height());
            x += step.rect.width();
        }
        QCOMPARE(x, inside.right() + 1);
        QCOMPARE(g.steps.first().colour, start);
        QCOMPARE(g.steps.last().colour, end);
    }

    void stepsShareTheWidthEvenly()
    {
        const BiProgressGeometry g = biProgressGeometry(QSize(584, 34), 110, 110, start, end);
        // 580 pixels inside the fill's frame over 32 steps: 18 or 19 each.
        for (const BiProgressStep &step : g.steps)
            QVERIFY2(step.rect.width() == 18 || step.rect.width() == 19,
                     qPrintable(QString::number(step.rect.width())));
    }

    void stepColours_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<BarRgb>("colour");
        QTest::newRow("first") << 0 << start;
        // Each channel is start + (end−start)×i/31 with integer division toward zero. For index
        // 15, green gives −20×15/31 = −9, and 20−9 = 11.
        QTest::newRow("second") << 1 << BarRgb{17, 20, 33};
        QTest::newRow("middle") << 15 << BarRgb{126, 11, 78};
        QTest::newRow("last but one") << 30 << BarRgb{242, 1, 126};
        QTest::newRow("last") << 31 << end;
    }
    void stepColours()
    {
        QFETCH(int, index);
        QFETCH(BarRgb, colour);
        const BarRgb got = biProgressStepColour(index, start, end);
        QVERIFY2(got == colour, qPrintable(QStringLiteral("%1,%2,%3").arg(got.red).arg(got.green).arg(got.blue)));
    }

    void coloursStayBetweenTheEnds()
    {
        // biProgressStepCount comes from the header. Each channel must move monotonically toward
        // its end value.
        for (int i = 1; i < biProgressStepCount; ++i) {
            const BarRgb a = biProgressStepColour(i - 1, start, end);
            const BarRgb b = biProgressStepColour(i, start, end);
            QVERIFY(b.red >= a.red);     // rising
            QVERIFY(b.green <= a.green); // falling
            QVERIFY(b.blue >= a.blue);
        }
    }
};

QTEST_GUILESS_MAIN(TestBiProgressGeometry)
#include "tst_biprogressgeometry.moc"
