#pragma once

class QWidget;

// The application's main window, once its creation has finished.
// Until then it is null: dialogs shown meanwhile centre over the screen.
QWidget *MainForm();
void SetMainForm(QWidget *window);
