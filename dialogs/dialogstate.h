#pragma once

#include <QString>

#include <array>

#include "dialogs/dlgtypes.h"

// State of the message-dialog module, alive for the whole process.
// Touched on the user-interface thread only, so it takes no lock.

// When not empty, the caption of the next dialog built, whatever its kind.
// Info and PromptB set it around their dialog and empty it afterwards.
extern QString PromptFormCaption;

// Captions of the custom buttons mbB1..mbB5.
extern QString VCapB1;
extern QString VCapB2;
extern QString VCapB3;
extern QString VCapB4;
extern QString VCapB5;

// When true, releasing any key on a button closes the dialog with mrCancel.
extern bool AnyKey;

// Pixel width each button kind's caption needs; 0 = not measured yet.
// A kind is measured once per process and the width kept from then on.
using ButtonWidthCache = std::array<int, DlgBtnCount>;
extern ButtonWidthCache ButtonWidths;

// The caption of a button kind as the dialog shows it (the custom kinds take
// their VCapB text).
QString buttonCaption(TUbrixDlgBtn kind);
