/*
 * Rules out sections by name first, then judges the rest by two settings looked up in the reading.
 */
#include "sambaconfig/implied_unavailability.h"

#include "sambaconfig/save_model.h"
#include "stores/section_key.h"

namespace sambaconfig {

bool sambaMakesUnavailable(const QString& section, const platform::Dictionary& reading)
{
    static const QString kGlobal = QStringLiteral("GLOBAL");
    if (section == kGlobal || stores::isHomesName(section))
        return false;
    // A value the reading lacks counts the same as an empty one.
    const auto isSet = [&](const QString& parameter) {
        return !readingValue(reading, section, parameter).value_or(QString()).isEmpty();
    };
    // Either one suffices: "msdfs proxy" set with no path gives false.
    return !isSet(QStringLiteral("path")) && !isSet(QStringLiteral("msdfs proxy"));
}

} // namespace sambaconfig
