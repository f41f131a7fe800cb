// What the configuration code takes from testparm's outputs, on the forms Samba 3 and Samba 4 print.
#include "sambaconfig/testparm_output.h"
#include "stores/ini_file.h"

#include <gtest/gtest.h>

using namespace sambaconfig;

TEST(TestparmOutput, ConfigurationPathIsCutFromTheLoadLine)
{
    // output is what testparm printed; path is the expected result, empty where no path can be
    // taken from the load line.
    struct Case {
        const char* output;
        const char* path;
    } cases[] = {
        {"Load smb config files from /opt/local/etc/samba3/smb.conf\nLoaded services file OK.\n",
         "/opt/local/etc/samba3/smb.conf"},
        {"Load smb config files from /opt//local///etc/samba3/smb.conf\n", "/opt/local/etc/samba3/smb.conf"},
        {"Load smb config files from /root/My Host/opt/local/etc/samba3/SMB.CONF\n",
         "/root/My Host/opt/local/etc/samba3/SMB.CONF"},
        {"Load smb config files from smb.conf\n", ""},
        {"Load smb config files from /etc/samba/other.conf\nsmb.conf\n", ""},
        {"", ""},
    };
    // The cases fix four rules. Runs of slashes shrink to one, so /opt//local///etc gives
    // /opt/local/etc; blanks and letter case in the path stay; a bare smb.conf without a folder
    // gives nothing; and the name must stand on the load line itself, so smb.conf on the line
    // after other.conf does not count.
    for (const Case& c : cases)
        EXPECT_EQ(configPathFromOutput(QString::fromUtf8(c.output)), QString::fromUtf8(c.path)) << c.output;
}

TEST(TestparmOutput, ConfigurationTextStartsAtTheFirstGlobalSection)
{
    // The section name is matched whatever its letter case, and the lines above it go, the comment
    // line included. Everything after it stays, so [global2] is still in the result.
    const QString s = "Load smb config files from /x/smb.conf\nServer role: ROLE_STANDALONE\n\n# Global parameters\n"
                      "[Global]\n\tnetbios name = A\n\n[global2]\n";
    EXPECT_EQ(fromFirstGlobal(s), "[Global]\n\tnetbios name = A\n\n[global2]\n");
    // Without such a section the text comes back whole, so the result alone does not tell whether
    // one was found; hasGlobalSection does.
    EXPECT_EQ(fromFirstGlobal("no configuration"), "no configuration");
    EXPECT_TRUE(hasGlobalSection(s));
    EXPECT_FALSE(hasGlobalSection("Error loading services."));
}

TEST(TestparmOutput, EmptyValuesAtALineEndGetThePlaceholder)
{
    // Only a " = " that ends its line is completed. "path = /a = b" ends in a value and stays,
    // while "last = x = " gets the placeholder after its second sign, with x kept.
    const QString full = "[global]\n\tcomment = \n\tpath = /a = b\n\tinclude = \n\tlast = x = \n";
    EXPECT_EQ(withPlaceholders(full), "[global]\n\tcomment = ***PLACEHOLDER***\n\tpath = /a = b\n"
                                      "\tinclude = ***PLACEHOLDER***\n\tlast = x = ***PLACEHOLDER***\n");
}

