/*
 * Computes, without painting, where the bar's pieces go, so the widget draws only what these
 * functions return. biProgressGeometry nests rectangles one pixel apart: frame, inner, filled,
 * then the gradient inside the fill's own frame. It returns early, leaving the later members
 * empty, when a level has no room.
 */
#include "components/biprogressgeometry.h"

#include <algorithm>

int biProgressFilledWidth(int value, int scale, int innerWidth)
{
    // Checked first, so a non-positive value fills nothing even when the scale is 0 or below.
    if (innerWidth <= 0 || value <= 0)
        return 0;
    // A non-positive scale counts as full for any positive value, which also keeps the division
    // below from dividing by zero.
    if (scale <= 0 || value >= scale)
        return innerWidth;
    // 64-bit product: a wide bar times a large scale must not overflow.
    return static_cast<int>(qint64(value) * innerWidth / scale);
}

BarRgb biProgressStepColour(int index, BarRgb start, BarRgb end)
{
    constexpr int last = biProgressStepCount - 1;
    index = std::clamp(index, 0, last);
    // Integer mixing with truncation: from 192 to 0 at index 16 gives 192 + (-3072 / 31) = 192 -
    // 99 = 93.
    const auto mix = [index](int from, int to) { return from + (to - from) * index / last; };
    return {mix(start.red, end.red), mix(start.green, end.green), mix(start.blue, end.blue)};
}

BiProgressGeometry biProgressGeometry(QSize size, int value, int scale, BarRgb start, BarRgb end)
{
    BiProgressGeometry g;
    g.frame = QRect(QPoint(0, 0), size);
    g.inner = g.frame.adjusted(1, 1, -1, -1);
    if (!g.inner.isValid())
        return g;

    const int filledWidth = biProgressFilledWidth(value, scale, g.inner.width());
    if (filledWidth == 0)
        return g;
    g.filled = QRect(g.inner.left(), g.inner.top(), filledWidth, g.inner.height());

    const QRect gradient = g.filled.adjusted(1, 1, -1, -1);
    if (!gradient.isValid())
        return g;
    g.steps.reserve(biProgressStepCount);
    const int w = gradient.width();
    for (int i = 0; i < biProgressStepCount; ++i) {
        // Each step's right edge uses the same formula as the next step's left edge, so steps
        // never overlap or leave gaps, and the last step ends exactly at w. With w = 10, steps 0
        // to 2 have zero width and step 3 covers the first pixel.
        const int left = gradient.left() + i * w / biProgressStepCount;
        const int right = gradient.left() + (i + 1) * w / biProgressStepCount; // exclusive
        g.steps.append({QRect(left, gradient.top(), right - left, gradient.height()),
                        biProgressStepColour(i, start, end)});
    }
    return g;
}
