// The save's last check: a text that would make Samba read a value nobody edited otherwise is refused
// before Samba is stopped, naming what it would change, and smb.conf stays as it was. A seam changes
// the text the save is about to write, as a fault of the save's own would.
#include "save_fixture.h"
#include "support/testparm_value.h"

#include <QRegularExpression>

#include <functional>

using namespace sambaconfig;
using namespace save_fixture;

namespace {

// smb.conf with one of each thing the check must see: "%H" is the host's name, "%F" smb.conf's folder.
const char* const kSmbConf = "[global]\n\tworkgroup = WG\n\tnetbios name = %H\n\tlog level = 2\n\tforce group = users\n"
                             "\tauto services = root\n\tinclude = %F/empty%m.conf\n"
                             "[homes]\n\tread only = no\n"
                             "[alt]\n\tpath = /srv/alt\n[base]\n\tpath = /srv/base\n"
                             "[pub]\n\tpath = /srv/pub\n\tguest ok = yes\n\tforce group = Users\n\tvalid users = \"a,b\" c\n"
                             "\tmax connections = 10\n\trecycle:repository = .bin\n"
                             "[copied]\n\tcopy = base\n\tcomment = copied\n"
                             "[old]\n\tpath = /srv/old\n";

struct Fault {
    const char* name;
    std::function<void(QByteArray&)> change;
    const char* named; // what the refusal names
};

void replace(QByteArray& text, const char* pattern, const char* with)
{
    const QByteArray before = text;
    text = QString::fromUtf8(text).replace(QRegularExpression(QString::fromUtf8(pattern)), QString::fromUtf8(with)).toUtf8();
    ASSERT_NE(text, before) << pattern << " is not in\n" << before.toStdString();
}

struct SeamReset {
    ~SeamReset() { setTextToWriteSeam({}); }
};

} // namespace

// Each kind of change testparm shows, and each place where only the texts can show one.
TEST(UneditedValues, ASaveThatWouldChangeOneIsRefusedBeforeTheStopNamingIt)
{
    const std::vector<Fault> faults = {
        // testparm -sv tells these
        {"a list item split", [](QByteArray& t) { replace(t, "valid users = \"a,b\" c", "valid users = a,b c"); },
         "\u201cvalid users\u201d of [PUB]"},
        {"a copy's source", [](QByteArray& t) { replace(t, "copy = base", "copy = alt"); }, "\u201ccopy\u201d of [COPIED]"},
        {"a number", [](QByteArray& t) { replace(t, "max connections = 10", "max connections = 11"); },
         "\u201cmax connections\u201d of [PUB]"},
        {"a parametric option", [](QByteArray& t) { replace(t, "recycle:repository = .bin", "recycle:repository = .trash"); },
         "\u201crecycle:repository\u201d of [PUB]"},
        {"a line dropped", [](QByteArray& t) { replace(t, "\\s*guest ok = Yes", ""); }, "\u201cguest ok\u201d of [PUB]"},
        {"a share dropped", [](QByteArray& t) { replace(t, "\\[OLD\\]\\s*path = /srv/old", ""); }, "[OLD]"},
        {"a share the window does not show", [](QByteArray& t) { t += "[extra]\n\tpath = /srv/extra\n"; }, "[EXTRA]"},
        // only the texts tell these
        {"letter case testparm compares away", [](QByteArray& t) { replace(t, "force group = Users", "force group = users"); },
         "\u201cforce group\u201d of [PUB]"},
        {"the log level", [](QByteArray& t) { replace(t, "log level = 2", "log level = 3"); }, "\u201clog level\u201d of [global]"},
        {"a value equal to a default the machine computes", [](QByteArray& t) { replace(t, "\\s*netbios name = \\w+", ""); },
         "\u201cnetbios name\u201d of [global]"},
        {"a section Samba makes itself, written", [](QByteArray& t) { t += "[root]\n\tpath = /root\n\tread only = No\n"; },
         "[ROOT]"},
        {"an include line's variable dropped, which testparm fills with nothing",
         [](QByteArray& t) { replace(t, "empty%m.conf", "empty.conf"); }, "include lines of [global]"},
    };
    const SeamReset reset;
    const QString hostName = platform::runProgram("/bin/hostname", {}).output.trimmed().section(u'.', 0, 0);
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        SambaHostRoot host;
        const QString folder = configurationFolder(host);
        writeFile(folder + "/empty.conf", "");
        const QByteArray smbConf = QString::fromUtf8(kSmbConf).replace("%H", hostName).replace("%F", folder).toUtf8();
        host.writeSmbConf(smbConf);
        Window window;
        window.load();
        const auto base = std::find_if(window.shares.begin(), window.shares.end(),
                                       [](const auto& share) { return shareSection(*share) == "BASE"; });
        ASSERT_NE(base, window.shares.end());
        (*base)->setValue("BASE/browseable", "no"); // an edit elsewhere
        setTextToWriteSeam(fault.change);
        RecordingHost recorder;
        recorder.running = true;
        const SaveOutcome outcome = saveConfiguration(recorder, window.request(host));
        EXPECT_FALSE(outcome.saved);
        EXPECT_EQ(recorder.stops, 0);
        EXPECT_EQ(recorder.starts, 0);
        EXPECT_TRUE(recorder.commands.isEmpty());
        EXPECT_EQ(host.readSmbConf(), smbConf);
        ASSERT_EQ(recorder.messages.size(), 1);
        EXPECT_TRUE(recorder.messages[0].contains(QString::fromUtf8(fault.named))) << recorder.messages[0].toStdString();
    }
    // Without a fault the same save goes through.
    setTextToWriteSeam({});
    SambaHostRoot host;
    const QString folder = configurationFolder(host);
    writeFile(folder + "/empty.conf", "");
    host.writeSmbConf(QString::fromUtf8(kSmbConf).replace("%H", hostName).replace("%F", folder).toUtf8());
    RecordingHost recorder;
    EXPECT_TRUE(savedAsLoaded(host));
}

// Without the seam the same save goes through: the check refuses nothing that Samba reads alike, and
// an edit is no change nobody made.
TEST(UneditedValues, EditsAndSpellingsSambaReadsAlikePass)
{
    SambaHostRoot host;
    host.writeSmbConf("[global]\n\tworkgroup = wg\n\tserver signing = mandatory\n\tmax log size = 010\n"
                      "[pub]\n\tpath = /srv/pub/\n\twriteable = yes\n\tcreate mask = 644\n\tvalid users = a,b;c\n");
    Window window;
    window.load();
    window.shares[0]->setValue(shareSection(*window.shares[0]) + "/guest ok", "yes");
    RecordingHost recorder;
    EXPECT_TRUE(saveConfiguration(recorder, window.request(host)).saved) << recorder.messages.join('\n').toStdString();
}

// Samba derives values from others: the server role an edit sets brings the values that role forces
// (rpc servers, map archive, vfs objects). Those follow the edit as Samba reads the window.
TEST(UneditedValues, ValuesSambaDerivesFromAnEditFollowIt)
{
    SambaHostRoot host;
    host.writeSmbConf("[global]\n\tworkgroup = EXAMPLE\n\trealm = EXAMPLE.COM\n[pub]\n\tpath = /srv/pub\n");
    Window window;
    window.load();
    window.setServer("server role", "active directory domain controller");
    RecordingHost recorder;
    ASSERT_TRUE(saveConfiguration(recorder, window.request(host)).saved) << recorder.messages.join('\n').toStdString();
    EXPECT_EQ(testparmValue(host.smbConf(), "global", "server role"), "active directory domain controller");
}
