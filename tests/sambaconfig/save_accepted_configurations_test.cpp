// Every configuration that Samba accepts can be saved: unchanged, Samba reads it as before; with one
// share's comment edited, Samba reads that comment anew and everything else as before. Each case is
// a shape found in real smb.conf files.
#include "save_fixture.h"

#include <QRegularExpression>

#include <vector>

using namespace sambaconfig;
using namespace save_fixture;

namespace {

struct AcceptedCase {
    const char* name;
    const char* smbConf;                                    // "%F" stands for smb.conf's folder
    std::vector<std::pair<const char*, const char*>> files; // included files, named in smb.conf's folder
    const char* editedShare;                                // the share whose comment the edit changes
};

const std::vector<AcceptedCase>& acceptedCases()
{
    static const std::vector<AcceptedCase> cases = {
        {"a synonym in a share", "[global]\n\tworkgroup = WG\n[pub]\n\tpath = /srv/pub\n\twriteable = yes\n", {}, "pub"},
        // include lines and synonyms
        // names, copies and values Samba keeps
    };
    return cases;
}

// The share's section in a full reading, its comment line left out.
QMap<QString, QString> withoutComment(QMap<QString, QString> reading, const QString& header)
{
    static const QRegularExpression comment("\tcomment = [^\n]*\n");
    reading[header].remove(comment);
    return reading;
}

} // namespace

TEST(SaveAcceptedConfigurations, UnchangedAndWithOneEditSambaReadsWhatItReadBefore)
{
    for (const AcceptedCase& c : acceptedCases()) {
        SCOPED_TRACE(c.name);
        SambaHostRoot host;
        const QString folder = configurationFolder(host);
        for (const auto& [file, text] : c.files)
            writeFile(folder + u'/' + QString::fromUtf8(file), QString::fromUtf8(text));
        host.writeSmbConf(QString::fromUtf8(c.smbConf).replace("%F", folder).toUtf8());
        const QMap<QString, QString> before = fullReading(host.smbConf());
        ASSERT_FALSE(before.isEmpty()) << "testparm does not accept the case";

        ASSERT_TRUE(savedAsLoaded(host));
        EXPECT_EQ(fullReading(host.smbConf()), before) << host.readSmbConf().toStdString();

        Window window;
        window.load();
        const auto edited = std::find_if(window.shares.begin(), window.shares.end(), [&](const auto& share) {
            return shareSection(*share).compare(QString::fromUtf8(c.editedShare), Qt::CaseInsensitive) == 0;
        });
        ASSERT_NE(edited, window.shares.end());
        const QString section = shareSection(**edited);
        (*edited)->setValue(section + "/comment", "edited");
        RecordingHost recorder;
        ASSERT_TRUE(saveConfiguration(recorder, window.request(host)).saved) << recorder.messages.join('\n').toStdString();
        const QMap<QString, QString> after = fullReading(host.smbConf());
        const QString header = '[' + section.toUpper() + ']';
        EXPECT_TRUE(after[header].contains("\tcomment = edited\n")) << after[header].toStdString();
        EXPECT_EQ(withoutComment(after, header), withoutComment(before, header)) << host.readSmbConf().toStdString();
    }
}
