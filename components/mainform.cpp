/*
 * Keeps the main window in a guarded pointer, so a destroyed window reads back as null.
 */
#include "components/mainform.h"

#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget> g_mainForm;
}

QWidget *MainForm()
{
    return g_mainForm.data();
}

void SetMainForm(QWidget *window)
{
    g_mainForm = window;
}
