#pragma once

#include <QString>

#include <functional>

// The box shown for an error that no routine catches.
// The text gets a full stop when its last character sorts above '.'.
QString defaultErrorText(const QString &text);

// Caption: the application's title; critical icon; one OK button.
void showDefaultError(const QString &text);

// Runs an event handler's body and shows an error it raises in the box,
// here: an exception must not travel through Qt's event dispatch.
// False when an error was shown.
bool runOrShowError(const std::function<void()> &body);
