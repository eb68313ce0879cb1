/*
 * Names the application and, in notify, turns an exception that escapes event delivery into the
 * default error box.
 */
#include "app/trevsonapplication.h"

#include "components/apperror.h"
#include "components/errorbox.h"

TrevsonApplication::TrevsonApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Trevson"));
}

bool TrevsonApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        showDefaultError(errorText(e));
    } catch (...) {
        showDefaultError(QStringLiteral("Neznámá chyba"));
    }
    // A caught exception reports the event as unhandled.
    return false;
}
