#pragma once

#include <QString>

// The platform's Trim: removes every character with a code up to 32 (the
// blank and the control characters) from both ends. QString::trimmed() uses
// another set (it keeps most control characters and drops U+00A0).
QString trimControls(const QString &text);
