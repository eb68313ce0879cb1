#pragma once

#include <QString>

// A new archive is written beside the earlier one under a temporary name and
// takes the archive's name only once the tool has made it whole, so the
// archive's name always holds a complete archive: the earlier one or the new.

// A fresh temporary name for a new `archiv`: archiv + "." + random + ".tmp".
// Base names are upper-cased, so no other company's files start with
// archiv + ".".
QString docasnyNazev(const QString &archiv);

// Whether `soubor` is one of the temporary names of `archiv`.
bool jeDocasnyNazev(const QString &soubor, const QString &archiv);

// Clears what interrupted runs left beside `archiv`: its temporary files go,
// and an earlier archive that an older version of the program had set aside
// as archiv + ".puvodni" comes back under its name.
void uklidPozustatky(const QString &archiv);

// Makes the finished `docasny` the archive: written through to the disk, then
// renamed over `archiv` in one step. False when that fails or the file is
// empty (no backup is); `archiv` is then as it was.
bool dokonciArchiv(const QString &docasny, const QString &archiv);
