// smb.conf's text read line by line as Samba's loader takes its lines, and what a reading takes from it
// where testparm's normal form cannot say what it says.
#include "save_fixture.h"

#include "sambaconfig/samba_text_reading.h"
#include "sambaconfig/config_reader.h"
#include "stores/ini_file.h"

#include <QTemporaryDir>

#include <vector>

using namespace sambaconfig;
using namespace save_fixture;

namespace {

struct Written {
    const char* section;
    const char* parameter;
    const char* value; // nullptr: the text sets none there
};

struct ReadingCase {
    const char* name;
    const char* smbConf; // "%F" stands for its folder
    std::vector<std::pair<const char*, const char*>> files;
    std::vector<Written> written;
};

} // namespace

// The reading says what the text writes, line by line, and nothing Samba makes of it: a name Samba
// does not know (it matches names by ASCII letters alone) sets nothing, a synonym sets its parameter,
// a section named again reads on, an included file's lines stand where its include line does.
TEST(SambaTextReading, ReadsWhatEachSectionOfTheTextWrites)
{
    const std::vector<ReadingCase> cases = {
        {"a name that matches only through Unicode's lower case sets nothing",
         "[s]\n path = /s\n guest o\u212a = yes\n", {}, {{"s", "guest ok", nullptr}}},
        {"a synonym, blanks in a name, another spelling of a section and runs of blanks",
         "[\u00e9]\n path = /e\n browsable = no\n[\u00c9]\n Co Mment = two   words\n", {},
         {{"\u00e9", "browseable", "no"}, {"\u00e9", "comment", "two words"}}},
        {"a copy and a later line are the share's own lines, and only those",
         "[a]\n path = /a\n[c]\n copy = a\n comment = own\n", {}, {{"c", "path", nullptr}, {"c", "comment", "own"}}},
        {"an included file that opens a section takes the rest with it",
         "[global]\n workgroup = WG\n[s]\n path = /s\n include = %F/part.conf\n comment = after\n",
         {{"part.conf", "log level = 2\n[inc]\n path = /inc\n"}},
         {{"s", "comment", nullptr}, {"s", "log level", nullptr}, {"inc", "comment", "after"}, {"inc", "path", "/inc"}}},
    };
    const SambaHostRoot host; // the models' temporary files are made in its /private/tmp
    const auto catalogue = modelOfText(platform::runShell("/usr/bin/testparm --show-all-parameters 2>/dev/null").output);
    ASSERT_TRUE(catalogue);
    const ParameterNames names = ParameterNames::of(catalogue->INI_Data.get());
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        for (const auto& [file, text] : c.files)
            writeFile(folder.path() + u'/' + QString::fromUtf8(file), QString::fromUtf8(text));
        const QString text = QString::fromUtf8(c.smbConf).replace("%F", folder.path());
        const SambaTextReading reading(QStringView(text), names, {});
        for (const Written& w : c.written) {
            SCOPED_TRACE(std::string(w.section) + "/" + w.parameter);
            const SambaTextReading::Section* section = reading.find(QString::fromUtf8(w.section));
            ASSERT_TRUE(section);
            const auto set = section->settings.constFind(names.parameterOf(QString::fromUtf8(w.parameter)));
            const std::optional<QString> value =
                set == section->settings.cend() ? std::nullopt : std::optional(set->value);
            EXPECT_EQ(value, w.value ? std::optional(QString::fromUtf8(w.value)) : std::nullopt);
        }
    }
}

// testparm leaves a share's string out where it takes it for [global]'s: the program's rule for that
// takes every pair the machine's testparm takes, so that no such value is left unseen.
TEST(SambaTextReading, TakesStringsAlikeWhereverTestparmDoes)
{
    const std::vector<std::pair<const char*, const char*>> pairs = {
        {"Users", "users"}, {"%s", "%S"}, {"\u00e9", "\u00c9"}, {"\u212a", "k"}, {"a b", "ab"}, {"x", "y"},
        {"\u01c5", "\u01c6"}, {"stra\u00dfe", "STRASSE"},
    };
    QTemporaryDir folder;
    for (const auto& [share, global] : pairs) {
        SCOPED_TRACE(std::string(share) + " beside " + global);
        const QString smbConf = folder.path() + "/smb.conf";
        writeFile(smbConf, QString("[global]\n\tforce group = %1\n[s]\n\tpath = /s\n\tforce group = %2\n")
                               .arg(QString::fromUtf8(global), QString::fromUtf8(share)));
        const bool printed = fullReading(smbConf).value("[S]").contains("force group");
        if (!printed) {
            EXPECT_TRUE(sambaTakesAlike(QString::fromUtf8(share), QString::fromUtf8(global)));
        }
    }
    EXPECT_FALSE(sambaTakesAlike(u"a b", u"ab"));
    EXPECT_FALSE(sambaTakesAlike(u"x", u"y"));
}

TEST(SambaTextReading, NamesTheParametersWhoseDefaultComesFromTheMachine)
{
    for (const char16_t* name : {u"netbios name", u"NetBIOS Name", u"netbiosname", u"max open files"})
        EXPECT_TRUE(hasMachineDefault(name));
    EXPECT_FALSE(hasMachineDefault(u"workgroup"));
    EXPECT_FALSE(hasMachineDefault(u"netbios aliases"));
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
