// Version texts, placeholders, URL encoding and path-safe names.
#include "toolbox/utils_module.h"

#include "platform/localized.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

namespace {

// Pins the version numbers for one scope, so that the tests of UtilsModule's text functions can
// expect fixed results. The other tests feed tables or single texts to the URL encoding, the path
// stripping and the placeholder replacement, the last also on a window with child widgets. The
// pinned numbers and the installed translations are shared by the whole process, so each test that
// sets them takes them back.
struct PinnedVersion {
    explicit PinnedVersion(UtilsModule::VersionNumbers numbers) { UtilsModule::setVersionNumbersForTesting(&numbers); }
    // Null lifts the pin. As a destructor it also runs when a test returns early.
    ~PinnedVersion() { UtilsModule::setVersionNumbersForTesting(nullptr); }
};

} // namespace

TEST(UtilsModule, VersionTexts)
{
    {
        PinnedVersion pin({1, 2, 3, 4});
        EXPECT_EQ(UtilsModule::AppVersion_Short(), "1.2");
        EXPECT_EQ(UtilsModule::AppVersion_Long(), "1.2 (3-4)");
    }
    {
        // Zeros are written out, not dropped.
        PinnedVersion pin({10, 0, 0, 0});
        EXPECT_EQ(UtilsModule::AppVersion_Long(), "10.0 (0-0)");
    }
    // Both pins have ended here, so the numbers are not known and only the relation between the
    // two texts can be checked.
    EXPECT_TRUE(UtilsModule::AppVersion_Long().startsWith(UtilsModule::AppVersion_Short() + " ("));
    EXPECT_TRUE(UtilsModule::AppCopyright().startsWith(QChar(0x00A9)));
}

TEST(UtilsModule, EncodeURLEncodesEveryByteButLettersAndDigits)
{
    // The encoding works on UTF-8 bytes, with upper-case hex digits. U+1F600 is two units in a
    // QString but one character, so it must give the four bytes F0 9F 98 80 and not two encoded
    // surrogates. Even - . _ ~ are encoded, which many URL encoders leave alone.
    const struct {
        QString text;
        QString encoded;
    } cases[] = {
        {"", ""},
        {"a b", "a%20b"},
        {"\n", "%0A"},
        {QString(QChar(0)), "%00"},
        {"Velmo Question", "Velmo%20Question"},
        {"x-y.z", "x%2Dy%2Ez"},
        {"_~", "%5F%7E"},
        {"AZaz09", "AZaz09"},
        {QString::fromUtf8("\u00e9"), "%C3%A9"},
        {QString::fromUtf8("\u20ac5"), "%E2%82%AC5"},          // the euro sign in its three UTF-8 bytes
        {QString::fromUtf8("\U0001F600"), "%F0%9F%98%80"},     // one character beyond 16 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(UtilsModule::encodeURL(c.text), c.encoded) << c.text.toStdString();
    // What it makes decodes back to the text.
    const QString mixed = QString::fromUtf8("Grüße & 100€ \"x\"/y?");
    // toLatin1 loses nothing, as the encoded text holds only letters, digits and percent signs.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromPercentEncoding(UtilsModule::encodeURL(mixed).toLatin1())), mixed);
}

TEST(UtilsModule, StripInvalidForPathname)
{
    // The flag decides about spaces only; a tab stays even when it is false. A text made of
    // nothing but stripped characters, such as "?*", gives an empty name.
    const struct {
        QString text;
        bool keepBlanks;
        QString stripped;
    } cases[] = {
        {"My Share", false, "MyShare"},
        {"My Share", true, "My Share"},
        {"A/B:C", false, "ABC"},
        {"(x)", false, "x"},
        {"?*", false, ""},
        {"a\tb", false, "a\tb"},
        {"\"q\\u|v<w>%", true, "quvw"},
        {"", false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UtilsModule::StripInvalidForPathname(c.text, c.keepBlanks), c.stripped) << c.text.toStdString();
}

TEST(UtilsModule, ReplaceAppStringsInText)
{
    PinnedVersion pin({1, 2, 3, 4});
    EXPECT_EQ(UtilsModule::ReplaceAppStrings("Welcome to {AppName}!"), "Welcome to Velmo!");
    // The braces are part of the placeholder; the bare word stays.
    EXPECT_EQ(UtilsModule::ReplaceAppStrings("AppName without braces"), "AppName without braces");
    // Names match in any case.
    EXPECT_EQ(UtilsModule::ReplaceAppStrings("{APPNAME} {appname}"), "Velmo Velmo");
    EXPECT_EQ(UtilsModule::ReplaceAppStrings("{AppVersion_Short}|{AppVersion}|{AppVersion_Long}"), "1.2|1.2|1.2 (3-4)");
    // An unknown name is left as it stands, braces included.
    EXPECT_EQ(UtilsModule::ReplaceAppStrings("{AppFoo}"), "{AppFoo}");
    EXPECT_EQ(UtilsModule::ReplaceAppStrings("{AppCopyright}"), UtilsModule::AppCopyright());
    EXPECT_TRUE(UtilsModule::ReplaceAppStrings("{AppURL}").startsWith("http://"));
    EXPECT_TRUE(UtilsModule::ReplaceAppStrings("{AppEmail}").contains('@'));
}

TEST(UtilsModule, ReplaceAppStringsOnAWindowChangesTitleLabelsAndTextAreasOnly)
{
    QWidget window;
    window.setWindowTitle("{AppName} - #HelpTitle");
    auto* label = new QLabel("{AppName}", &window);
    auto* group = new QGroupBox("{AppName}", &window);
    // A child of the group, not of the window, so the replacement must go down the whole tree of
    // widgets to reach it.
    auto* nestedLabel = new QLabel("Copyright {AppCopyright}", group);
    auto* field = new QLineEdit("{AppName}", &window);
    auto* area = new QTextEdit(&window);
    // The second line shows that replacing the text keeps its line breaks.
    area->setPlainText("About {AppName}\nmore");
    auto* plainArea = new QPlainTextEdit("{AppName}", &window);
    auto* button = new QPushButton("{AppName}", &window);

    UtilsModule::ReplaceAppStrings(&window);

    EXPECT_EQ(window.windowTitle(), "Velmo - #HelpTitle");
    EXPECT_EQ(label->text(), "Velmo");
    EXPECT_EQ(nestedLabel->text(), "Copyright " + UtilsModule::AppCopyright());
    EXPECT_EQ(area->toPlainText(), "About Velmo\nmore");
    EXPECT_EQ(plainArea->toPlainText(), "Velmo");
    // What a field holds, a button's text and a group's title are left alone, though they contain
    // the same placeholder.
    EXPECT_EQ(field->text(), "{AppName}");
    EXPECT_EQ(button->text(), "{AppName}");
    EXPECT_EQ(group->title(), "{AppName}");
}

TEST(UtilsModule, LanguageCodeIsALocalizedConstant)
{
    EXPECT_EQ(UtilsModule::currentAppLanguage(), "eng");
    platform::installTranslations({{"UtilsModule.currentAppLanguage", "deu"}});
    EXPECT_EQ(UtilsModule::currentAppLanguage(), "deu");
    // The table would otherwise stay in place and give "deu" to whatever test runs next.
    platform::installTranslations({});
}
