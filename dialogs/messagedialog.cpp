/*
 * Builds and runs modal message dialogs whose icon, text and buttons are placed by hand from font
 * metrics. CreateMessageDialog measures the wrapped text and each button caption, gets every
 * rectangle from layoutMessageDialog, then creates labels and buttons as children at those fixed
 * places. TMessageForm ends only through done: closeEvent lets a close through only while done
 * runs, and Esc presses the registered cancel button. MessageDlgPosHelp adds the help data, places
 * the dialog with placeWindow and runs it; the help handler is one shared function set by
 * setHelpRequestHandler.
 */
#include "dialogs/messagedialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>

#include "components/mainform.h"
#include "dialogs/dialoglayout.h"
#include "dialogs/dialogstate.h"

namespace {

HelpRequestHandler &helpRequestHandler()
{
    // A function-local static, so the handler exists on first use and is shared by every dialog in
    // the process.
    static HelpRequestHandler handler;
    return handler;
}

QStyle::StandardPixmap standardPixmap(TDlgIcon icon)
{
    switch (icon) {
    case TDlgIcon::Error: return QStyle::SP_MessageBoxCritical;
    case TDlgIcon::Information: return QStyle::SP_MessageBoxInformation;
    case TDlgIcon::Question: return QStyle::SP_MessageBoxQuestion;
    case TDlgIcon::Warning:
    // Warning and None both fall through to the warning pixmap below.
    case TDlgIcon::None: break;
    }
    return QStyle::SP_MessageBoxWarning;
}

QPoint GetAveCharSize(const QFontMetrics &metrics)
{
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return averageCharSize(metrics.horizontalAdvance(letters), metrics.height());
}

QRect primaryScreenGeometry()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->geometry();
    // Fallback geometry used when there is no primary screen, so layout and placement still get a
    // non-empty rectangle.
    return QRect(0, 0, 1024, 768);
}

// CR LF (and a lone CR) break lines; the label wraps on LF.
QString shownText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

constexpr int MessageTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;

} // namespace

TMessageForm::TMessageForm()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setFont(QApplication::font("QMessageBoxLabel"));
}

void TMessageForm::HelpButtonClick()
{
    // An empty std::function converts to false, so with no handler set the Help button does
    // nothing and the dialog stays open.
    if (const HelpRequestHandler &handler = helpRequestHandler())
        handler(m_helpContext, m_helpFile);
}

