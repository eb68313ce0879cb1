#pragma once

#include <QColor>
#include <QFont>

// The look shared by the main window and the progress window.
inline const QColor barvaA(242, 232, 208);  // cream: the main window's panels
inline const QColor BarvaB(219, 251, 227);  // light green: the check lists, the progress panels

// "MS Sans Serif" at a pixel height, falling back to metric look-alikes that
// are narrower than the usual fallback, so fixed label boxes hold their texts.
QFont pismoMsSansSerif(int pixels, bool bold = false);
