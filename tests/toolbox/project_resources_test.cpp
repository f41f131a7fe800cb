// The bundle's pictures and default configuration, loaded on demand.
#include "support/main_window_fixture.h"

#include "toolbox/project_resources.h"

using namespace window_test;

namespace {

TEST(BundleResources, TheBuiltBundleHoldsEveryPictureAndTheTemplate)
{
    platform::setExecutableFileForTesting(QStringLiteral(VELMO_BUNDLE_DIR "/Contents/MacOS/Velmo"));
    // Four pictures, each the same object on the next call.
    for (auto accessor : {&accept, &BB_PopupArrows, &PayPalDonateBtn, &FirmaFake}) {
        const platform::PictureRef picture = accessor();
        ASSERT_TRUE(picture);
        EXPECT_FALSE(picture->isNull());
        EXPECT_EQ(accessor(), picture);
    }
    EXPECT_EQ(PayPalDonateBtn()->size(), QSize(144, 47));
    EXPECT_EQ(FirmaFake()->size(), QSize(100, 44));
    // The donate button's white corners are transparent; its face is not.
    EXPECT_EQ(qAlpha(PayPalDonateBtn()->pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(PayPalDonateBtn()->pixel(72, 17)), 255);

    const QString conf = orgsambasmb();
    EXPECT_TRUE(conf.contains(QStringLiteral("[global]")));
    EXPECT_TRUE(conf.contains(QStringLiteral("netbios name = ***HOSTNAME***")));
    platform::setExecutableFileForTesting(QString());
}

class ResourcesTest : public AppShellTest {};

TEST_F(ResourcesTest, MissingPictureIsLookedForAgainAndTheTextOnlyOnce)
{
    // Run in a process of its own (as ctest does), the accessors start empty; in a shared process
    // the first test has filled them, and this test then only checks what it can.
    if (accept())
        GTEST_SKIP() << "the pictures were loaded by an earlier test of this process";
    EXPECT_FALSE(accept());
    EXPECT_EQ(orgsambasmb(), QString());
    QFile::copy(QStringLiteral(VELMO_BUNDLE_DIR "/Contents/Resources/check-circle-1.png"), resourcesPath(QStringLiteral("check-circle-1.png")));
    QFile::copy(QStringLiteral(VELMO_BUNDLE_DIR "/Contents/Resources/org.samba.smb.conf"), resourcesPath(QStringLiteral("org.samba.smb.conf")));
    EXPECT_TRUE(accept());
    EXPECT_EQ(orgsambasmb(), QString()); // tried once per run
}

} // namespace
