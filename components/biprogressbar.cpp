/*
 * Paints a two-part progress bar. The setters store the scale, value, text and colours, and call
 * update() only when the painted result can change. paintEvent asks biProgressGeometry for the
 * rectangles at the current size and draws them. filledWidth passes width() - 2, the width inside
 * the one-pixel frame, so it matches the fill the geometry computes. Drawing goes steps, the
 * fill's frame, the text, then the outer frame, so the text lies over the fill.
 */
#include "components/biprogressbar.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <qdrawutil.h>

#include "components/biprogressgeometry.h"

namespace {

BarRgb toRgb(const QColor &c)
{
    // Converted first, so a colour given as HSV or CMYK still yields its RGB components.
    const QColor rgb = c.toRgb();
    return {rgb.red(), rgb.green(), rgb.blue()};
}

} // namespace

BiProgressBar::BiProgressBar(QWidget *parent)
    : QWidget(parent)
{
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    // The width stretches with the layout; the height stays at sizeHint's height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int BiProgressBar::filledWidth(int value) const
{
    // For example, a widget 102 pixels wide with scale 100 and value 25 has an inner width of 100
    // and fills 25 pixels.
    return biProgressFilledWidth(value, m_scale, width() - 2);
}

void BiProgressBar::setScale(int scale)
{
    changeFill(m_scale, scale);
}

void BiProgressBar::setDarkValue(int value)
{
    changeFill(m_darkValue, value);
}

void BiProgressBar::changeFill(int &field, int value)
{
    if (value == field)
        return;
    // Both setters come here, and the width before the change is measured with the old field. With
    // scale 100 and 50 inner pixels, values 10 and 11 both give 5 pixels, so no repaint.
    const int before = filledWidth(m_darkValue);
    field = value;
    // The value moves far more often than the fill grows by a pixel
    // (and not at all past the scale): only a visible change repaints.
    if (filledWidth(m_darkValue) != before)
        update();
}

void BiProgressBar::setDarkText(const QString &text)
{
    if (text == m_darkText)
        return;
    m_darkText = text;
    update();
}

void BiProgressBar::setGradientColors(const QColor &start, const QColor &end)
{
    if (start == m_gradientStart && end == m_gradientEnd)
        return;
    m_gradientStart = start;
    m_gradientEnd = end;
    // The colours show only inside the fill, so an empty bar needs no repaint.
    if (filledWidth(m_darkValue) > 0)
        update();
}

QSize BiProgressBar::sizeHint() const
{
    const QFontMetrics fm(font());
    // The text plus two average characters of margin and 2 pixels of frame; 12 pixels of vertical
    // room around the font's height.
    return {fm.horizontalAdvance(m_darkText) + 2 * fm.averageCharWidth() + 2, fm.height() + 12};
}

QSize BiProgressBar::minimumSizeHint() const
{
    const QFontMetrics fm(font());
    return {4 * fm.averageCharWidth(), fm.height() + 4};
}

void BiProgressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const BiProgressGeometry g = biProgressGeometry(size(), m_darkValue, m_scale,
                                                    toRgb(m_gradientStart), toRgb(m_gradientEnd));
    for (const BiProgressStep &step : g.steps) {
        if (!step.rect.isEmpty())
            p.fillRect(step.rect, QColor(step.colour.red, step.colour.green, step.colour.blue));
    }
    // The steps lie one pixel inside the filled rect, so this frame covers the ring they leave.
    if (!g.filled.isEmpty())
        qDrawPlainRect(&p, g.filled, palette().color(QPalette::Shadow), 1);

    // The inner rect is valid only when the widget is at least 3 pixels in each direction.
    if (!m_darkText.isEmpty() && g.inner.isValid()) {
        p.setFont(font());
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(g.inner, Qt::AlignCenter | Qt::TextSingleLine, m_darkText);
    }

    qDrawPlainRect(&p, g.frame, palette().color(QPalette::Dark), 1);
}
