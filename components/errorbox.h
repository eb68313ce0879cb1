#pragma once

#include <QString>

// The box shown for an error that no routine catches.
// The text gets a full stop when its last character sorts above '.'.
QString defaultErrorText(const QString &text);

// Caption: the application's title; critical icon; one OK button.
void showDefaultError(const QString &text);
