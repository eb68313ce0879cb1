/*
 * Shows unhandled errors in a modal critical box over the main form. It also wraps event-handler
 * bodies so that a std::exception ends in that box.
 */
#include "components/errorbox.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "components/apperror.h"
#include "components/mainform.h"

QString defaultErrorText(const QString &text)
{
    // "Disk full" ends in 'l', which sorts above '.', so it gains a full stop. "Done." and
    // "Failed!" stay as they are, since '!' sorts below '.'.
    if (!text.isEmpty() && text.back().unicode() > u'.')
        return text + u'.';
    return text;
}

void showDefaultError(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                    defaultErrorText(text), QMessageBox::Ok, MainForm());
    box.setObjectName(QStringLiteral("DefaultErrorBox"));
    // The text often holds a path or a driver's message: never markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool runOrShowError(const std::function<void()> &body)
{
    // Only std::exception and its subclasses are caught; anything else propagates.
    try {
        body();
        return true;
    } catch (const std::exception &e) {
        showDefaultError(errorText(e));
    }
    return false;
}
