#pragma once

#include <QString>
#include <QStringList>

// A message with an OK button. obrazek chooses the kind: 1 warning, 2 error,
// 3 information, 4 confirmation, 5 custom; any other value shows nothing and
// returns 0. The lines are centred (by character count) and joined; the
// caption is PromptCaption trimmed, or the kind's own when that is empty.
// Returns the modal result (1). User-interface thread only.
int Info(const QString &PromptCaption, const QStringList &radky, int obrazek, int X = -1, int Y = -1,
         int HelpCtx = 0, const QString &HelpFilename = QString());

// A yes/no question ("&Ano" default, "&Ne" cancel). Returns 6 or 7 and sets
// ano to true exactly when the answer is "&Ano". User-interface thread only.
int PromptB(const QString &PromptCaption, const QStringList &radky, bool &ano, int X = -1,
            int Y = -1, int HelpCtx = 0, const QString &HelpFilename = QString());
