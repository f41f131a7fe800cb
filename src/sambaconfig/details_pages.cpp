/*
 * Maps a details page number to its caption, button state and Escape button, without touching the
 * window itself.
 */
#include "sambaconfig/details_pages.h"

#include "platform/text.h"
#include "toolbox/translation_strings.h"

namespace sambaconfig {

std::optional<QString> detailsBoxCaption(int page)
{
    switch (page) {
    case HelpPage:
        return QStringLiteral(" ");
    case BasicSharePage:
        return translationStrings::SharedDriveDetails();
    case ShareParametersPage:
        return translationStrings::ServerDetails();
    // The server parameter page, the empty page and numbers outside the enum all leave the caption
    // alone; the help page instead sets a single blank.
    default:
        return std::nullopt;
    }
}

bool advancedServerButtonEnabled(int page)
{
    return page != ServerParametersPage;
}

EscapeButton escapeButton(int page)
{
    switch (page) {
    case BasicSharePage:
        return EscapeButton::Cancel;
    case ShareParametersPage:
        return EscapeButton::BasicConfig;
    default:
        return EscapeButton::None;
    }
}

bool opensShareParameters(bool buttonEnabled, bool shareShown, const QString& myRow)
{
    return buttonEnabled && shareShown && platform::text::valInt(myRow) > 0;
}

} // namespace sambaconfig
