#pragma once

#include <QIcon>

// The button images of the main window that are not standard glyphs.
QIcon lampGlyph(bool lit);
QIcon cardIndexGlyph();
