// Sections Samba makes itself: testparm prints the home shares that auto services loads from [homes],
// and the registry's shares, as if smb.conf held them. The window must not list them, and a save must
// not write them into smb.conf: they keep coming from where they came from, and go when their source
// goes.
#include "save_fixture.h"

#include <algorithm>
#include <vector>

using namespace sambaconfig;
using namespace save_fixture;

namespace {

struct MadeCase {
    const char* name;
    const char* smbConf;
    const char* made; // the section Samba makes, as testparm prints its header
    // The share `net conf addshare` puts into the registry, its folder in the host root; null for none.
    const char* registryShare = nullptr;
};

// Where Samba keeps its databases (the registry's in the state directory): all in the host root, never
// in the machine's own Samba folders. "%G" in a case's smb.conf stands for the [global] lines that set them.
const std::pair<const char*, const char*> kDatabaseFolders[] = {
    {"state directory", "state"}, {"lock directory", "lock"}, {"cache directory", "cache"},
    {"private dir", "private"},   {"pid directory", "pid"},   {"ncalrpc dir", "ncalrpc"}};

const std::vector<MadeCase>& madeCases()
{
    static const std::vector<MadeCase> cases = {
        {"a home share that auto services loads",
         "[global]\n\tworkgroup = WG\n\tauto services = root\n[homes]\n\tcomment = Homes\n\tread only = no\n"
         "[pub]\n\tpath = /srv/pub\n",
         "[root]"},
        {"a home share that preload loads",
         "[global]\n\tworkgroup = WG\n\tpreload = root\n[homes]\n\tbrowseable = no\n[pub]\n\tpath = /srv/pub\n", "[root]"},
        {"a registry share",
         "[global]\n\tworkgroup = WG\n\tregistry shares = yes\n%G[homes]\n\tcomment = Homes\n[pub]\n\tpath = /srv/pub\n",
         "[regshare]", "regshare"},
    };
    return cases;
}

// Runs net on the host root's smb.conf, only while that file keeps Samba's databases in the host root.
::testing::AssertionResult net(const SambaHostRoot& host, const QStringList& arguments)
{
    for (const auto& [parameter, folder] : kDatabaseFolders) {
        // testparm's progress lines come first
        const QString value = platform::runProgram("/usr/bin/testparm", {"-s", "--parameter-name", parameter, host.smbConf()})
                                  .output.trimmed()
                                  .section(u'\n', -1);
        if (value != host.root() + "/samba/" + folder)
            return ::testing::AssertionFailure() << parameter << " is " << value.toStdString();
    }
    const platform::ShellResult r = platform::runProgram("/usr/bin/net", QStringList {"-s", host.smbConf()} + arguments);
    if (r.exitCode == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "net " << arguments.join(' ').toStdString() << ": " << r.exitCode << "\n"
                                         << r.output.toStdString();
}

// Writes the case's smb.conf into a host root and fills the registry it names.
void prepare(const SambaHostRoot& host, const MadeCase& c)
{
    configurationFolder(host);
    QString global;
    for (const auto& [parameter, folder] : kDatabaseFolders) {
        QDir().mkpath(host.root() + "/samba/" + folder);
        global += QString("\t%1 = %2/samba/%3\n").arg(parameter, host.root(), folder);
    }
    host.writeSmbConf(QString::fromUtf8(c.smbConf).replace("%G", global).toUtf8());
    if (c.registryShare) {
        const QString folder = host.root() + "/srv/" + c.registryShare;
        QDir().mkpath(folder);
        ASSERT_TRUE(net(host, {"conf", "addshare", c.registryShare, folder}));
    }
}

bool listsShare(const QList<platform::DictionaryRef>& shares, QStringView header)
{
    return std::any_of(shares.begin(), shares.end(), [&](const auto& share) {
        return (u'[' + shareSection(*share) + u']').compare(header, Qt::CaseInsensitive) == 0;
    });
}

// Whether a line of the text opens the section (blanks around the line and letter case as Samba ignores them).
bool opens(const QByteArray& text, QStringView header)
{
    for (const QString& line : QString::fromUtf8(text).split(u'\n'))
        if (line.trimmed().compare(header, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool served(const SambaHostRoot& host, const QString& header)
{
    return sections(normalForm(host.smbConf())).contains(sectionHeader(header));
}

} // namespace

TEST(SambaMadeSections, NotListedNotWrittenAndStillServedAfterASave)
{
    for (const MadeCase& c : madeCases()) {
        SCOPED_TRACE(c.name);
        SambaHostRoot host;
        ASSERT_NO_FATAL_FAILURE(prepare(host, c));
        const QString made = QString::fromUtf8(c.made);
        const QMap<QString, QString> before = fullReading(host.smbConf());
        ASSERT_TRUE(before.contains(sectionHeader(made))) << "testparm does not make the section";

        Window window;
        window.load();
        EXPECT_FALSE(listsShare(window.shares, made));
        RecordingHost recorder;
        const bool saved = saveConfiguration(recorder, window.request(host)).saved;
        EXPECT_TRUE(saved) << recorder.messages.join('\n').toStdString();
        if (!saved)
            continue;
        EXPECT_FALSE(opens(host.readSmbConf(), made)) << host.readSmbConf().toStdString();
        EXPECT_TRUE(served(host, made));
        EXPECT_EQ(fullReading(host.smbConf()), before) << host.readSmbConf().toStdString();
    }
}

TEST(SambaMadeSections, DeletingHomesEndsTheHomeSharesAutoServicesLoads)
{
    SambaHostRoot host;
    ASSERT_NO_FATAL_FAILURE(prepare(host, madeCases().front())); // auto services = root
    Window window;
    window.load();
    ASSERT_TRUE(served(host, "[root]"));
    ASSERT_TRUE(listsShare(window.shares, u"[homes]"));
    window.shares.removeIf([](const platform::DictionaryRef& share) { return shareSection(*share) == "HOMES"; });
    RecordingHost recorder;
    ASSERT_TRUE(saveConfiguration(recorder, window.request(host)).saved) << recorder.messages.join('\n').toStdString();
    EXPECT_FALSE(served(host, "[homes]"));
    EXPECT_FALSE(served(host, "[root]")) << host.readSmbConf().toStdString();
    EXPECT_TRUE(served(host, "[pub]"));
}

// The home shares Samba makes from [homes] follow an edit of [homes]: Samba derives them, nobody edits
// them.
TEST(SambaMadeSections, TheHomeSharesAutoServicesLoadsFollowAnEditOfHomes)
{
    SambaHostRoot host;
    ASSERT_NO_FATAL_FAILURE(prepare(host, madeCases().front())); // auto services = root
    Window window;
    window.load();
    const auto homes = std::find_if(window.shares.begin(), window.shares.end(),
                                    [](const auto& share) { return shareSection(*share) == "HOMES"; });
    ASSERT_NE(homes, window.shares.end());
    (*homes)->setValue("HOMES/comment", "Edited homes");
    RecordingHost recorder;
    ASSERT_TRUE(saveConfiguration(recorder, window.request(host)).saved) << recorder.messages.join('\n').toStdString();
    EXPECT_TRUE(fullReading(host.smbConf()).value("[ROOT]").contains("comment = Edited homes"))
        << fullReading(host.smbConf()).value("[ROOT]").toStdString();
}

TEST(SambaMadeSections, ARegistryShareDeletedFromTheRegistryIsGoneAfterASave)
{
    const MadeCase& c = madeCases().back(); // the registry share
    SambaHostRoot host;
    ASSERT_NO_FATAL_FAILURE(prepare(host, c));
    ASSERT_TRUE(savedAsLoaded(host));
    ASSERT_TRUE(net(host, {"conf", "delshare", c.registryShare}));
    EXPECT_FALSE(served(host, c.made)) << host.readSmbConf().toStdString();
    EXPECT_TRUE(served(host, "[pub]"));
}
