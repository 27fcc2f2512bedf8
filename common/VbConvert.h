#pragma once
#include <QString>

// Number rules of the stored texts, as the program's handlers expect them.
namespace VbConvert {

// Leading number of a text ("12abc" -> 12, "2.5" -> 2.5, "abc" -> 0); "." is the
// decimal point, leading blanks are skipped, "&H" hex is read.
double val(const QString &text);

// Rounds half to even to a 32-bit integer ("2.5" -> 2, "3.5" -> 4), as CInt does.
int roundToInt(double v);

// Val then CInt: never fails ("abc" -> 0).
inline int valInt(const QString &text) { return roundToInt(val(text)); }

// Strict CInt/CLng of a text: throws RuntimeError 13 for "" or a text that is no
// number (surrounding blanks allowed), rounds half to even.
int toIntStrict(const QString &text);

// Strict CBool: "Wahr"/"True"/"Falsch"/"False" (any case) or a number; else error 13.
bool toBoolStrict(const QString &text);

}
