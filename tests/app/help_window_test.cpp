// The help window: its texts with the product's name, its link addresses and its place on screen.
#include "support/main_window_fixture.h"

#include "app/help_window.h"
#include "toolbox/linking_static_text.h"
#include "toolbox/utils_module.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

using namespace window_test;

namespace {

// The address folds each version into one number with two digits for the minor and bugfix parts:
// 12, 11, 0 gives 121100 and 10, 7, 4 gives 100704, so a one-digit part keeps its leading zero.
TEST(HelpWindowAddresses, ProductPageCarriesTheFoldedVersionAndAnEncodedDate)
{
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    const QString address = HelpWindow::productPageAddress(when, {12, 11, 0});
    EXPECT_EQ(address, QStringLiteral("http://velmo.example.org/velmo/?support=121100&date=2026-03-04%2005:06:07"));
    // Strict parsing rejects a raw blank, so this holds only because the blank between date and
    // time is written as %20. The colons may stay as they are in a query.
    EXPECT_TRUE(QUrl(address, QUrl::StrictMode).isValid());
    EXPECT_TRUE(HelpWindow::productPageAddress(when, {10, 7, 4}).contains(QStringLiteral("support=100704&")));
    EXPECT_EQ(HelpWindow::supportMailAddress(), QStringLiteral("mailto:support@velmo.example.org?subject=Velmo%20Question"));
}

class HelpWindowTest : public AppShellTest {};

TEST_F(HelpWindowTest, OpensWithItsTextsCompletedAndSixtyPixelsInsideTheScreensRightEdge)
{
    HelpWindow* help = platform::Window::create<HelpWindow>();
    EXPECT_EQ(help->title(), QStringLiteral("Velmo - Help"));
    EXPECT_EQ(help->Label1->text(), QStringLiteral("Welcome to Velmo!"));
    EXPECT_EQ(help->StaticText1->text(), UtilsModule::AppCopyright());
    EXPECT_EQ(help->GroupBox2->title(), QStringLiteral("Special Thanks to:"));
    EXPECT_EQ(help->StaticText11->text(), QStringLiteral("Click here to request support via email"));
    EXPECT_EQ(help->StaticText112->text(), QStringLiteral("Click here to contact Twitter account"));
    EXPECT_EQ(help->StaticText111->text(), QStringLiteral("Click here to visit webpage"));
    EXPECT_TRUE(help->StaticText111->url.startsWith(QStringLiteral("http://velmo.example.org/velmo/?support=")));
    for (LinkingStaticText* credit : help->credits) {
        EXPECT_FALSE(credit->text().isEmpty());
        EXPECT_TRUE(credit->url.startsWith(QStringLiteral("http")));
    }
    EXPECT_EQ(help->contentSize(), QSize(498, 552));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The right edge is taken as left plus width, not QRect::right(), which is one pixel less. On
    // a screen 1920 wide starting at 0 the window stands at 1920 - 498 - 60 = 1362.
    EXPECT_EQ(help->x(), screen.left() + screen.width() - 498 - 60);

    // The donate picture and the links open their addresses with the system.
    help->StaticText11->url = HelpWindow::supportMailAddress();
    // sendEvent delivers at once and takes no ownership, so both events can live on the stack and
    // the same press can serve the link and then the picture.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(help->StaticText11, &press);
    QCoreApplication::sendEvent(help->StaticText11, &release);
    // The picture gets a press without a release, so it has to act on the press itself.
    QCoreApplication::sendEvent(help->Canvas1, &press);
    // Exactly two addresses: press and release together open the link once, and the picture adds
    // one. The check is fatal because at(0) and at(1) below need both entries.
    ASSERT_EQ(opened.urls.size(), 2);
    EXPECT_EQ(opened.urls.at(0), QStringLiteral("mailto:support@velmo.example.org?subject=Velmo%20Question"));
    EXPECT_TRUE(opened.urls.at(1).startsWith(QStringLiteral("https://www.paypal.com/cgi-bin/webscr?cmd=_donations")));
}

} // namespace
