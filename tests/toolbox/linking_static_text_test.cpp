// The link label: its clickable look, the colour it returns to, and when it opens its address.
#include "toolbox/linking_static_text.h"

#include "support/gui_events.h"
#include "support/url_recorder.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

const QColor kBlue(0, 0, 255);
const QColor kDarkRed(0x99, 0, 0);

struct LinkFixture : ::testing::Test {
    // The handler, the colour and the geometry are in place before show(), because showing the
    // window is what opens the label and runs onOpen.
    void SetUp() override
    {
        link = new LinkingStaticText("Click here", &window);
        link->setGeometry(10, 10, 120, 20);
        link->mColorOrig = Qt::black; // a laid-out value, replaced when the label opens
        link->setTextColor(kDarkRed);
        // Notes which colour the label had already stored when its owner was called. The address
        // is also set here, so the label has none from this fixture until it has opened.
        link->onOpen = [this] {
            colourSeenByOwner = link->mColorOrig;
            link->url = "http://example.org/help";
        };
        window.show();
    }

    QWidget window;
    // Owned by the window, its parent, which deletes it.
    LinkingStaticText* link = nullptr;
    QColor colourSeenByOwner;
    UrlRecorder urls;
};

} // namespace

// On opening, the label first copies its text colour into mColorOrig and then calls the owner. The
// black set in the fixture must therefore be gone by the time the handler looks.
TEST_F(LinkFixture, OpenTakesTheTextColourBeforeTheOwnerRuns)
{
    EXPECT_EQ(colourSeenByOwner, kDarkRed);
    EXPECT_EQ(link->mColorOrig, kDarkRed);
    EXPECT_FALSE(link->underline());
}

// Entering gives the underline and blue, leaving restores the stored colour, and neither opens the
// address.
TEST_F(LinkFixture, PointerOverShowsTheLink)
{
    testing_gui::enter(link);
    EXPECT_TRUE(link->underline());
    EXPECT_EQ(link->textColor(), kBlue);
    testing_gui::leave(link);
    EXPECT_FALSE(link->underline());
    EXPECT_EQ(link->textColor(), kDarkRed);
    EXPECT_TRUE(urls.urls.isEmpty());
}

TEST_F(LinkFixture, ReleaseOpensOnlyWhileClickable)
{
    const int w = link->width();
    const int h = link->height();
    // Out and released outside: nothing.
    testing_gui::press(link, {5, 5});
    // The label is 120 wide, so x = 121 is the first position outside; the underline goes during
    // the drag, before any release.
    testing_gui::drag(link, {w + 1, 5});
    EXPECT_FALSE(link->underline());
    testing_gui::release(link, {w + 1, 5});
    EXPECT_TRUE(urls.urls.isEmpty());
    // Out, back in and released inside: opened once, then shown not clickable.
    testing_gui::press(link, {5, 5});
    testing_gui::drag(link, {5, h + 3});
    // This is (120, 20), one past the last pixel in both directions, and it still counts.
    testing_gui::drag(link, {w, h}); // the edges count as inside
    EXPECT_TRUE(link->underline());
    testing_gui::release(link, {w, h});
    // A list with one entry also proves that the earlier press, released outside, added nothing.
    EXPECT_EQ(urls.urls, QStringList{"http://example.org/help"});
    EXPECT_FALSE(link->underline());
    EXPECT_EQ(link->textColor(), kDarkRed);
}

// A label already underlined when it opens is clickable without the pointer entering first, and
// keeps its own colour instead of turning blue. Once the pointer has entered and left, it falls
// back to the plain look like any other link.
TEST(LinkingStaticText, LaidOutUnderlinedStartsClickableInItsOwnColour)
{
    QWidget window;
    auto* notice = new LinkingStaticText("Update Available!", &window);
    notice->setUnderline(true);
    notice->setTextColor(kDarkRed);
    window.show();
    EXPECT_TRUE(notice->underline());
    EXPECT_EQ(notice->textColor(), kDarkRed);
    // Has to exist before the click so that the opened address ends up in its list.
    UrlRecorder urls;
    notice->url = "mailto:someone@example.org?subject=Velmo%20Question";
    testing_gui::click(notice, {2, 2});
    EXPECT_EQ(urls.urls, QStringList{"mailto:someone@example.org?subject=Velmo%20Question"});
    testing_gui::enter(notice);
    testing_gui::leave(notice);
    EXPECT_FALSE(notice->underline());
}
