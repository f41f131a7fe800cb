// The HTML view, the progress bar and the rounded rectangle of the installer sheet.
#include "platform/html_viewer.h"
#include "platform/progress_bar.h"
#include "platform/rounded_rectangle.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextDocument>

namespace {

// Republishes loadResource so that the test can call it as the text document would while laying
// out an image.
class ProbedViewer : public platform::HtmlViewer {
public:
    using platform::HtmlViewer::loadResource;
};

// The picture is a real, decodable file, so the invalid result from loadResource shows a refusal
// and not a missing image.
TEST(HtmlViewer, ShowsThePageTextAndLoadsNothingItNames)
{
    QTemporaryDir dir;
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString file = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(picture.save(file));

    ProbedViewer viewer;
    // Disabled before the page is loaded, so the palette check at the end also covers what
    // loadPage leaves behind: disabled text keeps the active colour instead of going grey.
    viewer.setEnabled(false);
    viewer.loadPage(QStringLiteral("<h2>Install Samba 3</h2><img src=\"%1\"><a href=\"http://x/\">link</a>").arg(file));
    EXPECT_TRUE(viewer.toPlainText().contains(QStringLiteral("Install Samba 3")));
    EXPECT_TRUE(viewer.document()->baseUrl().isEmpty());
    EXPECT_FALSE(viewer.loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(file)).isValid());
    EXPECT_FALSE(viewer.openLinks());
    EXPECT_FALSE(viewer.openExternalLinks());
    EXPECT_TRUE(viewer.isReadOnly());
    EXPECT_EQ(viewer.palette().color(QPalette::Disabled, QPalette::Text),
              viewer.palette().color(QPalette::Active, QPalette::Text));
}

TEST(ProgressBar, MaximumZeroIsTheBusyBarAndTheValueIsKeptAsSet)
{
    platform::ProgressBar bar;
    EXPECT_EQ(bar.maximum(), 100);
    bar.setMaximum(0);
    bar.setValue(37);
    EXPECT_TRUE(bar.isBusy());
    EXPECT_EQ(bar.value(), 37);
    // The cast reaches QProgressBar's own non-virtual getter, which tells what the base bar draws,
    // while bar.value() and bar.maximum() answer from the derived class.
    EXPECT_EQ(static_cast<QProgressBar&>(bar).maximum(), 0);
    bar.setMaximum(100);
    EXPECT_FALSE(bar.isBusy());
    EXPECT_EQ(static_cast<QProgressBar&>(bar).value(), 37);
    // Above the maximum of 100 the base bar receives 100.
    bar.setValue(250);
    EXPECT_EQ(static_cast<QProgressBar&>(bar).value(), 100);
}

TEST(RoundRectangle, DrawsAWhiteShapeWithABlackBorderInsideItsCorners)
{
    platform::RoundRectangle frame;
    frame.resize(100, 60);
    const QImage drawn = frame.grab().toImage();
    EXPECT_EQ(QColor(drawn.pixel(50, 30)), QColor(Qt::white));
    // Lightness runs from 0 to 255, so a blended dark edge pixel passes as well as pure black.
    EXPECT_EQ(QColor(drawn.pixel(50, 0)).lightness() < 128, true);
    EXPECT_NE(QColor(drawn.pixel(0, 0)), QColor(Qt::white)) << "the corner lies outside the shape";
}

} // namespace