void TMessageForm::keyPressEvent(QKeyEvent *event)
{
    // Esc presses the cancel button; without one it does nothing (a plain
    // QDialog would reject with a result no button has).
    if (event->matches(QKeySequence::Cancel)) {
        if (m_cancelButton && m_cancelButton->isEnabled())
            m_cancelButton->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TMessageForm::closeEvent(QCloseEvent *event)
{
    // No close box: only a button (or a key that presses one) ends the dialog.
    if (!m_ending) {
        // Refusing here stops the window manager or any other close request from ending the dialog
        // with a result no button has.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TMessageForm::done(int result)
{
    // The rollback puts m_ending back to false when done returns, so only a close event that
    // arrives during QDialog::done is accepted.
    const QScopedValueRollback ending(m_ending, true);
    QDialog::done(result);
}

bool TMessageForm::eventFilter(QObject *watched, QEvent *event)
{
    // With AnyKey set, releasing any key on a button that has this filter ends the dialog as
    // mrCancel, even when that button has another result.
    if (event->type() == QEvent::KeyRelease && AnyKey) {
        done(mrCancel);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void setHelpRequestHandler(HelpRequestHandler handler)
{
    helpRequestHandler() = std::move(handler);
}

std::unique_ptr<TMessageForm> CreateMessageDialog(const QString &Msg, TUbrixDlgType DlgType,
                                                  TUbrixDlgButtons Buttons)
{
    auto dialog = std::make_unique<TMessageForm>();
    TMessageForm *form = dialog.get();
    form->setLayoutDirection(QGuiApplication::layoutDirection());

    const QFontMetrics metrics(form->font());
    const QRect screen = primaryScreenGeometry();
    const QString text = shownText(Msg);
    // An empty message is given a 0×0 block, so the layout gets no height for it.
    const QSize textBlock = text.isEmpty()
        ? QSize(0, 0)
        : metrics.boundingRect(QRect(0, 0, messageTextLimit(screen.width()), 0), MessageTextFlags, text).size();

    const MessageLayout layout = layoutMessageDialog(
        GetAveCharSize(metrics), DlgType, Buttons, textBlock,
        form->layoutDirection() == Qt::RightToLeft, ButtonWidths,
        [&metrics](TUbrixDlgBtn kind) {
            return metrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic, buttonCaption(kind)).width();
        });

    form->setFixedSize(layout.clientSize);
    // This first position is computed with no main window. MessageDlgPosHelp then moves the dialog
    // again with placeWindow.
    form->move(messageDialogPosition(-1, -1, form->frameGeometry().size(), screen, std::nullopt));

    // Custom dialogs take the application name and other kinds take their own caption. A non-empty
    // PromptFormCaption replaces either one.
    QString caption = DlgType == mtCustom ? QCoreApplication::applicationName()
                                          : Captions[DlgType].toString();
    if (!PromptFormCaption.isEmpty())
        caption = PromptFormCaption;
    form->setWindowTitle(caption);

    if (layout.iconRect) {
        auto *image = new QLabel(form);
        image->setObjectName(QStringLiteral("Image"));
        const QIcon icon = form->style()->standardIcon(standardPixmap(IconIDs[DlgType]), nullptr, form);
        image->setPixmap(icon.pixmap(QSize(MessageIconSize, MessageIconSize)));
        image->setGeometry(*layout.iconRect);
    }

    auto *message = new QLabel(form);
    message->setObjectName(QStringLiteral("Message"));
    // Company names and paths end up here: never read them as markup.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    message->setText(text);
    message->setGeometry(layout.messageRect);

    for (const MessageButtonPlace &place : layout.buttons) {
        auto *button = new QPushButton(buttonCaption(place.kind), form);
        button->setObjectName(ButtonNames[place.kind].toString());
        button->setDefault(place.isDefault);
        if (place.isCancel)
            form->setCancelButton(button);
        button->setGeometry(place.bounds);
        const int result = ModalResults[place.kind];
        // Help gets no done call, so the dialog stays open after it. Buttons whose result is
        // mrNone get no connection at all.
        if (place.kind == mbHelp)
            QObject::connect(button, &QPushButton::clicked, form, &TMessageForm::HelpButtonClick);
        else if (result != mrNone)
            QObject::connect(button, &QPushButton::clicked, form, [form, result] { form->done(result); });
        if (AnyKey)
            button->installEventFilter(form);
    }
    return dialog;
}

int MessageDlgPosHelp(const QString &Msg, TUbrixDlgType DlgType, TUbrixDlgButtons Buttons,
                      int HelpCtx, int X, int Y, const QString &HelpFileName)
{
    // The unique_ptr frees the dialog and its child widgets once exec has returned.
    const std::unique_ptr<TMessageForm> dialog = CreateMessageDialog(Msg, DlgType, Buttons);
    dialog->setHelpContext(HelpCtx);
    dialog->setHelpFile(HelpFileName);

    placeWindow(dialog.get(), X, Y);
    return dialog->exec();
}

void placeWindow(QWidget *window, int X, int Y)
{
    std::optional<QRect> mainWindow;
    // The main window is looked up only when both coordinates are negative. Otherwise
    // messageDialogPosition gets no main-window rectangle.
    if (X < 0 && Y < 0) {
        if (const QWidget *main = MainForm())
            mainWindow = main->frameGeometry();
    }
    window->move(messageDialogPosition(X, Y, window->frameGeometry().size(), primaryScreenGeometry(),
                                       mainWindow));
}
