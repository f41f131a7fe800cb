// The details panel's page states: caption, the server page's button, the button Escape presses, and
// when "Advanced Shared Disk Settings" opens the share's parameter page.
#include "sambaconfig/details_pages.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace sambaconfig;

// One table drives three separate lookups for each page, so a row fails if caption, server button
// and Escape button don't all match.
TEST(DetailsPages, EachPageSetsCaptionServerButtonAndEscape)
{
    const struct {
        int page;
        // No value and a blank caption are different results: HelpPage must give a single space,
        // EmptyPage must give std::nullopt.
        std::optional<QString> caption;
        bool serverButton;
        EscapeButton escape;
    } cases[] = {
        {HelpPage, QStringLiteral(" "), true, EscapeButton::None},
        {BasicSharePage, QStringLiteral("Shared Drive Details"), true, EscapeButton::Cancel},
        {ShareParametersPage, QStringLiteral("Server Details"), true, EscapeButton::BasicConfig},
        {ServerParametersPage, std::nullopt, false, EscapeButton::None},
        {EmptyPage, std::nullopt, true, EscapeButton::None},
    };
    for (const auto& c : cases) {
        // The expectations are shared by all rows, so a failure needs the page number to tell
        // which row it came from.
        SCOPED_TRACE(c.page);
        EXPECT_EQ(detailsBoxCaption(c.page), c.caption);
        EXPECT_EQ(advancedServerButtonEnabled(c.page), c.serverButton);
        EXPECT_EQ(escapeButton(c.page), c.escape);
    }
}

// The accepted call comes first; each later one changes a single argument, so a failure points at
// one condition.
TEST(DetailsPages, ShareParametersOpenOnlyForAShareShownInARow)
{
    EXPECT_TRUE(opensShareParameters(true, true, QStringLiteral("3")));
    EXPECT_FALSE(opensShareParameters(false, true, QStringLiteral("3")));
    EXPECT_FALSE(opensShareParameters(true, false, QStringLiteral("3")));
    EXPECT_FALSE(opensShareParameters(true, true, QStringLiteral("0")));
    // A null string must be refused just as "0" is.
    EXPECT_FALSE(opensShareParameters(true, true, QString()));
}
