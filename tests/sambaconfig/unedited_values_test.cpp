// The save's last check: a text that would make Samba read a value nobody edited otherwise is refused
// before Samba is stopped, naming what it would change, and smb.conf stays as it was. A seam changes
// the text the save is about to write, as a fault of the save's own would.
#include "save_fixture.h"

#include <QRegularExpression>

#include <functional>

using namespace sambaconfig;
using namespace save_fixture;

namespace {

const QByteArray kSmbConf = "[global]\n\tworkgroup = WG\n\tforce group = users\n"
                            "[pub]\n\tpath = /srv/pub\n\tguest ok = yes\n\tforce group = Users\n"
                            "[old]\n\tpath = /srv/old\n";

struct Fault {
    const char* name;
    std::function<void(QByteArray&)> change;
    const char* named; // what the refusal names
};

void replace(QByteArray& text, const char* pattern, const char* with)
{
    text = QString::fromUtf8(text).replace(QRegularExpression(QString::fromUtf8(pattern)), QString::fromUtf8(with)).toUtf8();
}

struct SeamReset {
    ~SeamReset() { setTextToWriteSeam({}); }
};

} // namespace

TEST(UneditedValues, ASaveThatWouldChangeOneIsRefusedBeforeTheStopNamingIt)
{
    const std::vector<Fault> faults = {
        {"a line dropped", [](QByteArray& t) { replace(t, "\\s*guest ok = Yes", ""); }, "\u201cguest ok\u201d of [PUB]"},
        {"letter case compared away", [](QByteArray& t) { replace(t, "force group = Users", "force group = users"); },
         "\u201cforce group\u201d of [PUB]"},
        {"a [global] value left to its default", [](QByteArray& t) { replace(t, "\\s*workgroup = WG", ""); },
         "\u201cworkgroup\u201d of [global]"},
        {"a share dropped", [](QByteArray& t) { replace(t, "\\[OLD\\]\\s*path = /srv/old", ""); }, "[OLD]"},
        {"a share the window does not show", [](QByteArray& t) { t += "[extra]\n\tpath = /srv/extra\n"; }, "[EXTRA]"},
    };
    const SeamReset reset;
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        SambaHostRoot host;
        host.writeSmbConf(kSmbConf);
        Window window;
        window.load();
        window.shares[0]->setValue(shareSection(*window.shares[0]) + "/comment", "edited"); // an edit elsewhere
        setTextToWriteSeam(fault.change);
        RecordingHost recorder;
        recorder.running = true;
        const SaveOutcome outcome = saveConfiguration(recorder, window.request(host));
        EXPECT_FALSE(outcome.saved);
        EXPECT_EQ(recorder.stops, 0);
        EXPECT_EQ(recorder.starts, 0);
        EXPECT_TRUE(recorder.commands.isEmpty());
        EXPECT_EQ(host.readSmbConf(), kSmbConf);
        ASSERT_EQ(recorder.messages.size(), 1);
        EXPECT_TRUE(recorder.messages[0].contains(QString::fromUtf8(fault.named))) << recorder.messages[0].toStdString();
    }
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
