#pragma once
// The dynamically typed value of the program: nothing, Boolean, integers, reals, date, text, colour,
// arrays and object references. QVariant holds all of them; objects are held as shared pointers, so two
// variants holding objects are equal only when they hold the same object.

#include <QVariant>

namespace platform {

using Variant = QVariant;

// A variant that holds nothing (the framework's Nil).
inline bool isNil(const Variant& v)
{
    return !v.isValid() || v.isNull();
}

} // namespace platform
