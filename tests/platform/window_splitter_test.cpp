/*
 * Checks how a WindowSplitter shares a window's height between a list above it and two boxes
 * below. SetUp places the widgets with anchors, registers them with the bar and sets the minimum
 * areas. The tests then move the bar by moveTo, by mouse events or by resizing the window, and
 * compare positions and sizes.
 */
#include "platform/anchor_layout.h"
#include "platform/window_splitter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

using namespace platform;

namespace {

// A 200 x 300 window: a list above a bar at 150, two boxes below it, as the main window has them.
struct SplitterFixture : ::testing::Test {
    // Comes first because the widgets below take it as their parent while they are constructed; it
    // deletes them when it goes.
    QWidget window;
    QWidget* list = new QWidget(&window);
    QWidget* leftBox = new QWidget(&window);
    QWidget* rightBox = new QWidget(&window);
    QWidget* boxChild = new QWidget(leftBox);
    WindowSplitter* bar = new WindowSplitter(&window);

    void SetUp() override
    {
        window.resize(200, 300);
        anchors::place(list, &window, QRect(10, 50, 180, 95), AnchorLeft | AnchorTop | AnchorRight | AnchorBottom);
        anchors::place(leftBox, &window, QRect(10, 160, 90, 130), AnchorLeft | AnchorRight | AnchorBottom);
        anchors::place(rightBox, &window, QRect(110, 160, 80, 130), AnchorRight | AnchorBottom);
        // The rectangle is in the window's coordinates although the parent is leftBox: inside the
        // box the child lies at (10, 110).
        anchors::place(boxChild, &window, QRect(20, 270, 20, 10), AnchorLeft | AnchorBottom);
        anchors::place(bar, &window, QRect(10, 150, 180, 5), AnchorLeft | AnchorRight | AnchorBottom);
        // With true a control lies before the bar and its bottom edge follows it; with false it
        // lies after the bar and its top edge follows.
        bar->addControl(list, true);
        bar->addControl(leftBox, false);
        bar->addControl(rightBox, false);
        bar->setMinBeforeArea(100);
        bar->setMinAfterArea(120);
        window.show();
    }
};

} // namespace

TEST_F(SplitterFixture, MovingTheBarSharesTheHeightBetweenBothSides)
{
    bar->moveTo(130); // 20 up
    EXPECT_EQ(bar->position(), 130);
    // The list loses the 20 that the boxes gain: 95 becomes 75 and 130 becomes 150, while the
    // boxes' bottoms stay at 290.
    EXPECT_EQ(list->geometry(), QRect(10, 50, 180, 75));
    EXPECT_EQ(leftBox->geometry(), QRect(10, 140, 90, 150));
    EXPECT_EQ(rightBox->geometry(), QRect(110, 140, 80, 150));
    // What is bound to a box's bottom stays where it was in the window.
    EXPECT_EQ(anchors::windowRect(boxChild, &window), QRect(20, 270, 20, 10));
}

TEST_F(SplitterFixture, TheMinimumAreasBoundTheBar)
{
    // Before: from the window's top to the bar; after: from the bar's bottom to the window's bottom.
    EXPECT_EQ(bar->lowestPosition(), 100);
    EXPECT_EQ(bar->highestPosition(), 300 - 120 - 5);

    bar->moveTo(10);
    EXPECT_EQ(bar->position(), 100);
    // The bar stopped 50 above its first place, so 95 - 50 = 45 is left.
    EXPECT_EQ(list->height(), 45);

    bar->moveTo(1000);
    EXPECT_EQ(bar->position(), 175);
    // The bar is now 25 below its first place: the top is 160 + 25 and the height 130 - 25.
    EXPECT_EQ(leftBox->geometry(), QRect(10, 185, 90, 105));
}

TEST_F(SplitterFixture, NothingMovesWhenTheWindowIsTooSmallForBothAreas)
{
    // The lowest position is now 200 and the highest still 175, so no position meets both limits
    // and the bar stays.
    bar->setMinBeforeArea(200);
    bar->moveTo(190);
    EXPECT_EQ(bar->position(), 150);
}

TEST_F(SplitterFixture, DraggingMovesTheBarLive)
{
    const QPointF grab(90, 2);
    QMouseEvent press(QEvent::MouseButtonPress, grab, bar->mapToGlobal(grab), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &press);
    // The pointer goes 12 down from where it took hold, and the bar moves by that distance: 150 +
    // 12 = 162. The 2 inside the bar must not be added.
    const QPointF moved(90, 2 + 12);
    QMouseEvent move(QEvent::MouseMove, moved, bar->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &move);
    // Checked before the release is sent, as the bar has to follow during the drag.
    EXPECT_EQ(bar->position(), 162);
    EXPECT_EQ(list->height(), 107);
    QMouseEvent release(QEvent::MouseButtonRelease, moved, bar->mapToGlobal(moved), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &release);
}

TEST_F(SplitterFixture, AfterAWindowResizeTheBarAndBoxesFollowTheBottom)
{
    window.resize(200, 340);
    // The window grew by 40: the bar, bound to the bottom, goes from 150 to 190, and the list,
    // bound to both edges, from 95 to 135.
    EXPECT_EQ(bar->position(), 190);
    EXPECT_EQ(list->height(), 135);
    EXPECT_EQ(bar->highestPosition(), 340 - 120 - 5);
}
