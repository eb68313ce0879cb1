/*
 * Tests the message dialog that CreateMessageDialog builds and MessageDlgPosHelp shows modally. It
 * checks the caption and icon for each kind, a layout measured in dialog units of the font, button
 * order, widths, default and focus chain, window flags, text wrapping and plain-text display, and
 * the result code for each click or key. Modal tests first register a callback with whenModal,
 * then call MessageDlgPosHelp; the callback drives the open dialog and ends it, so the call
 * returns a result. cleanup resets the shared globals that dialog creation reads, so no test's
 * settings reach the next.
 */
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include "components/mainform.h"
#include "dialogs/dialoglayout.h"
#include "dialogs/dialogstate.h"
#include "dialogs/messagedialog.h"
#include "messagedialogdriver.h"

namespace {

// Renders the current style's standard icon at 32 by 32 so a test can compare it pixel for pixel
// with the pixmap in the dialog's Image label.
QImage iconImage(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardIcon(which).pixmap(QSize(32, 32)).toImage();
}

} // namespace

class TestMessageDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The custom kind takes the application name as its caption, and the kinds table expects
        // exactly this value for mtCustom.
        QCoreApplication::setApplicationName(QStringLiteral("Trevson"));
    }
    void cleanup()
    {
        // These globals are read when each dialog is created. A leftover caption override would
        // change every later title, and a leftover AnyKey would end later dialogs on any key
        // release.
        PromptFormCaption.clear();
        AnyKey = false;
        SetMainForm(nullptr);
        setHelpRequestHandler({});
    }

    void kinds_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");  // QStyle::StandardPixmap, -1: none
        QTest::newRow("warning") << int(mtWarning) << "Upozornění" << int(QStyle::SP_MessageBoxWarning);
        QTest::newRow("error") << int(mtError) << "Chyba" << int(QStyle::SP_MessageBoxCritical);
        QTest::newRow("information") << int(mtInformation) << "Informace" << int(QStyle::SP_MessageBoxInformation);
        QTest::newRow("confirmation") << int(mtConfirmation) << "Potvrzení" << int(QStyle::SP_MessageBoxQuestion);
        QTest::newRow("custom: application title, no icon") << int(mtCustom) << "Trevson" << -1;
    }
    void kinds()
    {
        QFETCH(int, type);
        QFETCH(QString, caption);
        QFETCH(int, icon);
        const auto dialog = CreateMessageDialog(QStringLiteral("Text"), TUbrixDlgType(type), {mbOK});
        QCOMPARE(dialog->windowTitle(), caption);
        const auto *image = dialog->findChild<QLabel *>(QStringLiteral("Image"));
        // A non-negative icon column expects an Image label; -1 expects none.
        QCOMPARE(image != nullptr, icon >= 0);
        const auto *message = dialog->findChild<QLabel *>(QStringLiteral("Message"));
        QVERIFY(message);
        // Margins in dialog units of the dialog's font: 8 across, 10 between icon and text.
        const QFontMetrics metrics(dialog->font());
        // Average character width is the advance of the 52 letters divided by 52, using integer
        // division. If they measure 416 px, aveWidth is 8, the margin is MulDiv(8, 8, 4) = 16, and
        // with an icon the text starts at 16 + 32 + MulDiv(10, 8, 4) = 68.
        const int aveWidth = metrics.horizontalAdvance(
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
        const int margin = MulDiv(8, aveWidth, 4);
        if (image) {
            // MulDiv(8, height, 8) is 8 vertical dialog units, one font height, so the icon sits
            // one line below the top.
            QCOMPARE(image->geometry(), QRect(margin, MulDiv(8, metrics.height(), 8), 32, 32));
            QCOMPARE(image->pixmap().toImage(), iconImage(QStyle::StandardPixmap(icon)));
            QCOMPARE(message->x(), margin + 32 + MulDiv(10, aveWidth, 4));
        } else {
            QCOMPARE(message->x(), margin);
            // Without an icon, a one-line message is exactly one font line high.
            QCOMPARE(message->height(), metrics.height());
        }
    }

    void captionOverrideReplacesEveryKind()
    {
        PromptFormCaption = QStringLiteral("Pozor");
        // Runs over every kind from 0 to DlgTypeCount - 1, including mtCustom, so the override
        // must beat both the per-kind captions and the application name.
        for (int type = 0; type < DlgTypeCount; ++type)
            QCOMPARE(CreateMessageDialog({}, TUbrixDlgType(type), {mbOK})->windowTitle(), PromptFormCaption);
        // Once the override is empty, each kind's own caption returns.
        PromptFormCaption.clear();
        QCOMPARE(CreateMessageDialog({}, mtError, {mbOK})->windowTitle(), QStringLiteral("Chyba"));
    }

    void partsAreNamedAndOrdered()
    {
        // The buttons are passed in a scrambled order. The test expects the same fixed row order,
        // whatever order the set was given in.
        const auto dialog = CreateMessageDialog(QStringLiteral("x"), mtConfirmation,
                                                {mbB5, mbCancel, mbNo, mbYes, mbHelp});
        QCOMPARE(buttonNames(dialog.get()), (QStringList{"Yes", "No", "Cancel", "Help", "B5"}));
        // The comparison assumes findChildren lists the buttons in creation order, which has to
        // match their left-to-right order in the row.
        const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
        QStringList captions;
        for (int i = 0; i < buttons.size(); ++i) {
            captions << buttons[i]->text();
            QCOMPARE(buttons[i]->size(), buttons[0]->size());
            QCOMPARE(buttons[i]->y(), buttons[0]->y());
            if (i > 0) {
                // Each button starts right of the previous button's right edge, and the tab focus
                // chain runs in the same left-to-right order.
                QVERIFY(buttons[i]->x() > buttons[i - 1]->geometry().right());
                QCOMPARE(buttons[i - 1]->nextInFocusChain(), buttons[i]);
            }
        }
        // Yes, No and Help captions carry & mnemonics, while Storno and the custom B5 have none.
        QCOMPARE(captions, (QStringList{"&Ano", "&Ne", "Storno", "Ná&pověda", "B5"}));
        QVERIFY(buttons[0]->isDefault());
        // The row is centred and every part lies inside the dialog.
        const int left = buttons.first()->x();
        // Both margins are measured the same way, with width - 1 - right edge mirroring x, so an
        // odd pixel left over from centring differs by at most 1.
        const int right = dialog->width() - 1 - buttons.last()->geometry().right();
        QVERIFY(qAbs(left - right) <= 1);
        for (const QWidget *w : dialog->findChildren<QWidget *>())
            QVERIFY(dialog->rect().contains(w->geometry()));
    }

    void noCloseBox()
    {
        const auto dialog = CreateMessageDialog(QStringLiteral("x"), mtWarning, {mbOK});
        const Qt::WindowFlags flags = dialog->windowFlags();
        // CustomizeWindowHint without the close, system menu and min/max hints leaves the title
        // bar with no close box.
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinMaxButtonsHint));
    }

    void textWrapsAtHalfTheScreen()
    {
        // Half the primary screen's width is the widest the message label may get while its text
        // can still be wrapped.
        const int limit = QGuiApplication::primaryScreen()->geometry().width() / 2;
        QString words;
        // Sixty 7-character words make 420 characters, far wider than the limit on one line, so
        // the label must wrap to at least two lines.
        for (int i = 0; i < 60; ++i)
            words += QStringLiteral("záloha ");
        auto dialog = CreateMessageDialog(words, mtWarning, {mbOK});
        auto *message = dialog->findChild<QLabel *>(QStringLiteral("Message"));
        QVERIFY(message->width() <= limit);
        QVERIFY(message->height() >= 2 * message->fontMetrics().height());
        // Wrapping happens in layout only; the label text is the input unchanged, with no inserted
        // line breaks.
        QCOMPARE(message->text(), words);

        // One word wider than the limit widens the text block and the dialog.
        const QString word(limit / message->fontMetrics().horizontalAdvance(u'm') + 20, u'm');
        // The word holds 20 more 'm's than fit in the limit; for example, a 960 px limit and a 10
        // px 'm' give 116 characters. A single word cannot be broken, so the label grows past the
        // limit and the dialog widens to hold it.
        dialog = CreateMessageDialog(word, mtWarning, {mbOK});
        message = dialog->findChild<QLabel *>(QStringLiteral("Message"));
        QVERIFY(message->width() > limit);
        QVERIFY(dialog->width() > message->geometry().right());
    }

    void lineBreaksAndMarkupShownAsText()
    {
        const QString text = QStringLiteral("<b>Novák & syn</b>\r\nřádek 2");
        const auto dialog = CreateMessageDialog(text, mtWarning, {mbOK});
        const auto *message = dialog->findChild<QLabel *>(QStringLiteral("Message"));
        // The markup must show as literal text, and the CRLF must become a single LF that still
        // yields a second line.
        QCOMPARE(message->textFormat(), Qt::PlainText);
        QCOMPARE(message->text(), QStringLiteral("<b>Novák & syn</b>\nřádek 2"));
        QVERIFY(message->height() >= 2 * message->fontMetrics().height());
    }

    void buttonWidthComesFromTheCache()
    {
        // The first creation fills ButtonWidths for mbIgnore. Overwriting the cache afterwards
        // shows that later dialogs take the width from it instead of measuring again.
        CreateMessageDialog({}, mtWarning, {mbIgnore});
        QVERIFY(ButtonWidths[mbIgnore] > 0);
        const int measured = ButtonWidths[mbIgnore];
        ButtonWidths[mbIgnore] = 300;
        const auto dialog = CreateMessageDialog({}, mtWarning, {mbIgnore, mbAbort});
        // The measured value is restored before the comparisons, so a failing comparison cannot
        // leave 300 in the cache for later tests.
        ButtonWidths[mbIgnore] = measured;
        QCOMPARE(button(dialog.get(), "Ignore")->width(), 300);
        // Abort also gets 300, since every button in a row takes the same width.
        QCOMPARE(button(dialog.get(), "Abort")->width(), 300);
    }

    void customCaptions()
    {
        // VCapB3 is read when the dialog is created. It is restored straight after, so later
        // dialogs keep the default caption.
        VCapB3 = QStringLiteral("Třetí");
        const auto dialog = CreateMessageDialog({}, mtCustom, {mbB3});
        VCapB3 = QStringLiteral("B3");
        QCOMPARE(button(dialog.get(), "B3")->text(), QStringLiteral("Třetí"));
    }

    void endings_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("press");  // a button name, or "Enter" / "Esc"
        QTest::addColumn<int>("result");
        // bits() packs a button set into an int so the data table can carry it; endings turns it
        // back with fromBits.
        const int ok = TUbrixDlgButtons{mbOK}.bits();
        const int yesNo = TUbrixDlgButtons{mbYes, mbNo}.bits();
        const int yesNoCancel = TUbrixDlgButtons{mbYes, mbNo, mbCancel}.bits();
        QTest::newRow("OK click") << ok << "OK" << 1;
        QTest::newRow("OK Enter") << ok << "Enter" << 1;
        // Result codes in this table: OK 1, Cancel 2, Abort 3, Ignore 5, Yes 6, No 7, All 12,
        // NoToAll 13, YesToAll 14, and B1 to B5 from 100 to 104. Esc gives OK when OK is alone, No
        // when there is no Cancel, and Cancel when it is present. Enter presses the default
        // button.
        QTest::newRow("OK Esc") << ok << "Esc" << 1;
        QTest::newRow("Ano click") << yesNo << "Yes" << 6;
        QTest::newRow("Ne click") << yesNo << "No" << 7;
        QTest::newRow("yes/no Enter") << yesNo << "Enter" << 6;
        QTest::newRow("yes/no Esc") << yesNo << "Esc" << 7;
        QTest::newRow("yes/no/cancel Esc") << yesNoCancel << "Esc" << 2;
        QTest::newRow("yes/no/cancel Enter") << yesNoCancel << "Enter" << 6;
        QTest::newRow("abort") << int(TUbrixDlgButtons{mbAbort, mbRetry, mbIgnore}.bits()) << "Abort" << 3;
        QTest::newRow("all") << int(TUbrixDlgButtons{mbAll, mbNoToAll, mbYesToAll}.bits()) << "All" << 12;
        QTest::newRow("no to all") << int(TUbrixDlgButtons{mbAll, mbNoToAll}.bits()) << "NoToAll" << 13;
        QTest::newRow("yes to all") << int(TUbrixDlgButtons{mbYesToAll}.bits()) << "YesToAll" << 14;
        const int custom = TUbrixDlgButtons{mbB1, mbB2, mbB3, mbB4, mbB5}.bits();
        QTest::newRow("B1") << custom << "B1" << 100;
        QTest::newRow("B3") << custom << "B3" << 102;
        QTest::newRow("B5") << custom << "B5" << 104;
        // An empty button set still gets an OK button, which returns 1.
        QTest::newRow("empty set gets OK") << 0 << "OK" << 1;
    }
    void endings()
    {
        QFETCH(int, buttons);
        QFETCH(QString, press);
        QFETCH(int, result);
        // The callback runs while the dialog is modal and answers it with the named button or key.
        // Help context 0, position -1, -1 and no help file ask for a centred dialog without help.
        whenModal([press](TMessageForm *dialog) { answer(dialog, press); });
        QCOMPARE(MessageDlgPosHelp(QStringLiteral("Zpráva"), mtWarning,
                                   TUbrixDlgButtons::fromBits(quint16(buttons)), 0, -1, -1, {}),
                 result);
    }

    void enterPressesTheButtonWithTheFocus()
    {
        QString focusedFirst;
        whenModal([&](TMessageForm *dialog) {
            // The focus is read before it is moved, so the test also shows that Yes starts with
            // the focus. Enter then presses the focused No, which returns 7 rather than the
            // default Yes.
            focusedFirst = QApplication::focusWidget()->objectName();
            button(dialog, "No")->setFocus();
            pressKey(dialog, Qt::Key_Return);
        });
        QCOMPARE(MessageDlgPosHelp(QStringLiteral("x"), mtConfirmation, {mbYes, mbNo}, 0, -1, -1, {}), 7);
        QCOMPARE(focusedFirst, QStringLiteral("Yes"));
    }

    void escWithoutCancelButtonDoesNothing()
    {
        bool stillOpen = false;
        QString defaultButton;
        whenModal([&](TMessageForm *dialog) {
            for (const QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->isDefault())
                    defaultButton = b->objectName();
            // Abort/Retry/Ignore has no Cancel button, so Esc must leave the dialog open.
            // processEvents lets any close caused by the key happen before visibility is read.
            // Here Retry is the default, not the first button, and the Ignore click ends the
            // dialog with 5.
            pressKey(dialog, Qt::Key_Escape);
            QCoreApplication::processEvents();
            stillOpen = dialog->isVisible();
            button(dialog, "Ignore")->click();
        });
        QCOMPARE(MessageDlgPosHelp(QStringLiteral("Disk"), mtError, {mbAbort, mbRetry, mbIgnore}, 0, -1, -1, {}),
                 5);
        QVERIFY(stillOpen);
        QCOMPARE(defaultButton, QStringLiteral("Retry"));
    }

    void closeRequestsAreRefused()
    {
        bool openAfterClose = false;
        bool openAfterWindowClose = false;
        whenModal([&](TMessageForm *dialog) {
            // Both QWidget::close and closing the native window must be refused; only the OK click
            // ends the dialog, returning 1.
            dialog->close();
            openAfterClose = dialog->isVisible();
            dialog->windowHandle()->close();
            openAfterWindowClose = dialog->isVisible();
            button(dialog, "OK")->click();
        });
        QCOMPARE(MessageDlgPosHelp(QStringLiteral("x"), mtWarning, {mbOK}, 0, -1, -1, {}), 1);
        QVERIFY(openAfterClose);
        QVERIFY(openAfterWindowClose);
    }

    void helpButtonAsksForTheTopicAndStaysOpen()
    {
        QList<QPair<int, QString>> asked;
        // The handler records each help request. A single Help click must pass context 42 and the
        // given file exactly once, while the dialog stays open.
        setHelpRequestHandler([&](int context, const QString &file) { asked.append({context, file}); });
        bool stillOpen = false;
        whenModal([&](TMessageForm *dialog) {
            button(dialog, "Help")->click();
            stillOpen = dialog->isVisible();
            button(dialog, "OK")->click();
        });
        QCOMPARE(MessageDlgPosHelp(QStringLiteral("x"), mtInformation, {mbOK, mbHelp}, 42, -1, -1,
                                   QStringLiteral("napoveda.chm")),
                 1);
        QVERIFY(stillOpen);
        QCOMPARE(asked, (QList<QPair<int, QString>>{{42, QStringLiteral("napoveda.chm")}}));
    }

    void anyKey_data()
    {
        QTest::addColumn<bool>("anyKey");
        QTest::newRow("off: key release does nothing") << false;
        QTest::newRow("on: key release closes with Storno") << true;
    }
    void anyKey()
    {
        QFETCH(bool, anyKey);
        // With AnyKey on, releasing any key, even on the Yes button, ends the dialog with Cancel's
        // code 2 although there is no Cancel button. With it off the dialog stays open, and the No
        // click returns 7.
        AnyKey = anyKey;
        bool stillOpen = true;
        whenModal([&](TMessageForm *dialog) {
            QTest::keyRelease(button(dialog, "Yes"), Qt::Key_A);
            stillOpen = dialog->isVisible();
            if (stillOpen)
                button(dialog, "No")->click();
        });
        const int result = MessageDlgPosHelp(QStringLiteral("x"), mtConfirmation, {mbYes, mbNo}, 0, -1, -1, {});
        QCOMPARE(stillOpen, !anyKey);
        QCOMPARE(result, anyKey ? 2 : 7);
    }

    void placement_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("withMainWindow");
        // Only a coordinate of -1 is centred. The dialog is centred over the main window only when
        // both are -1 and a main form is set; otherwise it is centred over the screen.
        QTest::newRow("x given, y centred on the screen") << 100 << -1 << true;
        QTest::newRow("both given") << 30 << 40 << true;
        QTest::newRow("over the main window") << -1 << -1 << true;
        QTest::newRow("no main window yet: over the screen") << -1 << -1 << false;
    }
    void placement()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, withMainWindow);
        QWidget main;
        // The widget is registered as the main form only in rows that want one; cleanup clears the
        // registration.
        main.setGeometry(20, 30, 500, 400);
        if (withMainWindow)
            SetMainForm(&main);

        QRect shown;
        whenModal([&](TMessageForm *dialog) {
            shown = dialog->frameGeometry();
            button(dialog, "OK")->click();
        });
        QCOMPARE(MessageDlgPosHelp(QStringLiteral("Umístění"), mtWarning, {mbOK}, 0, x, y, {}), 1);

        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The first row gives x only, so y is checked against the screen's centre, not the main
        // window's.
        const QRect over = withMainWindow && x < 0 && y < 0 ? main.frameGeometry() : screen;
        const QPoint centre = over.center();
        // The frame is known only once shown; allow for it.
        const int slack = 8;
        // The slack of 8 px covers the difference between the frame size assumed when the dialog
        // is placed and the frame actually shown.
        if (x >= 0)
            QCOMPARE(shown.x(), x);
        else
            QVERIFY2(qAbs(shown.center().x() - centre.x()) <= slack, qPrintable(QString::number(shown.center().x())));
        if (y >= 0)
            QCOMPARE(shown.y(), y);
        else
            QVERIFY2(qAbs(shown.center().y() - centre.y()) <= slack, qPrintable(QString::number(shown.center().y())));
    }
};

QTEST_MAIN(TestMessageDialog)
#include "tst_messagedialog.moc"
