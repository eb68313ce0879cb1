#pragma once

#include <QApplication>

// The application object. Any error that escapes an event handler ends up in
// notify() and is shown in the default error box; the program goes on.
class TrevsonApplication final : public QApplication
{
    Q_OBJECT
public:
    TrevsonApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
