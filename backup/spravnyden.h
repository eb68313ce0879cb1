#pragma once

#include <QString>

class QDate;

// Reads a date written as text in one of many loose shapes (day first, "." or
// "," between the parts, plain runs of digits, a leading separator, a trailing
// time) and gives it as "dd.mm.yyyy". Parts the text does not give, or gives
// in a form that does not convert, come from `dnes`; values out of range are
// clamped. The day is always characters 1-2 and the month 4-5; the year, from
// character 7, is 1 to 2200 without leading zeros. An empty text gives an
// empty result. `dnes` (today) must be a valid date.
QString SpravnyDen(const QString &TamDen, const QDate &dnes);
