/*
 * Places controls in window coordinates with locks to the edges of their container, resizes the
 * window and compares where each control ends up. A lock on both edges of a direction stretches
 * the control, a lock on the right or bottom alone moves it, and otherwise it stays. The fixture
 * nests its controls in a stretching box, so a change of the window reaches them through the box.
 * The last test does the same through the pages of a PagePanel and also checks how pages are
 * switched.
 */
#include "platform/anchor_layout.h"
#include "platform/page_panel.h"

#include <gtest/gtest.h>

#include <QWidget>

using namespace platform;

namespace {

constexpr Anchors LTRB = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom;

// A 200 x 100 window with a box (stretching) holding controls of each kind of lock, given in window
// coordinates.
struct AnchorFixture : ::testing::Test {
    // Declared first because the widgets below take it as parent while they are initialized; as
    // their parent it also deletes them.
    QWidget window;
    QWidget* box = new QWidget(&window);
    QWidget* fixedPlace = new QWidget(box);
    QWidget* rightMover = new QWidget(box);
    QWidget* stretcher = new QWidget(box);
    QWidget* bottomMover = new QWidget(box);
    QWidget* keeper = new QWidget(&window); // neither pair: keeps its place in the window

    void SetUp() override
    {
        window.resize(200, 100);
        anchors::place(box, &window, QRect(10, 10, 180, 80), LTRB);
        anchors::place(fixedPlace, &window, QRect(15, 20, 30, 10), AnchorLeft | AnchorTop);
        anchors::place(rightMover, &window, QRect(150, 20, 30, 10), AnchorRight | AnchorTop);
        anchors::place(stretcher, &window, QRect(15, 40, 170, 10), AnchorLeft | AnchorRight);
        anchors::place(bottomMover, &window, QRect(15, 70, 30, 10), AnchorLeft | AnchorBottom);
        anchors::place(keeper, &window, QRect(100, 5, 20, 5), AnchorNone);
        window.show(); // a top-level window hears of its new size only once shown
    }

    QRect at(const QWidget* w) const { return anchors::windowRect(w, &window); }
};

} // namespace

TEST_F(AnchorFixture, ControlsInsideAContainerArePlacedInWindowCoordinates)
{
    EXPECT_EQ(box->geometry(), QRect(10, 10, 180, 80));
    EXPECT_EQ(fixedPlace->geometry(), QRect(5, 10, 30, 10)); // relative to the box
    EXPECT_EQ(at(fixedPlace), QRect(15, 20, 30, 10));
}

TEST_F(AnchorFixture, LocksDecideWhatMovesAndWhatStretches)
{
    window.resize(260, 130); // 60 wider, 30 higher
    struct Case {
        const char* name;
        QWidget* w;
        QRect expected;
    };
    // The box takes the whole change, 180 + 60 = 240 by 80 + 30 = 110, and hands it on to its
    // controls. So rightMover goes from x 150 to 210, stretcher widens from 170 to 230 and
    // bottomMover drops from y 70 to 100.
    const Case cases[] = {
        {"box", box, QRect(10, 10, 240, 110)},
        {"fixedPlace", fixedPlace, QRect(15, 20, 30, 10)},
        {"rightMover", rightMover, QRect(210, 20, 30, 10)},
        {"stretcher", stretcher, QRect(15, 40, 230, 10)},
        {"bottomMover", bottomMover, QRect(15, 100, 30, 10)},
        {"keeper", keeper, QRect(100, 5, 20, 5)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(at(c.w), c.expected) << c.name;
}

TEST_F(AnchorFixture, AControlMovedByTheProgramGoesOnFromItsNewPlace)
{
    anchors::setWindowRect(rightMover, &window, QRect(100, 30, 30, 10));
    window.resize(220, 100);
    // The 20 pixels of growth count from the new x of 100, not from the 150 given in SetUp.
    EXPECT_EQ(at(rightMover), QRect(120, 30, 30, 10));
}

TEST_F(AnchorFixture, ASqueezedControlGetsItsSizeBackWhenTheContainerGrowsAgain)
{
    window.resize(10, 100); // 190 narrower: the stretcher's width would be -20
    // The width stops at 0, but the shortfall must not be lost: growing back by 190 from a
    // remembered 0 would give 190 instead of 170.
    EXPECT_EQ(stretcher->width(), 0);
    window.resize(200, 100);
    EXPECT_EQ(at(stretcher), QRect(15, 40, 170, 10));
}

TEST_F(AnchorFixture, HiddenContainersFollowAtOnce)
{
    // Qt holds back the resize event of a hidden widget until it is shown, so the controls inside
    // must be moved without waiting for it.
    box->hide();
    window.resize(260, 100);
    EXPECT_EQ(at(rightMover), QRect(210, 20, 30, 10));
}

TEST(PagePanel, ShowsOnePageAndRaisesChangeOnlyWhenThePageChanges)
{
    QWidget window;
    window.resize(300, 200);
    auto* panel = new PagePanel(3, &window);
    anchors::place(panel, &window, QRect(10, 10, 100, 50), LTRB);
    auto* onPage2 = new QWidget(panel->page(2));
    anchors::place(onPage2, &window, QRect(60, 40, 40, 10), AnchorRight | AnchorBottom);
    window.show();

    int changes = 0;
    panel->onChange = [&] { ++changes; };
    EXPECT_EQ(panel->value(), 0);
    EXPECT_FALSE(onPage2->isVisible());

    panel->setValue(0);
    // Neither call may raise onChange: page 0 is already shown, and 7 is outside the three pages 0
    // to 2.
    panel->setValue(7);
    EXPECT_EQ(changes, 0);

    panel->setValue(2);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(onPage2->isVisible());
    EXPECT_FALSE(panel->page(0)->isVisible());

    // The pages cover the panel, and a control on a page follows the panel's size.
    window.resize(320, 210);
    // The panel grew from 100 x 50 to 120 x 60. Page 1 has not been shown at all and must still
    // have the new size.
    EXPECT_EQ(panel->page(1)->geometry(), QRect(0, 0, 120, 60));
    EXPECT_EQ(anchors::windowRect(onPage2, &window), QRect(80, 50, 40, 10));
}
