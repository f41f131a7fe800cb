// The message catalogue: its size, its English texts and the lookup by key.
#include "toolbox/translation_strings.h"

#include "platform/localized.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Walks the message catalogue and pins the texts that its accessors return. An entry joins a name,
// an English default in UTF-8 and an accessor, and the tests compare the accessor's answer with
// the decoded default or with an installed table. That table is shared state that outlives a test,
// so the lookup test empties it before it ends; the other tests expect English.
QString englishOf(const translationStrings::Entry& entry)
{
    return QString::fromUtf8(entry.englishDefault);
}

} // namespace

TEST(TranslationStrings, HasEveryEntryOnceWithAnEnglishText)
{
    const auto entries = translationStrings::entries();
    // Adding or dropping an entry means changing this count too.
    ASSERT_EQ(entries.size(), 138u);
    QSet<QString> names;
    for (const auto& entry : entries) {
        EXPECT_FALSE(englishOf(entry).isEmpty()) << entry.name;
        // Asked before the insert below, or every entry would count as its own duplicate.
        EXPECT_FALSE(names.contains(entry.name)) << "twice: " << entry.name;
        names.insert(entry.name);
        // With no translations installed, the accessor gives the English text.
        EXPECT_EQ(entry.accessor({}), englishOf(entry)) << entry.name;
    }
}

TEST(TranslationStrings, LooksEachEntryUpUnderItsOwnKey)
{
    // Gives every key a value of its own, so an accessor that asks for a wrong key returns another
    // entry's text or the English one and fails.
    QHash<QString, QString> table;
    for (const auto& entry : translationStrings::entries())
        table.insert("translationStrings." + QString::fromLatin1(entry.name), "xx:" + QString::fromLatin1(entry.name));
    platform::installTranslations(table);
    for (const auto& entry : translationStrings::entries())
        EXPECT_EQ(entry.accessor({}), "xx:" + QString::fromLatin1(entry.name));
    EXPECT_EQ(translationStrings::SambaSeemsToBeInstallerButNoLaunchScriptsArePresent(),
              "xx:SambaSeemsToBeInstallerButNoLaunchScriptsArePresent");
    EXPECT_EQ(translationStrings::VelmoQuestion(), "xx:VelmoQuestion");
    // Without this reset, later tests in the same process would read "xx:" texts; the line after
    // it shows that English is back.
    platform::installTranslations({});
    EXPECT_EQ(translationStrings::cancelPrompt(), "Cancel");
}

TEST(TranslationStrings, KeepsMarkersBlanksAndQuotesExactly)
{
    EXPECT_EQ(translationStrings::HelpMenu(), "^Appname &Help");
    EXPECT_EQ(translationStrings::AboutMenu(), "&About ^appName...");
    EXPECT_TRUE(translationStrings::aboutBoxText().startsWith("^appName"));
    EXPECT_EQ(translationStrings::WelcomeToAppLabel(), "Welcome to {AppName}!");
    // The blank at the end belongs to the text, as does the leading colon of the next one.
    EXPECT_EQ(translationStrings::DeleteSharedDrive(), "Delete shared drive ");
    EXPECT_TRUE(translationStrings::userHasWayTooManyGroups().startsWith(": User has"));
    // Qt shows a doubled ampersand in a button or menu text as one; a single one would mark a
    // shortcut.
    EXPECT_EQ(translationStrings::SaveChangesAndQuitApplication(), "Save Changes && Quit Application");
    const QString cancelled = translationStrings::AuthenticationCancelledCommandsWillNowStop();
    EXPECT_TRUE(cancelled.startsWith('"') && cancelled.endsWith('"'));
    EXPECT_EQ(translationStrings::ExtraPackages(), "Extra Files");
    EXPECT_TRUE(translationStrings::ManualInstallURL().startsWith("http"));
}

TEST(TranslationStrings, BreaksLinesWithCarriageReturnsOnly)
{
    EXPECT_EQ(translationStrings::BasicHelpText().count('\r'), 10);
    EXPECT_EQ(translationStrings::donatePleaLetter().count('\r'), 6);
    EXPECT_EQ(translationStrings::BasicInfoHelp().count('\r'), 1);
    for (const auto& entry : translationStrings::entries()) {
        EXPECT_FALSE(englishOf(entry).contains('\n')) << entry.name;
        EXPECT_FALSE(englishOf(entry).contains('\t')) << entry.name;
    }
}

TEST(TranslationStrings, OnlyTheFiveProgressTextsLeaveAscii)
{
    // These texts end in U+2026, one character, not three dots. An entry that gains any other
    // non-ASCII character fails unless it is listed here.
    const QSet<QString> withEllipsis{"PleaseSelectOnlyOneFolder", "PleaseWaitWhileTheSystemLoadsCurrentData",
                                     "PreparingToInstall", "MountingSamba3InstallerDiskImage",
                                     "GettingDownloadLink"};
    for (const auto& entry : translationStrings::entries()) {
        const QString text = englishOf(entry);
        const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
        if (withEllipsis.contains(entry.name))
            EXPECT_TRUE(text.endsWith(QChar(0x2026))) << entry.name;
        else
            EXPECT_TRUE(ascii) << entry.name;
    }
    const QString wait = translationStrings::PleaseWaitWhileTheSystemLoadsCurrentData();
    EXPECT_EQ(wait.size(), 49);
    // The ellipsis takes three bytes in UTF-8 and the other 48 characters one each: 48 + 3 = 51.
    EXPECT_EQ(wait.toUtf8().size(), 51);
}

TEST(TranslationStrings, ShortestAndLongestTexts)
{
    const auto entries = translationStrings::entries();
    // Lengths are in UTF-16 units of the decoded text, not in bytes.
    const auto byLength = [](const auto& a, const auto& b) { return englishOf(a).size() < englishOf(b).size(); };
    EXPECT_EQ(englishOf(*std::min_element(entries.begin(), entries.end(), byLength)).size(), 3);
    const auto& longest = *std::max_element(entries.begin(), entries.end(), byLength);
    // Compares the characters; EXPECT_EQ on two C strings would compare their pointers.
    EXPECT_STREQ(longest.name, "donatePleaLetter");
    EXPECT_EQ(englishOf(longest).size(), 639);
}
