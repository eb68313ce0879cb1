#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// A colour as three 0..255 components, so the bar's arithmetic needs no GUI module.
struct BarRgb
{
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const BarRgb &, const BarRgb &) = default;
};

inline constexpr int biProgressStepCount = 32;

struct BiProgressStep
{
    QRect rect;
    BarRgb colour;
};

// Where the two-part bar paints its pieces inside a widget of a given size.
struct BiProgressGeometry
{
    QRect frame;  // the whole bar; its outer pixel ring is the bar's frame
    QRect inner;  // inside the bar's frame; the text is centred here
    QRect filled; // the filled part with its own one-pixel frame; empty when nothing is filled
    // The gradient inside the filled part's frame: biProgressStepCount rects that
    // tile it from left to right (narrow fills give some zero-width steps), or
    // none when the filled part has no inside.
    QList<BiProgressStep> steps;
};

// Pixels of `innerWidth` covered by `value` on a scale 0..`scale`.
// Values past the scale fill the whole width; values below 0 fill nothing.
int biProgressFilledWidth(int value, int scale, int innerWidth);

// Colour of step `index` (0..biProgressStepCount-1): the first step is `start`,
// the last is `end`, the ones between are spaced evenly.
BarRgb biProgressStepColour(int index, BarRgb start, BarRgb end);

BiProgressGeometry biProgressGeometry(QSize size, int value, int scale, BarRgb start, BarRgb end);
