// smb.conf's include lines: where they stand among their section's parameters, which ones a save
// keeps, and the written text with them put back in place.
#include "sambaconfig/include_lines.h"
#include "sambaconfig/samba_text_reading.h"
#include "sambaconfig/save_model.h"

#include <gtest/gtest.h>

using namespace sambaconfig;

TEST(IncludeLines, AreReadWithTheirPlacesAsSambaReadsTheText)
{
    const IncludeLines lines = includeLinesOf(u"workgroup = WG\n"          // before any header: [global]
                                              u"  Include = /etc/samba/%m.conf\n"
                                              u"[global]\n"
                                              u"server string = S\n"
                                              u"[Music ]\n"
                                              u"path = /srv/music\n"
                                              u"; include = /commented/out \\\n"
                                              u"include = /etc/samba/music\\\n"
                                              u"-extra.conf\n"            // a joined line
                                              u"Read Only = no\n"
                                              u"path = /srv/later\n"       // the last setting counts
                                              u"include = /etc/samba/second.conf\n"
                                              u"[docs]\n"
                                              u"path = /srv/docs\n");
    EXPECT_EQ(lines.keys().size(), 2);
    ASSERT_TRUE(lines.contains("GLOBAL"));
    EXPECT_EQ(lines["GLOBAL"].values, QStringList {"/etc/samba/%m.conf"});
    EXPECT_EQ(lines["GLOBAL"].placeOf.value("workgroup"), 0);
    EXPECT_EQ(lines["GLOBAL"].placeOf.value("serverstring"), 1);
    ASSERT_TRUE(lines.contains("MUSIC ")); // Samba keeps the blank: "[Music ]" is the share "Music "
    EXPECT_EQ(lines["MUSIC "].values, (QStringList {"/etc/samba/music-extra.conf", "/etc/samba/second.conf"}));
    EXPECT_EQ(lines["MUSIC "].placeOf.value("readonly"), 1);
    EXPECT_EQ(lines["MUSIC "].placeOf.value("path"), 1);
    EXPECT_FALSE(lines.contains("DOCS"));
}

TEST(IncludeLines, ArePutBackInPlaceOfTestparmsIncludeParameter)
{
    IncludeLines includes;
    includes["MUSIC"].values = QStringList {"/etc/samba/%m.conf", "/etc/samba/last.conf"};
    includes["MUSIC"].placeOf = {{"path", 0}, {"comment", 1}, {"readonly", 2}};
    const QString normal = "# Global parameters\n[global]\n\tworkgroup = WG\n\n\n"
                           "[music]\n\tcomment = c\n\tinclude = /etc/samba/last.conf\n\tpath = /srv\n"
                           "\tread only = No\n\tvalid users = bob\n\n\n"
                           "[docs]\n\tinclude = /etc/samba/docs.conf\n\tpath = /srv/docs\n";
    EXPECT_EQ(withIncludesPlaced(normal, includes),
              "# Global parameters\n[global]\n\tworkgroup = WG\n\n\n"
              "[music]\n\tpath = /srv\n\tvalid users = bob\n\tinclude = /etc/samba/%m.conf\n\tcomment = c\n"
              "\tinclude = /etc/samba/last.conf\n\tread only = No\n\n\n"
              "[docs]\n\tinclude = /etc/samba/docs.conf\n\tpath = /srv/docs\n");
}

