/*
 * Checks the layout arithmetic behind the message dialog: a 16-bit button set, rounding in MulDiv,
 * the average character size, where layoutMessageDialog places icon, text and buttons, and where
 * messageDialogPosition puts the dialog on screen. Each layout is driven by an average character
 * of 8 × 16, a measured text block and a callback that measures a caption. The measured widths go
 * into a ButtonWidthCache that is shared across calls, so a kind measured once is not measured
 * again. Tests compare whole rectangles, so each expected number is a sum of margins, spacings and
 * sizes.
 */
#include <QTest>

#include "dialogs/dialoglayout.h"

// Lets addColumn and QFETCH carry an optional rectangle, used for the icon's place and for the
// main window.
Q_DECLARE_METATYPE(std::optional<QRect>)

namespace {

// Flattens the placed buttons into their bounds (and, below, their kinds), so a whole row compares
// in one QCOMPARE.
QList<QRect> buttonRects(const MessageLayout &l)
{
    QList<QRect> rects;
    for (const MessageButtonPlace &b : l.buttons)
        rects << b.bounds;
    return rects;
}

QList<int> buttonKinds(const MessageLayout &l)
{
    QList<int> kinds;
    for (const MessageButtonPlace &b : l.buttons)
        kinds << b.kind;
    return kinds;
}

} // namespace

class TestDialogLayout : public QObject
{
    Q_OBJECT
private slots:
    void buttonSetBits()
    {
        // Each kind is one bit of a 16-bit mask: OK is bit 2 (value 4), Yes and No are bits 0 and
        // 1, and mbB5 is bit 15.
        QCOMPARE(TUbrixDlgButtons({mbOK}).bits(), quint16(4));
        QCOMPARE(TUbrixDlgButtons({mbYes, mbNo}).bits(), quint16(3));
        QCOMPARE(TUbrixDlgButtons({mbB5}).bits(), quint16(0x8000));
        QCOMPARE(TUbrixDlgButtons::fromBits(0xFFFF).count(), 16);
        QVERIFY(!TUbrixDlgButtons({mbYes, mbNo}).contains(mbOK));
        QVERIFY(TUbrixDlgButtons().isEmpty());
    }

