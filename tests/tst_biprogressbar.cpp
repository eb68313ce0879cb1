/*
 * Checks the BiProgressBar widget: when it repaints and which pixels it draws. Repaint tests hook
 * an event filter that counts paint events and keeps the last painted region. They then ask for a
 * one-pixel update, so a larger painted region shows that the bar requested its own repaint. Pixel
 * tests render the bar onto a transparent image with a palette of three pure colours, so the text,
 * outer frame and fill frame can each be told apart by colour.
 */
#include <QPaintEvent>
#include <QTest>

#include "components/biprogressbar.h"

namespace {

// Records the paint events a widget receives.
class PaintRecorder final : public QObject
{
public:
    int count = 0;
    QRegion lastRegion;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
            lastRegion = static_cast<QPaintEvent *>(event)->region();
        }
        // Returning false passes the event on, so the widget still paints while being counted.
        return false;
    }
};

const QRegion probeRegion(0, 0, 1, 1);

// Asks for a repaint of one pixel and returns the region then painted: dirty
// regions merge, so anything beyond that pixel was asked for by the widget.
QRegion paintedWithProbe(QWidget *w, PaintRecorder *rec)
{
    const int before = rec->count;
    w->update(probeRegion);
    // On timeout this returns an empty region, which matches neither expected region, so the
    // caller's comparison fails.
    if (!QTest::qWaitFor([&] { return rec->count > before; }))
        return {};
    return rec->lastRegion;
}

