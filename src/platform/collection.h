#pragma once
// The framework's Collection: an ordered list of values numbered from 1, passed around by reference
// like the dictionary, so that two variants holding collections are equal only when they hold the
// same one.

#include "platform/variant.h"

#include <QList>
#include <QMetaType>

#include <memory>

namespace platform {

using Collection = QList<Variant>;
using CollectionRef = std::shared_ptr<Collection>;

inline CollectionRef newCollection()
{
    return std::make_shared<Collection>();
}

} // namespace platform

Q_DECLARE_METATYPE(platform::CollectionRef)