    void mulDiv_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("result");
        QTest::newRow("exact") << 50 << 8 << 4 << 100;
        QTest::newRow("half rounds up") << 1 << 3 << 2 << 2;
        // The quotient rounds half away from zero: -3 / 2 = -1.5 gives -2.
        QTest::newRow("negative half rounds away") << -1 << 3 << 2 << -2;
        QTest::newRow("below half rounds down") << 10 << 7 << 8 << 9;   // 8.75
        QTest::newRow("above half rounds up") << 10 << 13 << 8 << 16;   // 16.25 -> 16
        QTest::newRow("third") << 1 << 1 << 3 << 0;
        // 7 / -2 = -3.5 rounds away from zero to -4.
        QTest::newRow("negative divisor") << 7 << 1 << -2 << -4;
        // The product, 10^10, does not fit in 32 bits, yet the result is exact.
        QTest::newRow("no overflow in product") << 100000 << 100000 << 100000 << 100000;
        // A zero divisor yields -1 rather than failing.
        QTest::newRow("zero divisor") << 5 << 5 << 0 << -1;
    }
    void mulDiv()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, c);
        QFETCH(int, result);
        QCOMPARE(MulDiv(a, b, c), result);
    }

    void averageCharSizeTruncates()
    {
        // 52 × 8 + 51 is only 1 short of 52 × 9, yet the width stays 8, so the average truncates
        // rather than rounds.
        QCOMPARE(averageCharSize(52 * 8 + 51, 16), QPoint(8, 16));
        // 1921 halves to 960, truncated.
        QCOMPARE(messageTextLimit(1921), 960);
    }

    void unitsToPixels()
    {
        ButtonWidthCache cache{};
        const MessageLayout l = layoutMessageDialog(QPoint(8, 16), mtWarning, {mbOK}, QSize(200, 48),
                                                    false, cache, [](TUbrixDlgBtn) { return 20; });
        QCOMPARE(l.horzMargin, 16);
        QCOMPARE(l.vertMargin, 16);
        QCOMPARE(l.horzSpacing, 20);
        QCOMPARE(l.vertSpacing, 20);
        // A caption of 20 plus 8 stays under the 100-pixel minimum, so the default width holds.
        QCOMPARE(l.buttonWidth, 100);
        QCOMPARE(l.buttonHeight, 28);
        QCOMPARE(l.buttonSpacing, 8);
    }

    void layout_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QSize>("textBlock");
        QTest::addColumn<int>("captionWidth");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<std::optional<QRect>>("icon");
        QTest::addColumn<QRect>("message");
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QList<QRect>>("buttonBounds");
        QTest::addColumn<int>("defaultButton");  // -1: none
        QTest::addColumn<int>("cancelButton");   // -1: none

        const auto bits = [](TUbrixDlgButtons s) { return int(s.bits()); };
        const std::optional<QRect> icon = QRect(16, 16, 32, 32);
        const std::optional<QRect> noIcon;

        // Text starts at 16 margin + 32 icon + 20 spacing = 68, and the width is 68 + 200 + 16 =
        // 284. Buttons sit at 16 + 48 + 20 = 84, the height is 84 + 28 + 16 = 128, and the lone
        // button is centred at (284 - 100) / 2 = 92.
        QTest::newRow("warning OK")
            << int(mtWarning) << bits({mbOK}) << QSize(200, 48) << 20 << false
            << QSize(284, 128) << icon << QRect(68, 16, 200, 48)
            << QList<int>{mbOK} << QList<QRect>{QRect(92, 84, 100, 28)}
            << int(mbOK) << int(mbOK);
        // The icon's bottom, 48, lies below the text's, 32, so the button row starts at 48 + 20 =
        // 68. Two buttons take 100 + 8 + 100 = 208, and with margins that makes 240, wider than
        // the text's 204.
        QTest::newRow("confirmation yes/no, short text raised to icon")
            << int(mtConfirmation) << bits({mbYes, mbNo}) << QSize(120, 16) << 30 << false
            << QSize(240, 112) << icon << QRect(68, 16, 120, 16)
            << QList<int>{mbYes, mbNo} << QList<QRect>{QRect(16, 68, 100, 28), QRect(124, 68, 100, 28)}
            << int(mbYes) << int(mbNo);
        // Every button takes the widest caption plus 8, here 118, so the row is 244 wide and the
        // client 276.
        QTest::newRow("caption of 110 makes every button 118")
            << int(mtConfirmation) << bits({mbYes, mbNo}) << QSize(120, 16) << 110 << false
            << QSize(276, 112) << icon << QRect(68, 16, 120, 16)
            << QList<int>{mbYes, mbNo} << QList<QRect>{QRect(16, 68, 118, 28), QRect(142, 68, 118, 28)}
            << int(mbYes) << int(mbNo);
        // With no icon, the text starts at the 16 margin and the buttons at 16 + 16 + 20 = 52.
        QTest::newRow("custom: no icon, one-line text keeps its height")
            << int(mtCustom) << bits({mbOK}) << QSize(200, 16) << 20 << false
            << QSize(232, 96) << noIcon << QRect(16, 16, 200, 16)
            << QList<int>{mbOK} << QList<QRect>{QRect(66, 52, 100, 28)}
            << int(mbOK) << int(mbOK);
        // Three buttons, 316 wide, are centred in 484 at 84.
        QTest::newRow("yes/no/cancel: cancel is Storno")
            << int(mtConfirmation) << bits({mbYes, mbNo, mbCancel}) << QSize(400, 32) << 20 << false
            << QSize(484, 112) << icon << QRect(68, 16, 400, 32)
            << QList<int>{mbYes, mbNo, mbCancel}
            << QList<QRect>{QRect(84, 68, 100, 28), QRect(192, 68, 100, 28), QRect(300, 68, 100, 28)}
            << int(mbYes) << int(mbCancel);
        // Here the buttons, 316 + 32 = 348, set the width rather than the text's 184.
        QTest::newRow("abort/retry/ignore: default retry, no cancel")
            << int(mtError) << bits({mbAbort, mbRetry, mbIgnore}) << QSize(100, 16) << 20 << false
            << QSize(348, 112) << icon << QRect(68, 16, 100, 16)
            << QList<int>{mbAbort, mbRetry, mbIgnore}
            << QList<QRect>{QRect(16, 68, 100, 28), QRect(124, 68, 100, 28), QRect(232, 68, 100, 28)}
            << int(mbRetry) << -1;
        // Neither Help nor a custom button becomes the default or the cancel button.
        QTest::newRow("help and custom: no default, no cancel")
            << int(mtInformation) << bits({mbHelp, mbB1}) << QSize(300, 16) << 20 << false
            << QSize(384, 112) << icon << QRect(68, 16, 300, 16)
            << QList<int>{mbHelp, mbB1} << QList<QRect>{QRect(88, 68, 100, 28), QRect(196, 68, 100, 28)}
            << -1 << -1;
        // An empty set still yields one OK button, laid out exactly as in the warning OK row.
        QTest::newRow("empty set is laid out as OK")
            << int(mtWarning) << 0 << QSize(200, 48) << 20 << false
            << QSize(284, 128) << icon << QRect(68, 16, 200, 48)
            << QList<int>{mbOK} << QList<QRect>{QRect(92, 84, 100, 28)}
            << int(mbOK) << int(mbOK);
        // The text's x mirrors to 284 - 68 - 200 = 16, while the icon stays at 16.
        QTest::newRow("right to left: label mirrored, icon not")
            << int(mtWarning) << bits({mbOK}) << QSize(200, 48) << 20 << true
            << QSize(284, 128) << icon << QRect(16, 16, 200, 48)
            << QList<int>{mbOK} << QList<QRect>{QRect(92, 84, 100, 28)}
            << int(mbOK) << int(mbOK);
        // With no text, the client width is the button's 100 plus two margins, 132.
        QTest::newRow("empty text")
            << int(mtInformation) << bits({mbOK}) << QSize(0, 0) << 20 << false
            << QSize(132, 112) << icon << QRect(68, 16, 0, 0)
            << QList<int>{mbOK} << QList<QRect>{QRect(16, 68, 100, 28)}
            << int(mbOK) << int(mbOK);
    }
    void layout()
    {
        QFETCH(int, type);
        QFETCH(int, buttons);
        QFETCH(QSize, textBlock);
        QFETCH(int, captionWidth);
        QFETCH(bool, rightToLeft);

        ButtonWidthCache cache{};
        const MessageLayout l = layoutMessageDialog(
            QPoint(8, 16), TUbrixDlgType(type), TUbrixDlgButtons::fromBits(quint16(buttons)), textBlock,
            rightToLeft, cache, [captionWidth](TUbrixDlgBtn) { return captionWidth; });

        QFETCH(QSize, client);
        QFETCH(std::optional<QRect>, icon);
        QFETCH(QRect, message);
        QFETCH(QList<int>, kinds);
        QFETCH(QList<QRect>, buttonBounds);
        QFETCH(int, defaultButton);
        QFETCH(int, cancelButton);
        QCOMPARE(l.clientSize, client);
        QCOMPARE(l.iconRect, icon);
        QCOMPARE(l.messageRect, message);
        QCOMPARE(buttonKinds(l), kinds);
        QCOMPARE(buttonRects(l), buttonBounds);
        QCOMPARE(l.defaultButton ? int(*l.defaultButton) : -1, defaultButton);
        QCOMPARE(l.cancelButton ? int(*l.cancelButton) : -1, cancelButton);
        // Each button's own flags must agree with the dialog-wide choice of default and cancel.
        for (const MessageButtonPlace &b : l.buttons) {
            QCOMPARE(b.isDefault, int(b.kind) == defaultButton);
            QCOMPARE(b.isCancel, int(b.kind) == cancelButton);
        }
    }

    void captionWidthIsMeasuredOncePerKind()
    {
        ButtonWidthCache cache{};
        QList<int> measured;
        int width = 110;
        const auto measure = [&](TUbrixDlgBtn kind) {
            measured << kind;
            return width;
        };

        MessageLayout l = layoutMessageDialog(QPoint(8, 16), mtWarning, {mbOK}, QSize(200, 48), false,
                                              cache, measure);
        QCOMPARE(measured, QList<int>{mbOK});
        // The cache keeps the caption plus 8: 110 + 8 = 118.
        QCOMPARE(cache[mbOK], 118);
        QCOMPARE(l.buttonWidth, 118);

        // The second dialog takes OK's width from the cache, even though the
        // caption would now measure otherwise; only Storno is new.
        width = 10;
        measured.clear();
        l = layoutMessageDialog(QPoint(8, 16), mtWarning, {mbOK, mbCancel}, QSize(200, 48), false, cache,
                                measure);
        QCOMPARE(measured, QList<int>{mbCancel});
        // The cache stores Storno's 10 + 8 = 18 even though it is below the 100 minimum, while the
        // row still uses the widest entry, 118.
        QCOMPARE(cache[mbCancel], 18);
        QCOMPARE(l.buttonWidth, 118);
        // Two 118-pixel buttons and an 8-pixel spacing, 244 in all, are centred in 284 at 20 and
        // at 20 + 118 + 8 = 146.
        QCOMPARE(buttonRects(l), (QList<QRect>{QRect(20, 84, 118, 28), QRect(146, 84, 118, 28)}));

        measured.clear();
        layoutMessageDialog(QPoint(8, 16), mtWarning, {mbCancel}, QSize(200, 48), false, cache, measure);
        // Storno is cached by now, so nothing is measured.
        QVERIFY(measured.isEmpty());
    }

    void position_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<std::optional<QRect>>("mainWindow");
        QTest::addColumn<QPoint>("position");

        const std::optional<QRect> main = QRect(100, 200, 800, 600);
        const std::optional<QRect> none;
        // Dialog 284 x 128 on a 1920 x 1080 primary screen.
        QTest::newRow("x given, y centred on screen") << 100 << -1 << main << QPoint(100, 476);
        // (1920 - 284) / 2 = 818.
        QTest::newRow("y given, x centred on screen") << -1 << 50 << main << QPoint(818, 50);
        QTest::newRow("both given") << 10 << 20 << main << QPoint(10, 20);
        // Only negative values mean not given, and 0 is a real coordinate.
        QTest::newRow("zero counts as given") << 0 << 0 << none << QPoint(0, 0);
        // Centred on the main window: 100 + (800 - 284) / 2 = 358 and 200 + (600 - 128) / 2 = 436.
        QTest::newRow("none given: over the main window") << -1 << -1 << main << QPoint(358, 436);
        // Any negative value, here -5, counts as not given, and with no main window the screen is
        // used.
        QTest::newRow("none given, no main window yet: screen") << -1 << -5 << none << QPoint(818, 476);
    }
    void position()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(std::optional<QRect>, mainWindow);
        QFETCH(QPoint, position);
        QCOMPARE(messageDialogPosition(x, y, QSize(284, 128), QRect(0, 0, 1920, 1080), mainWindow), position);
    }

    void positionOnAnOffsetPrimaryScreen()
    {
        // Centring adds the screen's origin: 1920 + (1000 - 200) / 2 = 2320 and (800 - 100) / 2 =
        // 350.
        QCOMPARE(messageDialogPosition(-1, -1, QSize(200, 100), QRect(1920, 0, 1000, 800), std::nullopt),
                 QPoint(2320, 350));
    }
};

QTEST_GUILESS_MAIN(TestDialogLayout)
#include "tst_dialoglayout.moc"
