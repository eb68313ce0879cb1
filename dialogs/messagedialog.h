#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

#include "dialogs/dlgtypes.h"

class QAbstractButton;

// A message dialog built at run time: optional icon "Image", text "Message"
// and one row of buttons named after their kind. It has no close box; it
// ends only through its buttons (Enter presses the default one, Esc the
// cancel one when there is one).
class TMessageForm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMessageForm)
public:
    TMessageForm();

    int helpContext() const { return m_helpContext; }
    void setHelpContext(int context) { m_helpContext = context; }
    QString helpFile() const { return m_helpFile; }
    void setHelpFile(const QString &file) { m_helpFile = file; }
    void setCancelButton(QAbstractButton *button) { m_cancelButton = button; }

    void HelpButtonClick();
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_helpContext = 0;
    QString m_helpFile;
    QAbstractButton *m_cancelButton = nullptr;
    bool m_ending = false;
};

// The application's help system, asked by the Help button for a topic.
// Without one the Help button does nothing (the dialog stays open either way).
using HelpRequestHandler = std::function<void(int helpContext, const QString &helpFile)>;
void setHelpRequestHandler(HelpRequestHandler handler);

// Builds a dialog, not shown; the caller shows it and frees it. Msg may hold
// CR LF line breaks; it is shown as plain text and wraps at half the screen.
std::unique_ptr<TMessageForm> CreateMessageDialog(const QString &Msg, TUbrixDlgType DlgType,
                                                  TUbrixDlgButtons Buttons);

// Moves a window as every dialog is placed: X/Y >= 0 place its left/top
// edge; both negative centre it over the main window (over the screen while
// there is none, as during the run at start-up).
void placeWindow(QWidget *window, int X, int Y);

// Builds, places and shows a dialog modally; returns the modal result of the
// button that ended it. X/Y >= 0 place the left/top edge; both negative
// centre it over the main window (over the screen while there is none).
int MessageDlgPosHelp(const QString &Msg, TUbrixDlgType DlgType, TUbrixDlgButtons Buttons,
                      int HelpCtx, int X, int Y, const QString &HelpFileName);
