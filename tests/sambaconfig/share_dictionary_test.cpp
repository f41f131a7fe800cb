// Share dictionaries: from the effective configuration, from a folder, rebuilt from the parameter list.
#include "loaded_configuration.h"
#include "support/samba_host_root.h"
#include "sambaconfig/share_dictionary.h"

#include <gtest/gtest.h>

using namespace sambaconfig;

// Checks share dictionaries, whose keys read SECTION/parameter, as they are split out of a whole
// configuration, built from a folder, or rebuilt from edited rows over a previous dictionary. The
// key lists are compared in order, so a change of insertion order fails these tests too. The
// column helpers read the same dictionaries and answer with the texts "1" and "0".
TEST(ShareDictionary, SharesOfTheEffectiveConfigurationInFileOrder)
{
    const auto effective = fixtureModel(SambaHostRoot::fixture("effective-samba3.txt"));
    platform::Dictionary conf = *effective->INI_Data;
    conf.setValue("Global/extra", "1"); // a global section in other letter case is no share
    const QList<platform::DictionaryRef> shares = sharesOfConfiguration(conf);
    ASSERT_EQ(shares.size(), 2);
    EXPECT_EQ(shareSection(*shares[0]), "HOMES");
    EXPECT_EQ(shares[1]->keys(), (QStringList {"MUSIC/comment", "MUSIC/path", "MUSIC/guest ok", "MUSIC/vfs objects",
                                               "MUSIC/fruit:metadata"}));
    EXPECT_EQ(sharePath(*shares[1]), "/srv/music");
    EXPECT_EQ(guestColumn(*shares[1]), "1");
    EXPECT_EQ(readOnlyColumn(*shares[0]), "0");
    EXPECT_EQ(readOnlyColumn(*shares[1]), "1"); // no "read only": shown as read-only
}

// The last argument makes the share writable: true stores "read only" as "no" and gives column
// "0", false gives column "1".
TEST(ShareDictionary, FromAFolder)
{
    const auto share = shareFromFolder("MUSIC", "Music", "/Users/alice/Music", true);
    EXPECT_EQ(share->keys(), (QStringList {"MUSIC/comment", "MUSIC/path", "MUSIC/guest ok", "MUSIC/read only",
                                           "MUSIC/public", "MUSIC/browseable"}));
    EXPECT_EQ(share->text("music/read only"), "no");
    EXPECT_EQ(readOnlyColumn(*share), "0");
    EXPECT_EQ(readOnlyColumn(*shareFromFolder("M", "M", "/m", false)), "1");
}

TEST(ShareDictionary, RebuiltFromRowsKeepsWhatTheListDoesNotOffer)
{
    platform::Dictionary previous;
    previous.setValue("MUSIC/comment", "old");
    previous.setValue("MUSIC/fruit:metadata", "stream");
    // Neither of the next two keys may survive the rebuild: "public" is Samba's synonym for "guest
    // ok", which a row supplies, and myRow is no Samba parameter. fruit:metadata has no row
    // either, yet is carried over, after the rows' own keys.
    previous.setValue("MUSIC/public", "yes");
    previous.setValue("MUSIC/myRow", 2);
    ParameterRow comment {"comment", "P_STRING,", CellKind::EditableText, false, "new", {}};
    // A check box row with an empty value counts as unchecked and is written out as "no", not left
    // out.
    ParameterRow guest {"guest ok", "P_BOOL,", CellKind::CheckBox, false, "", {}};

    const auto rebuilt = shareFromRows("Tunes", {comment, guest}, &previous);
    EXPECT_EQ(rebuilt->keys(), (QStringList {"Tunes/comment", "Tunes/guest ok", "Tunes/fruit:metadata"}));
    // The section was stored as "Tunes"; finding it as "TUNES" shows that lookups ignore letter
    // case.
    EXPECT_EQ(rebuilt->text("TUNES/comment"), "new");
    EXPECT_EQ(rebuilt->text("TUNES/guest ok"), "no");

    // Renaming swaps the section part of each key and keeps parameters and order.
    const auto renamed = renamedShare(*rebuilt, "TUNES_1");
    EXPECT_EQ(renamed->keys(), (QStringList {"TUNES_1/comment", "TUNES_1/guest ok", "TUNES_1/fruit:metadata"}));
}
