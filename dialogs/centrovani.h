#pragma once

#include <QString>
#include <QStringList>

// Trims S (every leading and trailing character of code 32 or below) and puts
// (Sirka - its length) / 2 blanks on both sides when that is positive.
QString Centruj(const QString &S, int Sirka);

// The message text: every line centred to the length of the longest line as
// passed (untrimmed), joined with CR LF. Characters are counted, not measured.
QString Rozradkuj(const QStringList &rad);
