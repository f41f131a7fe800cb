// The share and server parameter lists as data, from Samba 4's real catalogue and configuration and
// from the Samba 3 form of the same outputs.
#include "loaded_configuration.h"
#include "support/samba_host_root.h"
#include "sambaconfig/parameter_rows.h"
#include "sambaconfig/share_dictionary.h"

#include <gtest/gtest.h>

using namespace sambaconfig;

namespace {

// Checks the rows that shareParameterRows and serverParameterRows build for the two lists: which
// parameters are offered, in what order, with which kind of cell, choices and value. Both
// functions take a catalogue of parameter types and a full configuration; the share list also
// takes the share's own dictionary, and the server list the names that [global] sets. The Samba 4
// tests load a fixture smb.conf through a host root, while the Samba 3 test reads three stored
// outputs straight into models.
const ParameterRow* findRow(const QList<ParameterRow>& rows, const QString& name)
{
    // The result points into the caller's list, so that list must stay alive and unchanged while
    // the row is read. The first match in any letter case is taken.
    for (const ParameterRow& row : rows)
        if (row.name.compare(name, Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

// Keeps the order of the rows and any repeated name, so that comparing the result with a full list
// also catches a row out of place or listed twice.
QStringList names(const QList<ParameterRow>& rows)
{
    QStringList result;
    for (const ParameterRow& row : rows)
        result << row.name;
    return result;
}

// GoogleTest makes a new fixture object for each test, so what one test does to the models does
// not reach the next.
class Samba4Rows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file has to be in place before the load, which reads it.
        host.writeSmbConf(SambaHostRoot::fixtureBytes("smb.conf"));
        // A failed assertion here leaves SetUp and keeps the test body from running, so the models
        // are not read through after a failed load.
        ASSERT_EQ(loadConfiguration(false, templateOnlyDefaults(), models), LoadResult::Loaded);
        shares = sharesOfConfiguration(*models.thisConf->INI_Data);
    }
    QList<ParameterRow> shareRows(int index, const QStringList& users = kLocalUsers)
    {
        // The index must be below shares.size(), which the first test asserts before it uses
        // indexes 1 and 2.
        const platform::Dictionary& share = *shares.at(index);
        return shareParameterRows(*models.confParameters->INI_Data, *models.thisFullConf->INI_Data,
                                  shareSection(share), share, users);
    }

    // Members are destroyed in reverse order, so the host, declared first, outlives the models
    // loaded from it.
    SambaHostRoot host;
    ConfigurationModels models;
    QList<platform::DictionaryRef> shares;
};

} // namespace

TEST_F(Samba4Rows, ShareListOffersTheLocalBlockWithValuesInheritedFromGlobal)
{
    ASSERT_EQ(shares.size(), 3);
    const QList<ParameterRow> music = shareRows(1);

    const ParameterRow* guest = findRow(music, "guest ok"); // inherits "Yes" from [global]
    ASSERT_TRUE(guest);
    EXPECT_EQ(guest->kind, CellKind::CheckBox);
    EXPECT_TRUE(guest->checked);
    // A check box keeps its state in checked and leaves value empty; configValue() turns that
    // state into the word for smb.conf, here "yes".
    EXPECT_EQ(guest->value, "");
    EXPECT_EQ(guest->configValue(), "yes");

    const ParameterRow* readOnly = findRow(music, "read only"); // Samba's default
    ASSERT_TRUE(readOnly);
    EXPECT_TRUE(readOnly->checked);

    const ParameterRow* comment = findRow(music, "comment");
    ASSERT_TRUE(comment);
    EXPECT_EQ(comment->kind, CellKind::EditableText);
    EXPECT_EQ(comment->value, "My music");

    const ParameterRow* forceUser = findRow(music, "force user");
    ASSERT_TRUE(forceUser);
    EXPECT_EQ(forceUser->kind, CellKind::Popup);
    // The empty first choice lets the user be left unset; the local users follow in the order they
    // were given.
    EXPECT_EQ(forceUser->choices, (QStringList {"", "alice", "bob"}));
    EXPECT_EQ(forceUser->value, ""); // an empty value

    const ParameterRow* caseSensitive = findRow(music, "case sensitive");
    ASSERT_TRUE(caseSensitive);
    EXPECT_EQ(caseSensitive->kind, CellKind::Popup);
    // Yes and No are among the choices, yet Auto makes a third state that a check box could not
    // show, so the cell is a popup.
    EXPECT_EQ(caseSensitive->choices, (QStringList {"No", "False", "0", "Yes", "True", "1", "Auto"}));
    EXPECT_EQ(caseSensitive->value, "Auto");

    EXPECT_EQ(findRow(music, "create mask")->value, "0644"); // set in [global]
    EXPECT_EQ(findRow(music, "mangling char")->kind, CellKind::EditableText);
    EXPECT_EQ(findRow(music, "aio read size")->kind, CellKind::EditableText); // P_BYTES
    EXPECT_EQ(findRow(music, "admin users")->kind, CellKind::EditableText);   // P_CMDLIST

    // Synonyms such as "browsable" for "browseable" and "public" for "guest ok" would offer one
    // setting twice, and "workgroup" belongs to [global] alone.
    const QStringList offered = names(music);
    for (const char* absent : {"browsable", "public", "writeable", "blocking locks", "workgroup", "netbios name", "-valid"})
        EXPECT_FALSE(offered.contains(absent, Qt::CaseInsensitive)) << absent;

    // The same two parameters are off in this share, which shows that the values follow the share
    // and not just the defaults.
    const QList<ParameterRow> docs = shareRows(2);
    EXPECT_FALSE(findRow(docs, "guest ok")->checked);
    EXPECT_FALSE(findRow(docs, "read only")->checked);
}

TEST_F(Samba4Rows, ShareDictionaryValuesWinAndEmptyUserListKeepsTheTypeCell)
{
    // This is a copy, so the values set below stay out of the fixture's own list of shares.
    platform::Dictionary share = *shares.at(1);
    // An empty value still counts as set: the row must show it and not fall back to "My music".
    share.setValue("MUSIC/comment", "");
    share.setValue("MUSIC/guest ok", "no");
    const QList<ParameterRow> rows = shareParameterRows(*models.confParameters->INI_Data,
                                                        *models.thisFullConf->INI_Data, "MUSIC", share, {});
    EXPECT_EQ(findRow(rows, "comment")->value, "");
    EXPECT_FALSE(findRow(rows, "guest ok")->checked);
    // With no local users there is nobody to choose, so the cell takes free text instead of
    // becoming a popup.
    EXPECT_EQ(findRow(rows, "force user")->kind, CellKind::EditableText);
}

TEST_F(Samba4Rows, ServerListOffersTheGlobalBlockAndEveryShareParameterAsAllSharesDefault)
{
    // The last argument names what smb.conf itself sets in [global], taken from the effective
    // configuration, while the values shown come from the full one.
    const QList<ParameterRow> rows = serverParameterRows(*models.confParameters->INI_Data, *models.thisFullConf->INI_Data,
                                                         kLocalUsers, parametersSetInGlobal(*models.thisConf->INI_Data));
    EXPECT_EQ(findRow(rows, "netbios name")->value, "FIXTUREHOST");
    EXPECT_EQ(findRow(rows, "netbios name")->kind, CellKind::EditableText);
    const ParameterRow* security = findRow(rows, "security");
    EXPECT_EQ(security->kind, CellKind::Popup);
    EXPECT_EQ(security->choices, (QStringList {"AUTO", "USER", "DOMAIN", "ADS"}));
    EXPECT_EQ(security->value, "USER");
    const ParameterRow* guestAccount = findRow(rows, "guest account");
    EXPECT_EQ(guestAccount->kind, CellKind::Popup);
    // Here "nobody" heads the list, where "force user" on a share has an empty choice.
    EXPECT_EQ(guestAccount->choices, (QStringList {"nobody", "alice", "bob"}));
    EXPECT_EQ(findRow(rows, "add user script")->value, ""); // the placeholder shows as empty
    EXPECT_EQ(findRow(rows, "load printers")->kind, CellKind::CheckBox);
    // "encrypt passwords" is missing from this list, although the Samba 3 list further down offers
    // it: the rows depend on the Samba outputs handed in.
    for (const char* absent : {"encrypt passwords", "idmap config * : range", "-valid", "browsable", "public"})
        EXPECT_EQ(findRow(rows, absent), nullptr) << absent;

    // Share parameters: those [global] sets with their values, the others with Samba's defaults.
    const struct {
        const char* name;
        CellKind kind;
        // Compared for every kind of cell, so text and popup rows must leave it false, just as
        // check boxes must leave value empty.
        bool checked;
        const char* value;
    } shareParameters[] = {
        {"guest ok", CellKind::CheckBox, true, ""},           // set in [global]
        {"create mask", CellKind::EditableText, false, "0644"}, // set in [global]
        {"read only", CellKind::CheckBox, true, ""},
        {"comment", CellKind::EditableText, false, ""},
        {"case sensitive", CellKind::Popup, false, "Auto"},
        {"force user", CellKind::Popup, false, ""},
        {"vfs objects", CellKind::EditableText, false, ""},
    };
    for (const auto& c : shareParameters) {
        SCOPED_TRACE(c.name);
        const ParameterRow* row = findRow(rows, c.name);
        // A missing row ends the whole test here, before the null pointer is read; the trace names
        // the parameter.
        ASSERT_TRUE(row);
        EXPECT_EQ(row->kind, c.kind);
        EXPECT_EQ(row->checked, c.checked);
        EXPECT_EQ(row->value, c.value);
    }
    // One order of names over both blocks, as Samba prints each.
    const QStringList offered = names(rows);
    // Blanks do not count in the order: "addgroupscript", "additionaldnshostnames",
    // "addmachinescript" sort by g, i, m. Were blanks compared, "add machine script" would come
    // before "additional dns hostnames".
    EXPECT_LT(offered.indexOf("add group script"), offered.indexOf("additional dns hostnames"));
    EXPECT_LT(offered.indexOf("additional dns hostnames"), offered.indexOf("add machine script"));
    EXPECT_LT(offered.indexOf("administrative share"), offered.indexOf("admin users"));
    // A [global] parameter and two share parameters stand side by side, so the two blocks are
    // merged and not put one after the other.
    EXPECT_LT(offered.indexOf("guest account"), offered.indexOf("guest ok"));
    EXPECT_LT(offered.indexOf("guest ok"), offered.indexOf("guest only"));
}

TEST(Samba3Rows, ScopeFlagsDecideWhichListOffersAParameter)
{
    // The models come straight from stored outputs, so this test needs neither a host root nor a
    // load.
    const auto catalogue = fixtureModel(SambaHostRoot::fixture("catalogue-samba3.txt"));
    const auto full = fixtureModel(SambaHostRoot::fixture("full-samba3.txt"));
    const auto effective = fixtureModel(SambaHostRoot::fixture("effective-samba3.txt"));
    const QList<platform::DictionaryRef> shares = sharesOfConfiguration(*effective->INI_Data);
    ASSERT_EQ(shares.size(), 2);

    const QList<ParameterRow> music = shareParameterRows(*catalogue->INI_Data, *full->INI_Data, "MUSIC",
                                                         *shares.at(1), kLocalUsers);
    // Comparing the complete list fixes the catalogue's order and shows that nothing else is
    // offered. "create mask", "mangling char" and "case sensitive" are on the server's list as
    // well.
    EXPECT_EQ(names(music), (QStringList {"comment", "path", "guest ok", "read only", "browseable", "create mask",
                                          "force user", "mangling char", "case sensitive", "vfs objects",
                                          "fake oplocks", "csc policy"}));
    EXPECT_EQ(findRow(music, "mangling char")->kind, CellKind::EditableText); // "CHAR"
    EXPECT_EQ(findRow(music, "fake oplocks")->kind, CellKind::CheckBox);      // P_BOOLREV, not inverted
    EXPECT_FALSE(findRow(music, "fake oplocks")->checked);
    EXPECT_EQ(findRow(music, "csc policy")->kind, CellKind::Plain);           // an unknown type word
    EXPECT_EQ(findRow(music, "create mask")->value, "0744");
    EXPECT_EQ(findRow(music, "vfs objects")->value, "fruit");
    // On for this share, while the server list at the end shows it off: each list reads its own
    // section.
    EXPECT_TRUE(findRow(music, "guest ok")->checked);

    // Without the last argument no parameter counts as set in [global], so "guest ok" stays off
    // this list.
    const QList<ParameterRow> server = serverParameterRows(*catalogue->INI_Data, *full->INI_Data, kLocalUsers);
    EXPECT_EQ(names(server), (QStringList {"dos charset", "workgroup", "netbios name", "server string", "security",
                                           "map to guest", "guest account", "encrypt passwords", "max log size",
                                           "printing", "create mask", "mangling char", "case sensitive",
                                           "acl compatibility", "max print jobs"}));
    EXPECT_EQ(findRow(server, "printing")->choices.size(), 12);
    EXPECT_TRUE(findRow(server, "encrypt passwords")->checked);

    // A share parameter without FLAG_GLOBAL that [global] sets is listed too, in the catalogue's order;
    // a hidden one is not.
    const QList<ParameterRow> withGuestOk = serverParameterRows(*catalogue->INI_Data, *full->INI_Data, kLocalUsers,
                                                                {"guest ok", "copy", "workgroup"});
    // Of the three names passed, only "guest ok" adds a row, taking the list from 15 to 16:
    // "workgroup" is there already and must not appear twice.
    EXPECT_EQ(names(withGuestOk), (QStringList {"dos charset", "workgroup", "netbios name", "server string", "security",
                                                "map to guest", "guest account", "encrypt passwords", "max log size",
                                                "printing", "guest ok", "create mask", "mangling char",
                                                "case sensitive", "acl compatibility", "max print jobs"}));
    EXPECT_FALSE(findRow(withGuestOk, "guest ok")->checked); // the full configuration's [global] value
}
