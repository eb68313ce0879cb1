/*
 * Defines the module's process-wide dialog state and maps a button kind to the caption it shows.
 */
#include "dialogs/dialogstate.h"

QString PromptFormCaption;
QString VCapB1 = QStringLiteral("B1");
QString VCapB2 = QStringLiteral("B2");
QString VCapB3 = QStringLiteral("B3");
QString VCapB4 = QStringLiteral("B4");
QString VCapB5 = QStringLiteral("B5");
bool AnyKey = false;
ButtonWidthCache ButtonWidths{};

QString buttonCaption(TUbrixDlgBtn kind)
{
    switch (kind) {
    case mbB1: return VCapB1;
    case mbB2: return VCapB2;
    case mbB3: return VCapB3;
    case mbB4: return VCapB4;
    case mbB5: return VCapB5;
    // Standard kinds take their fixed caption, copied into an owned string.
    default: return ButtonCaptions[kind].toString();
    }
}
