/*
 * Computes a message dialog's pixel geometry from dialog units. Margins and spacings are scaled
 * first, the button width grows to fit the widest caption, the client size follows from the
 * icon-and-text block and the button row, and the icon, text and buttons are then placed.
 * messageDialogPosition places the outer frame on screen. Nothing here touches widgets, so results
 * depend only on the arguments and the width cache.
 */
#include "dialogs/dialoglayout.h"

#include <cstdint>
#include <cstdlib>

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = std::int64_t(a) * b;
    // Adding half the divisor before dividing rounds halves away from zero: 7 * 1 / 2 gives (7 +
    // 1) / 2 = 4; the sign is restored afterwards.
    const std::int64_t magnitude = (std::llabs(product) + std::llabs(c) / 2) / std::llabs(c);
    return int((product < 0) != (c < 0) ? -magnitude : magnitude);
}

int Max(int I, int J)
{
    return I > J ? I : J;
}

QPoint averageCharSize(int widthOf52Letters, int textHeight)
{
    return QPoint(widthOf52Letters / 52, textHeight);
}

int messageTextLimit(int screenWidth)
{
    return screenWidth / 2;
}

MessageLayout layoutMessageDialog(QPoint dialogUnits, TUbrixDlgType type, TUbrixDlgButtons buttons,
                                  QSize textBlock, bool rightToLeft, ButtonWidthCache &widths,
                                  const CaptionMeasure &measureCaption)
{
    if (buttons.isEmpty())
        buttons = {mbOK};

    // With dialog units (8, 16), mcButtonWidth 50 becomes 50 * 8 / 4 = 100 pixels and
    // mcButtonHeight 14 becomes 14 * 16 / 8 = 28.
    const auto horz = [&](int v) { return MulDiv(v, dialogUnits.x(), 4); };
    const auto vert = [&](int v) { return MulDiv(v, dialogUnits.y(), 8); };

    MessageLayout l;
    l.horzMargin = horz(mcHorzMargin);
    l.vertMargin = vert(mcVertMargin);
    l.horzSpacing = horz(mcHorzSpacing);
    l.vertSpacing = vert(mcVertSpacing);
    l.buttonWidth = horz(mcButtonWidth);

    for (int b = 0; b < DlgBtnCount; ++b) {
        const auto kind = TUbrixDlgBtn(b);
        if (!buttons.contains(kind))
            continue;
        // Zero marks an unmeasured kind, so measureCaption runs once per kind and the result stays
        // in the caller's cache.
        if (widths[b] == 0)
            widths[b] = measureCaption(kind) + 8;
        if (widths[b] > l.buttonWidth)
            l.buttonWidth = widths[b];
    }

    l.buttonHeight = vert(mcButtonHeight);
    l.buttonSpacing = horz(mcButtonSpacing);

    const bool hasIcon = IconIDs[type] != TDlgIcon::None;
    int iconTextWidth = textBlock.width();
    int iconTextHeight = textBlock.height();
    if (hasIcon) {
        iconTextWidth += MessageIconSize + l.horzSpacing;
        if (iconTextHeight < MessageIconSize)
            iconTextHeight = MessageIconSize;
    }

    const int buttonCount = buttons.count();
    const int groupWidth = l.buttonWidth * buttonCount + l.buttonSpacing * (buttonCount - 1);

    l.clientSize = QSize(Max(iconTextWidth, groupWidth) + 2 * l.horzMargin,
                         iconTextHeight + l.buttonHeight + l.vertSpacing + 2 * l.vertMargin);

    if (hasIcon)
        l.iconRect = QRect(l.horzMargin, l.vertMargin, MessageIconSize, MessageIconSize);

    // The text starts after the icon, or at the margin without one; right to left mirrors that
    // position within the client width.
    int messageLeft = iconTextWidth - textBlock.width() + l.horzMargin;
    if (rightToLeft)
        messageLeft = l.clientSize.width() - messageLeft - textBlock.width();
    l.messageRect = QRect(QPoint(messageLeft, l.vertMargin), textBlock);

    // Default falls to OK, then Yes, then Retry; cancel to Cancel, then No, then OK; a set with
    // none of these leaves that role empty.
    if (buttons.contains(mbOK))
        l.defaultButton = mbOK;
    else if (buttons.contains(mbYes))
        l.defaultButton = mbYes;
    else if (buttons.contains(mbRetry))
        l.defaultButton = mbRetry;

    if (buttons.contains(mbCancel))
        l.cancelButton = mbCancel;
    else if (buttons.contains(mbNo))
        l.cancelButton = mbNo;
    else if (buttons.contains(mbOK))
        l.cancelButton = mbOK;

    // The button row is centred: a client width of 300 and a group of 200 start it at 50.
    int x = (l.clientSize.width() - groupWidth) / 2;
    const int top = iconTextHeight + l.vertMargin + l.vertSpacing;
    for (int b = 0; b < DlgBtnCount; ++b) {
        const auto kind = TUbrixDlgBtn(b);
        if (!buttons.contains(kind))
            continue;
        l.buttons.push_back({kind, QRect(x, top, l.buttonWidth, l.buttonHeight),
                             l.defaultButton == kind, l.cancelButton == kind});
        x += l.buttonWidth + l.buttonSpacing;
    }
    return l;
}

QPoint messageDialogPosition(int X, int Y, QSize outerSize, const QRect &primaryScreen,
                             const std::optional<QRect> &mainWindow)
{
    if (X < 0 && Y < 0) {
        const QRect over = mainWindow ? *mainWindow : primaryScreen;
        // A screen at (0, 0) sized 1920 x 1080 with a 400 x 200 frame gives (760, 440).
        return QPoint(over.x() + (over.width() - outerSize.width()) / 2,
                      over.y() + (over.height() - outerSize.height()) / 2);
    }
    const int left = X >= 0 ? X
                            : primaryScreen.x() + primaryScreen.width() / 2 - outerSize.width() / 2;
    const int top = Y >= 0 ? Y
                           : primaryScreen.y() + primaryScreen.height() / 2 - outerSize.height() / 2;
    return QPoint(left, top);
}