QImage renderBar(BiProgressBar &bar)
{
    QImage img(bar.size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // No window background: what the bar leaves unpainted stays transparent.
    bar.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

QPalette testPalette()
{
    QPalette pal;
    // The tests show ButtonText as the text colour, Dark as the outer frame and Shadow as the
    // filled part's frame.
    pal.setColor(QPalette::ButtonText, QColor(255, 0, 0));
    pal.setColor(QPalette::Dark, QColor(0, 0, 255));
    pal.setColor(QPalette::Shadow, QColor(0, 255, 0));
    return pal;
}

} // namespace

class TestBiProgressBar : public QObject
{
    Q_OBJECT
private slots:
    void repaintsOnlyOnVisibleChange_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("fromValue");
        QTest::addColumn<int>("toValue");
        QTest::addColumn<QString>("fromText");
        QTest::addColumn<QString>("toText");
        QTest::addColumn<bool>("repaints");
        const QString a = QStringLiteral("Zálohuji data do /a");
        const QString b = QStringLiteral("Zálohuji data do /b");
        // With scale 110, any value at or past the scale draws full, so 120 to 5499 and 110 to 111
        // change nothing. Width 50 leaves 48 inside, and 1×48/110 and 2×48/110 both truncate to 0,
        // so the fill is unchanged.
        QTest::newRow("same value and text") << 584 << 60 << 60 << a << a << false;
        QTest::newRow("next value") << 584 << 60 << 61 << a << a << true;
        QTest::newRow("back to empty") << 584 << 1 << 0 << a << a << true;
        QTest::newRow("new text") << 584 << 60 << 60 << a << b << true;
        QTest::newRow("text removed") << 584 << 60 << 60 << a << QString() << true;
        QTest::newRow("past the scale, further") << 584 << 120 << 5499 << a << a << false;
        QTest::newRow("full to past the scale") << 584 << 110 << 111 << a << a << false;
        QTest::newRow("past the scale, back in") << 584 << 130 << 100 << a << a << true;
        QTest::newRow("same fill width") << 50 << 1 << 2 << a << a << false;
    }
    void repaintsOnlyOnVisibleChange()
    {
        QFETCH(int, width);
        QFETCH(int, fromValue);
        QFETCH(int, toValue);
        QFETCH(QString, fromText);
        QFETCH(QString, toText);
        QFETCH(bool, repaints);

        BiProgressBar bar;
        bar.setScale(110);
        bar.resize(width, 34);
        bar.setDarkValue(fromValue);
        bar.setDarkText(fromText);
        PaintRecorder rec;
        bar.installEventFilter(&rec);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // The paint from showing the window must finish first, or it would merge into the probe's
        // region.
        QTRY_VERIFY(rec.count > 0);
        // Settled: only the probe's pixel is painted.
        QCOMPARE(paintedWithProbe(&bar, &rec), probeRegion);

        bar.setDarkValue(toValue);
        bar.setDarkText(toText);
        QCOMPARE(bar.darkValue(), toValue);
        QCOMPARE(bar.darkText(), toText);

        const QRegion painted = paintedWithProbe(&bar, &rec);
        // A visible change must repaint the whole bar, not just the part that changed.
        if (repaints)
            QCOMPARE(painted, QRegion(bar.rect()));
        else
            QCOMPARE(painted, probeRegion);
    }

    void textShowsAcrossTheEmptyBar()
    {
        BiProgressBar bar;
        bar.setScale(110);
        bar.setPalette(testPalette());
        bar.resize(400, 34);
        bar.setDarkValue(0);
        bar.setDarkText(QStringLiteral("Zálohuji data do /zaloha/20240131/FIRMA1.fbk"));
        const QImage img = renderBar(bar);

        QRect text;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == qRgb(255, 0, 0))
                    text |= QRect(x, y, 1, 1);
        QVERIFY2(!text.isEmpty(), "no pixel of the text colour");
        QVERIFY(text.width() > 100);
        // Centred over the whole bar, not over the (empty) filled part.
        QVERIFY2(qAbs(text.center().x() - img.width() / 2) <= 3, qPrintable(QString::number(text.center().x())));
        QVERIFY2(qAbs(text.center().y() - img.height() / 2) <= 3, qPrintable(QString::number(text.center().y())));
    }

    void emptyPartIsTransparentAndBarIsFramed()
    {
        BiProgressBar bar;
        bar.setScale(110);
        bar.setPalette(testPalette());
        bar.resize(584, 34);
        bar.setDarkValue(55);
        const QImage img = renderBar(bar);

        // The four corners and a top-edge point beyond the fill all belong to the blue outer
        // frame.
        for (const QPoint corner : {QPoint(0, 0), QPoint(583, 0), QPoint(0, 33), QPoint(583, 33), QPoint(400, 0)})
            QCOMPARE(img.pixel(corner), qRgb(0, 0, 255));
        // Unfilled part: left alone.
        QCOMPARE(qAlpha(img.pixel(400, 17)), 0);
        QCOMPARE(qAlpha(img.pixel(582, 32)), 0);
        // The filled part ends in its own frame at x = 291.
        QCOMPARE(img.pixel(291, 17), qRgb(0, 255, 0));
        QCOMPARE(qAlpha(img.pixel(292, 17)), 0);
    }

    void gradientRunsFromStartToEnd()
    {
        BiProgressBar bar;
        bar.setScale(110);
        bar.setPalette(testPalette());
        bar.resize(584, 34);
        bar.setGradientColors(QColor(10, 200, 30), QColor(240, 20, 130));
        // The stored value stays 5499 beyond the scale, while the fill is drawn full.
        bar.setDarkValue(5499);
        QCOMPARE(bar.darkValue(), 5499);
        const QImage img = renderBar(bar);

        // The frame takes x 1 and 582, leaving x 2 to 581 (580 pixels) for the gradient from the
        // first colour to the second.
        QCOMPARE(img.pixel(1, 17), qRgb(0, 255, 0)); // the fill's frame
        QCOMPARE(img.pixel(2, 17), qRgb(10, 200, 30));
        QCOMPARE(img.pixel(581, 17), qRgb(240, 20, 130));
        QCOMPARE(img.pixel(582, 17), qRgb(0, 255, 0));
        // 32 steps: as many distinct colours along a row.
        QList<QRgb> colours;
        // Only changes between neighbouring pixels are counted, so each step's colour is counted
        // once.
        for (int x = 2; x <= 581; ++x)
            if (colours.isEmpty() || colours.last() != img.pixel(x, 17))
                colours.append(img.pixel(x, 17));
        QCOMPARE(colours.size(), 32);
    }

    void keepsTheOwnersFontBold()
    {
        QWidget window;
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(13);
        window.setFont(f);
        // The child inherits its parent's family and pixel size, and the bar adds bold on top.
        auto *bar = new BiProgressBar(&window);
        QVERIFY(bar->font().bold());
        QCOMPARE(bar->font().pixelSize(), 13);
        QCOMPARE(bar->font().family(), f.family());
    }
};

QTEST_MAIN(TestBiProgressBar)
#include "tst_biprogressbar.moc"
