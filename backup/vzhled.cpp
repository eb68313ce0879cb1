/*
 * Builds a font from a list of fallback family names, sized in pixels rather than points, and
 * optionally bold.
 */
#include "backup/vzhled.h"

QFont pismoMsSansSerif(int pixels, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")});
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}
