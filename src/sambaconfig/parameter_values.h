#pragma once
// Whether a value is of its parameter's type as Samba reads it. testparm takes "deadtime = abc" or
// "max connections = many" without a word, reads 0 and exits 0, so a value of the wrong type would
// silently become 0 in smb.conf; the parameter lists and the save check values here first.

#include "platform/dictionary.h"
#include <QString>

namespace sambaconfig {

// Empty when the value fits the type of the descriptor (an empty value always fits: it is not
// written); otherwise a sentence that says what the parameter takes. Integers: an optional sign and
// decimal digits within a 32-bit integer; octal numbers: octal digits; sizes: decimal digits with an
// optional K, M, G, T or P, at most 2147483647 bytes; Booleans: yes, no, true, false, on, off, 1, 0;
// enumerations: one of their values (letter case ignored). Other types take any text.
QString valueTypeProblem(const QString& parameter, const QString& descriptor, const QString& value);

// The first value of the configuration a save writes (the model's "SECTION/name" entries) that is
// not of its type, by the catalogue's descriptor of its parameter, each worked out once; the problem
// names the section unless it is [global]. Empty when every value fits.
QString firstValueTypeProblem(const platform::Dictionary& written, const platform::Dictionary* catalogue);

} // namespace sambaconfig
