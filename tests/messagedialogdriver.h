#pragma once

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "dialogs/messagedialog.h"

// Runs `action` on the message dialog once it is shown modally. Schedule it
// before the call that opens the dialog.
inline void whenModal(std::function<void(TMessageForm *)> action)
{
    QTimer::singleShot(0, [action] {
        auto *dialog = qobject_cast<TMessageForm *>(QApplication::activeModalWidget());
        QVERIFY2(dialog, "no message dialog is shown");
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        action(dialog);
    });
}

// A key pressed as a user would: to the widget with the keyboard focus.
inline void pressKey(TMessageForm *dialog, Qt::Key key)
{
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target && dialog->isAncestorOf(target) ? target : dialog, key);
}

inline QPushButton *button(TMessageForm *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QString::fromLatin1(name));
}

// The object names of a dialog's buttons, in the order they stand.
inline QStringList buttonNames(const QWidget *dialog)
{
    QStringList names;
    for (const QPushButton *b : dialog->findChildren<QPushButton *>())
        names << b->objectName();
    return names;
}

// Ends the dialog as a user would: "Enter", "Esc", or a click on the named button.
inline void answer(TMessageForm *dialog, const QString &press)
{
    if (press == u"Enter")
        pressKey(dialog, Qt::Key_Return);
    else if (press == u"Esc")
        pressKey(dialog, Qt::Key_Escape);
    else
        QTest::mouseClick(button(dialog, press.toLatin1().constData()), Qt::LeftButton);
}
