// smb.conf's text read as Samba reads it agrees with what the real testparm reads, where testparm can
// show it; and a reading takes from that text what testparm's normal form hides.
#include "save_fixture.h"
#include "support/testparm_value.h"

#include "sambaconfig/samba_defaults.h"
#include "sambaconfig/samba_text_reading.h"
#include "sambaconfig/samba_value_rules.h"
#include "sambaconfig/config_reader.h"
#include "stores/ini_file.h"

#include <QTemporaryDir>

#include <vector>

using namespace sambaconfig;
using namespace save_fixture;

namespace {

struct Asked {
    const char* section;
    const char* parameter;
};

struct ReadingCase {
    const char* name;
    const char* smbConf; // "%F" stands for its folder
    std::vector<std::pair<const char*, const char*>> files;
    std::vector<Asked> asked;
};

} // namespace

TEST(SambaTextReading, ReadsEachValueAsTestparmDoes)
{
    const std::vector<ReadingCase> cases = {
        {"a share takes the share defaults [global] had set when it was first read",
         "[a]\n path = /a\n[global]\n guest ok = yes\n[b]\n path = /b\n", {}, {{"a", "guest ok"}, {"b", "guest ok"}}},
        {"a copy takes the values the share has not set, and every parametric option",
         "[s]\n path = /s\n comment = source\n x:y = 1\n[c]\n x:y = 2\n comment = own\n copy = s\n",
         {},
         {{"c", "path"}, {"c", "comment"}, {"c", "x:y"}}},
        {"what Samba forces as a section ends", "[p]\n comment = c\n[printers]\n path = /tmp\n browseable = yes\n", {},
         {{"p", "available"}, {"printers", "browseable"}, {"printers", "printable"}}},
        {"an included file that opens a section takes the rest with it",
         "[global]\n workgroup = WG\n[s]\n path = /s\n include = %F/part.conf\n comment = after\n",
         {{"part.conf", "[inc]\n path = /inc\n"}},
         {{"s", "comment"}, {"inc", "comment"}, {"inc", "path"}}},
        {"synonyms, inverse ones, another spelling of a section and runs of blanks",
         "[\u00e9]\n path = /e\n writeable = yes\n[\u00c9]\n browsable = no\n comment = two   words\n", {},
         {{"\u00e9", "read only"}, {"\u00e9", "browseable"}, {"\u00e9", "comment"}}},
        {"spellings Samba reads alike", "[global]\n server signing = mandatory\n max log size = 010\n[s]\n path = /s\n"
                                        " create mask = 644\n valid users = \"a b\", c;d\n",
         {}, {{"global", "server signing"}, {"global", "max log size"}, {"s", "create mask"}, {"s", "valid users"}}},
    };
    const SambaHostRoot host; // the models' temporary files are made in its /private/tmp
    const auto catalogue = modelOfText(platform::runShell("/usr/bin/testparm --show-all-parameters 2>/dev/null").output);
    ASSERT_TRUE(catalogue);
    const ParameterNames names = ParameterNames::of(catalogue->INI_Data.get());
    const auto emptyReading = sambaDefaults("/usr/bin/testparm");
    ASSERT_TRUE(emptyReading);
    const DefaultValues defaults = defaultValuesOf(emptyReading->INI_Data.get());
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        for (const auto& [file, text] : c.files)
            writeFile(folder.path() + u'/' + QString::fromUtf8(file), QString::fromUtf8(text));
        const QString text = QString::fromUtf8(c.smbConf).replace("%F", folder.path());
        const QString smbConf = folder.path() + "/smb.conf";
        writeFile(smbConf, text);
        const SambaTextReading reading(QStringView(text), names, {});
        for (const Asked& asked : c.asked) {
            SCOPED_TRACE(std::string(asked.section) + "/" + asked.parameter);
            const QString identity = names.parameterOf(QString::fromUtf8(asked.parameter));
            const SambaTextReading::Section* section = reading.find(QString::fromUtf8(asked.section));
            ASSERT_TRUE(section);
            const QString samba = testparmValue(smbConf, QString::fromUtf8(asked.section), QString::fromUtf8(asked.parameter));
            EXPECT_EQ(settingForm(names, identity, reading.value(*section, identity), &defaults),
                      settingForm(names, identity, TextSetting {samba}, nullptr))
                << "testparm: " << samba.toStdString();
        }
    }
}

// The window shows what smb.conf's text says where testparm's normal form shows it otherwise, and
// leaves out the shares Samba makes itself.
TEST(SambaTextReading, AReadingTakesWhatTheNormalFormHidesFromTheText)
{
    SambaHostRoot host;
    const QString hostName = platform::runProgram("/bin/hostname", {}).output.trimmed().section(u'.', 0, 0);
    host.writeSmbConf("[global]\n\tnetbios name = " + hostName.toUtf8()
                      + "\n\tinterfaces = \"lo;speed=1000\" lo\n\tforce group = users\n\tauto services = root\n"
                        "[homes]\n\tread only = no\n[data]\n\tpath = /srv/data\n\tforce group = Users\n");
    Window window;
    window.load();
    const platform::Dictionary& effective = *window.models.thisConf->INI_Data;
    EXPECT_EQ(effective.text("GLOBAL/interfaces"), "\"lo;speed=1000\" lo");
    EXPECT_EQ(effective.text("DATA/force group"), "Users");
    EXPECT_TRUE(effective.hasKey("GLOBAL/netbios name"));
    QStringList shares;
    for (const platform::DictionaryRef& share : window.shares)
        shares << shareSection(*share);
    shares.sort();
    EXPECT_EQ(shares, (QStringList {"DATA", "HOMES"})) << shares.join(',').toStdString();
}