TEST(TestparmOutput, PlaceholdersReadInPlaceGiveTheModelOfTheCopy)
{
    // The full configuration is read with the placeholder as a completion instead of a changed copy
    // of testparm's output: every form of line must read as the copy does.
    const char* const texts[] = {
        "[global]\n\tcomment = \n\tpath = /a = b\n\tinclude = \n\tlast = x = \n",
        "[share]\r\n\tcomment = \r\n\tpath = /p\r\n",         // " = " before CR LF: left as it is
        "[share]\n\tend = ",                                     // no line feed after the last line
        "[share]\n[x] = \n=\n = \n\t = \nname =\nname = \n",   // header-like, nameless and bare lines
        "before = \n[global]\n\tworkgroup = W\n\n[s]\n\tpath = \n\tcomment = x\n",
    };
    for (const char* text : texts) {
        const QString t = QString::fromUtf8(text);
        // This is the reference: the placeholders are written into a changed copy first, and the
        // copy is then read.
        const auto copied = stores::classINI_FILE::ofText("/tmp/unused.conf", withPlaceholders(t));
        const auto inPlace = stores::classINI_FILE::ofText("/tmp/unused.conf", t, kPlaceholderCompletion);
        // The counts must agree before the loop, which runs to the copy's count and uses the same
        // index on both models. Keys and values are compared by position, so a difference in order
        // fails as well.
        ASSERT_EQ(inPlace->INI_Data->count(), copied->INI_Data->count()) << text;
        for (int i = 0; i < copied->INI_Data->count(); ++i) {
            EXPECT_EQ(inPlace->INI_Data->key(i), copied->INI_Data->key(i)) << text;
            EXPECT_EQ(inPlace->INI_Data->valueAt(i), copied->INI_Data->valueAt(i)) << text;
        }
    }
    // The view form follows the same rules as fromFirstGlobal: any letter case, and the whole text
    // when no section is found.
    EXPECT_EQ(fromFirstGlobalView("x\n[GLOBAL]\na = b\n"), QStringLiteral("[GLOBAL]\na = b\n"));
    EXPECT_EQ(fromFirstGlobalView("no configuration"), QStringLiteral("no configuration"));
}

TEST(TestparmOutput, JudgesTheConfigurationFileByOutputStatusAndPresence)
{
    // The three inputs are needed together: the missing file under Samba 3 gives status 0 and even
    // a [global] section, so neither status nor output alone would tell it from a loaded one.
    struct Case {
        const char* output;
        int status;
        bool exists;
        ConfigFileState state;
    } cases[] = {
        {"Load smb config files from /x/smb.conf\n# Global parameters\n[global]\n", 0, true, ConfigFileState::Loaded},
        // Samba 3 on a missing file
        {"Unable to open configuration file \"/x/smb.conf\"!\n[global]\n", 0, false, ConfigFileState::Unreadable},
        // Samba 4 on a missing file
        {"Load smb config files from /x/smb.conf\nError loading services.\n", 1, false, ConfigFileState::Unreadable},
        // Samba 4 on a file with a value it refuses
        {"Load smb config files from /x/smb.conf\nset_variable_helper(maybe): value is not boolean!\n"
         "Error loading services.\n",
         1, true, ConfigFileState::Invalid},
        {"", 0, true, ConfigFileState::Invalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(judgeConfigFile(QString::fromUtf8(c.output), c.status, c.exists), c.state) << c.output;
}

TEST(TestparmOutput, ComplaintLinesLeaveOutTheProgressLines)
{
    // Only the load line is left out here. The closing error line counts as a complaint, and the
    // result has no line feed at its end.
    const QString out = "Load smb config files from /x/smb.conf\nset_variable_helper(maybe): value is not boolean!\n"
                        "Error loading services.\n";
    EXPECT_EQ(complaintLines(out), "set_variable_helper(maybe): value is not boolean!\nError loading services.");
}

TEST(TestparmOutput, ShortHostName)
{
    // The name is what stands before the first dot, with blanks trimmed after the cut: "  spaced
    // .local" gives "  spaced  " and then "spaced". When nothing is left, as for ".local", the
    // fixed name MYMAC takes its place.
    EXPECT_EQ(shortHostName("studio.example.com\n"), "studio");
    EXPECT_EQ(shortHostName("studio\n"), "studio");      // the line end is not part of the name
    EXPECT_EQ(shortHostName("  spaced  .local"), "spaced");
    EXPECT_EQ(shortHostName(""), "MYMAC");
    EXPECT_EQ(shortHostName(".local"), "MYMAC");
}
