#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>
#include <vector>

#include "dialogs/dialogstate.h"
#include "dialogs/dlgtypes.h"

// Layout of a message dialog in dialog units: a horizontal value v is
// MulDiv(v, units.x, 4) pixels, a vertical one MulDiv(v, units.y, 8).
inline constexpr int mcHorzMargin = 8;
inline constexpr int mcVertMargin = 8;
inline constexpr int mcHorzSpacing = 10;
inline constexpr int mcVertSpacing = 10;
inline constexpr int mcButtonWidth = 50;
inline constexpr int mcButtonHeight = 14;
inline constexpr int mcButtonSpacing = 4;
inline constexpr int MessageIconSize = 32;

// a * b / c rounded to the nearest integer, halves away from zero;
// -1 when c is 0 (as the platform's MulDiv).
int MulDiv(int a, int b, int c);

// The larger of the two (J when equal).
int Max(int I, int J);

// Average character size from the width of the 52 letters A-Z a-z and the
// text height.
QPoint averageCharSize(int widthOf52Letters, int textHeight);

// The width at which a message's text wraps: half the screen.
int messageTextLimit(int screenWidth);

struct MessageButtonPlace {
    TUbrixDlgBtn kind;
    QRect bounds;
    bool isDefault = false;
    bool isCancel = false;
};

struct MessageLayout {
    int horzMargin = 0;
    int vertMargin = 0;
    int horzSpacing = 0;
    int vertSpacing = 0;
    int buttonWidth = 0;
    int buttonHeight = 0;
    int buttonSpacing = 0;
    QSize clientSize;
    std::optional<QRect> iconRect;  // only for a kind with an icon
    QRect messageRect;
    std::vector<MessageButtonPlace> buttons;  // in enumeration order
    std::optional<TUbrixDlgBtn> defaultButton;
    std::optional<TUbrixDlgBtn> cancelButton;
};

// Pixel width of a button kind's caption text, as shown (access-key '&' not drawn).
using CaptionMeasure = std::function<int(TUbrixDlgBtn)>;

// Lays out a dialog of the given kind and buttons around a text block already
// measured (wrapped at messageTextLimit). Caption widths come from `widths`;
// a kind not measured yet is measured once with `measureCaption` and stored
// (caption width + 8). An empty button set is laid out as {mbOK}, so that the
// dialog (which has no close box) can always be ended.
MessageLayout layoutMessageDialog(QPoint dialogUnits, TUbrixDlgType type, TUbrixDlgButtons buttons,
                                  QSize textBlock, bool rightToLeft, ButtonWidthCache &widths,
                                  const CaptionMeasure &measureCaption);

// Where the dialog's outer frame goes. X/Y >= 0 are taken as given; a
// coordinate not given is centred on the primary screen, except that with
// both not given the dialog is centred over the main window when there is one.
QPoint messageDialogPosition(int X, int Y, QSize outerSize, const QRect &primaryScreen,
                             const std::optional<QRect> &mainWindow);
