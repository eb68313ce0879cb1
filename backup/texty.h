#pragma once

#include <QString>

// Removes every character with a code up to 32 (the blank and the control
// characters) from both ends; QString::trimmed() uses another set.
QString orizni(const QString &text);
