#pragma once

#include <QApplication>

// The application object. Handlers show their own errors (runOrShowError);
// notify() only catches what still escapes one, as a last resort, and shows
// it in the same box. Qt does not support exceptions through its dispatch.
class TrevsonApplication final : public QApplication
{
    Q_OBJECT
public:
    TrevsonApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