TEST(IncludeLines, ASaveKeepsTheLinesAsWrittenUnlessTheWindowChangedThem)
{
    IncludeLines own;
    own["GLOBAL"].values = QStringList {"/etc/samba/%m.conf"};
    own["MUSIC"].values = QStringList {"/a.conf", "/b-%U.conf"};
    own["GONE"].values = QStringList {"/gone.conf"};
    platform::Dictionary loaded;
    loaded.setValue("GLOBAL/include", "/etc/samba/.conf"); // testparm's echo, variables replaced
    loaded.setValue("MUSIC/include", "/b-.conf");
    loaded.setValue("DOCS/include", "/from/an/included/file.conf");

    const struct {
        const char* name;
        const char* musicInclude; // the MUSIC dictionary's include value; nullptr: none
        QStringList musicLines;
    } cases[] = {
        {"unchanged", "/b-.conf", {"/a.conf", "/b-%U.conf"}},
        {"edited", "/c.conf", {"/a.conf", "/c.conf"}},
        {"emptied", nullptr, {"/a.conf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Dictionary model;
        model.setValue("GLOBAL/workgroup", "WG");
        model.setValue("GLOBAL/include", "/etc/samba/.conf");
        model.setValue("MUSIC/path", "/srv");
        if (c.musicInclude)
            model.setValue("MUSIC/include", c.musicInclude);
        model.setValue("DOCS/include", "/from/an/included/file.conf");
        model.setValue("NEW/path", "/srv/new");
        model.setValue("NEW/include", "/typed.conf");

        const ShownIncludes shown = includeEntriesOf(model);
        const IncludeLines saved = includeLinesToSave(own, shown, &loaded);
        EXPECT_EQ(shown.keys.size(), c.musicInclude ? 4 : 3); // GLOBAL, MUSIC, DOCS and NEW hold one each
        EXPECT_EQ(saved["GLOBAL"].values, QStringList {"/etc/samba/%m.conf"});
        EXPECT_EQ(saved["MUSIC"].values, c.musicLines);
        EXPECT_EQ(saved["NEW"].values, QStringList {"/typed.conf"}); // typed in the window
        EXPECT_FALSE(saved.contains("DOCS")); // its included file still brings it
        EXPECT_FALSE(saved.contains("GONE")); // the share is no longer saved
    }
}

// A synonym, inverse or not, stands where its parameter would; a line that begins with a no-break
// space is an unknown parameter to Samba, never an include.
TEST(IncludeLines, SynonymsArePlacedAsTheirParameterAndOnlySambasBlanksAreTrimmed)
{
    platform::Dictionary catalogue;
    catalogue.setValue("LOCAL/public", "P_BOOL,FLAG_SYNONYM (synonym of guest ok)");
    catalogue.setValue("LOCAL/writeable", "P_BOOLREV,FLAG_SYNONYM (inverse synonym of read only)");
    const OwnConfiguration own = ownConfigurationOf(u"[pub]\n"
                                                    u"\tpath = /srv/pub\n"
                                                    u"\tinclude = /etc/samba/%m.conf\n"
                                                    u"\twriteable = yes\n"
                                                    u"\t\u00a0include = /etc/samba/extra.conf\n"
                                                    u"\tpublic = yes\n",
                                                    ParameterNames::of(&catalogue).synonymOf);
    ASSERT_TRUE(own.includes.contains("PUB"));
    EXPECT_EQ(own.includes["PUB"].values, QStringList {"/etc/samba/%m.conf"});
    EXPECT_EQ(own.includes["PUB"].placeOf.value("readonly", -1), 1);
    EXPECT_EQ(own.includes["PUB"].placeOf.value("guestok", -1), 1);
    EXPECT_TRUE(own.parameters["PUB"].contains("readonly"));
    EXPECT_FALSE(own.parameters["PUB"].contains("writeable"));
}

// testparm leaves out a share's value equal to [global]'s and a [global] value equal to Samba's
// default; the save puts back those smb.conf sets, at the end of their section.
TEST(IncludeLines, ValuesTheNormalFormLeftOutAreKept)
{
    platform::Dictionary values;
    values.setValue("GLOBAL/workgroup", "WG");
    values.setValue("GLOBAL/guest ok", "No");
    values.setValue("MUSIC/path", "/srv/music");
    values.setValue("MUSIC/read only", "Yes");
    values.setValue("MUSIC/include", "/etc/samba/music.conf"); // written as smb.conf's own line instead
    EXPECT_EQ(withValuesKept(u"# Global parameters\n[global]\n\tworkgroup = WG\n\n\n[music]\n\tpath = /srv/music\n",
                             values),
              "# Global parameters\n[global]\n\tworkgroup = WG\n\tguest ok = No\n\n\n"
              "[music]\n\tpath = /srv/music\n\tread only = Yes\n");
}
