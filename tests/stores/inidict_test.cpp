// The section-key functions on share dictionaries.
#include "stores/inidict.h"
#include "stores/section_key.h"
#include "stores/store_errors.h"

#include <gtest/gtest.h>

using namespace stores;

namespace {

// Keys go in as the list gives them, so the indexes passed to real_key below count in that written
// order.
platform::Dictionary dictionary(std::initializer_list<std::pair<QString, QString>> entries)
{
    platform::Dictionary d;
    for (const auto& [k, v] : entries)
        d.setValue(k, v);
    return d;
}

} // namespace

TEST(IniDict, HomesShareFromTheModel)
{
    const auto d = dictionary({{"HOMES/path", "/Users"}, {"HOMES/myRow", "3"}});
    EXPECT_EQ(INIDICT::section(d), "HOMES");
    // A name is looked up without its outer blanks and whatever its letter case; a name that is
    // not there gives an empty text.
    EXPECT_EQ(INIDICT::real_value(d, " PATH "), "/Users");
    EXPECT_EQ(INIDICT::real_value(d, "myRow"), "3");
    EXPECT_EQ(INIDICT::real_value(d, "comment"), "");
    EXPECT_EQ(INIDICT::real_key(d, 0), "path");
    EXPECT_EQ(INIDICT::real_key(d, 1), "myRow");
}

TEST(IniDict, ShareAsTheUserTypedItIsFoundWhateverTheLetterCase)
{
    const auto d = dictionary({{"MyShare/guest ok", "Yes"}});
    EXPECT_EQ(INIDICT::section(d), "MyShare");
    EXPECT_TRUE(INIDICT::real_boolean(d, "Guest OK"));
}

TEST(IniDict, BooleanValues)
{
    for (const QString v : {"1", "TRUE", "yes", "Yes"})
        EXPECT_TRUE(INIDICT::real_boolean(dictionary({{"S/x", v}}), "x")) << v.toStdString();
    for (const QString v : {"no", "0", "false", "y", ""})
        EXPECT_FALSE(INIDICT::real_boolean(dictionary({{"S/x", v}}), "x")) << v.toStdString();
    // A missing key throws here, while real_value gives "" for one.
    EXPECT_THROW(INIDICT::real_boolean(dictionary({{"S/x", "yes"}}), "y"), KeyNotFoundError);
}

TEST(IniDict, MixedSectionsGiveNoSection)
{
    // The sections differ only in letter case, so they count as one, spelled as in the first key.
    EXPECT_EQ(INIDICT::section(dictionary({{"a/x", "1"}, {"A/y", "2"}})), "a");
    // Three different sections leave no common one. real_value then builds its key from the empty
    // section, "" + "/" + "x", and so finds the third entry.
    const auto mixed = dictionary({{"A/x", "1"}, {"B/y", "2"}, {"/x", "slash"}});
    EXPECT_EQ(INIDICT::section(mixed), "");
    EXPECT_EQ(INIDICT::real_value(mixed, "x"), "slash") << "an empty section looks up \"/\" and the name";
    EXPECT_EQ(INIDICT::section(dictionary({{"noslash", "1"}})), "");
}

TEST(IniDict, KeysAndIndexes)
{
    // The share "A/b", and a parametric option whose name holds "/" as a key holds it.
    const QString slashed = QStringLiteral("S/x") + QChar(stores::kSlashInParameter) + QStringLiteral("y:z");
    // Index 0 splits at the last "/", giving "c" from the share "A/b"; a key without "/" has an
    // empty name; index 2 gets its "/" back in place of kSlashInParameter.
    const auto d = dictionary({{"A/b/c", "1"}, {"plain", "2"}, {slashed, "3"}});
    EXPECT_EQ(INIDICT::real_key(d, 0), "c");
    EXPECT_EQ(INIDICT::real_key(d, 1), "");
    EXPECT_EQ(INIDICT::real_key(d, 2), "x/y:z");
    EXPECT_EQ(INIDICT::section(dictionary({{slashed, "3"}, {"s/path", "/srv"}})), "S");
    // Every name real_key gives finds its value again.
    const auto share = dictionary({{slashed, "3"}, {"S/path", "/srv"}});
    for (int i = 0; i < share.count(); ++i)
        EXPECT_EQ(INIDICT::real_value(share, INIDICT::real_key(share, i)), share.text(share.key(i))) << i;
    EXPECT_EQ(INIDICT::section(dictionary({{"noslash", "1"}})), "");
    // With three entries, 3 is the first index past the end.
    EXPECT_THROW(INIDICT::real_key(d, 3), std::out_of_range);
    EXPECT_THROW(INIDICT::real_key(d, -1), std::out_of_range);
    EXPECT_THROW(INIDICT::section(platform::Dictionary()), std::out_of_range);
}
