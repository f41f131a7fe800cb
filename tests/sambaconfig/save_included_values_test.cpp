// An edit of a value that an included file sets, whether or not smb.conf's own text sets it before the
// file: the save puts it where Samba reads it after the file and still in its section (between include
// lines where a later file opens a section of its own), or refuses before Samba is stopped where no
// such place exists.
#include "save_fixture.h"

using namespace sambaconfig;
using namespace save_fixture;

namespace {

struct Edit {
    const char* section; // "global" for the server list
    const char* parameter;
    const char* loaded;  // the value as Samba read it before
    const char* edited;
};

void applyEdit(Window& window, const Edit& edit)
{
    if (QString(edit.section) == "global") {
        window.setServer(edit.parameter, edit.edited);
        return;
    }
    for (const platform::DictionaryRef& share : window.shares) {
        if (shareSection(*share).compare(edit.section, Qt::CaseInsensitive) == 0)
            share->setValue(shareSection(*share) + '/' + edit.parameter, edit.edited);
    }
}

} // namespace

TEST(SaveIncludedValues, AnEditOfAValueAnIncludedFileSetsIsReadAfterTheFileOrRefused)
{
    const char* kGlobalsAndData =
        "[global]\n\tworkgroup = WG\n\tinclude = %1/globals.conf\n[data]\n\tpath = /srv/data\n\tinclude = %1/data.conf\n";
    const QMap<QString, QString> kGlobalsAndDataFiles {{"globals.conf", "server string = From Include\n"},
                                                       {"data.conf", "valid users = alice\n"}};
    // A share's included file that opens a share of its own: what follows the include line is [extra]'s.
    const char* kDataOpeningExtra = "[global]\n\tworkgroup = WG\n[data]\n\tpath = /srv/data\n\tinclude = %1/data.conf\n";
    const QMap<QString, QString> kDataOpeningExtraFiles {{"data.conf", "valid users = alice\n[extra]\n\tpath = /srv/extra\n"}};
    const struct {
        const char* name;
        const char* smbConf; // %1: the folder of the included files
        QMap<QString, QString> files;
        Edit edit;
        const char* refusal; // empty: saved
    } cases[] = {
        {"[global]'s server string from an included globals file",
         kGlobalsAndData, kGlobalsAndDataFiles,
         {"global", "server string", "From Include", "Edited"}, ""},
        {"a share's valid users from its included file",
         kGlobalsAndData, kGlobalsAndDataFiles,
         {"data", "valid users", "alice", "bob"}, ""},
        {"a value of a file named for each client",
         "[global]\n\tworkgroup = WG\n\tinclude = %1/site-%m.conf\n\tlog level = 1\n[data]\n\tpath = /srv/data\n",
         {{"site-.conf", "server string = Per Client\n"}}, {"global", "server string", "Per Client", "Edited"}, ""},
        {"between two include lines of a share",
         "[global]\n\tworkgroup = WG\n[data]\n\tinclude = %1/first.conf\n\tpath = /srv/data\n\tinclude = %1/second.conf\n",
         {{"first.conf", "comment = From First\n"}, {"second.conf", "guest ok = yes\n"}},
         {"data", "comment", "From First", "Edited"}, ""},
        // Not set by the file, so it stays before the include line and within its share.
        {"a value no file sets, beside a file that opens a share",
         kDataOpeningExtra, kDataOpeningExtraFiles,
         {"data", "comment", "", "Edited"}, ""},
        // After the include line it would fall into [extra].
        {"a value set by a file that opens a share",
         kDataOpeningExtra, kDataOpeningExtraFiles,
         {"data", "valid users", "alice", "bob"}, "\u201cvalid users\u201d of [DATA] has no place"},
        // After the second include line the edit would fall into the share it opens: it goes between.
        {"[global]'s server string between an include that sets it and one that opens a share",
         "[global]\n\tworkgroup = WG\n\tinclude = %1/a.conf\n\tinclude = %1/b.conf\n[local]\n\tpath = /srv/local\n",
         {{"a.conf", "server string = From A\n"}, {"b.conf", "[media]\n\tpath = /srv/media\n"}},
         {"global", "server string", "From A", "Edited"}, ""},
        {"a share's comment between an include that sets it and one that opens a share",
         "[global]\n\tworkgroup = WG\n[data]\n\tpath = /srv/data\n\tinclude = %1/first.conf\n\tinclude = %1/second.conf\n"
         "\tinclude = %1/third.conf\n",
         {{"first.conf", "comment = From First\n"}, {"second.conf", "guest ok = yes\n"},
          {"third.conf", "[extra]\n\tpath = /srv/extra\n\tcomment = Extra\n"}},
         {"data", "comment", "From First", "Edited"}, ""},
        // smb.conf sets the value before the include line and the file sets it again: the edit
        // replaces smb.conf's line after the include; unedited values stay as they are.
        {"[global]'s server string set by smb.conf and again by its included file",
         "[global]\n\tworkgroup = WG\n\tlog level = 1\n\tserver string = Own\n\tinclude = %1/globals.conf\n"
         "[data]\n\tpath = /srv/data\n",
         {{"globals.conf", "server string = From Include\nlog level = 2\n"}},
         {"global", "server string", "From Include", "Edited"}, ""},
        {"a share's value set by smb.conf and again by its included file",
         "[global]\n\tworkgroup = WG\n[data]\n\tpath = /srv/data\n\tvalid users = carol\n\tbrowseable = no\n"
         "\tinclude = %1/data.conf\n",
         {{"data.conf", "valid users = alice\nbrowseable = yes\n"}}, {"data", "valid users", "alice", "bob"}, ""},
        {"a value set by smb.conf and again by a file that opens a share",
         "[global]\n\tworkgroup = WG\n[data]\n\tpath = /srv/data\n\tvalid users = carol\n\tinclude = %1/data.conf\n",
         kDataOpeningExtraFiles, {"data", "valid users", "alice", "bob"}, "\u201cvalid users\u201d of [DATA] has no place"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SambaHostRoot host;
        const QString folder = configurationFolder(host);
        for (auto file = c.files.cbegin(); file != c.files.cend(); ++file)
            writeFile(folder + '/' + file.key(), file.value());
        const QByteArray original = QString(c.smbConf).arg(folder).toUtf8();
        host.writeSmbConf(original);
        QMap<QString, QString> expected = fullReading(host.smbConf());

        Window window;
        window.load();
        applyEdit(window, c.edit);
        RecordingHost recorder;
        const bool saved = saveConfiguration(recorder, window.request(host)).saved;

        if (*c.refusal) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(host.readSmbConf(), original);
            EXPECT_EQ(recorder.stops, 0); // known before Samba is stopped
            EXPECT_EQ(recorder.messages.size(), 1);
            EXPECT_TRUE(recorder.messages.value(0).contains(QString("includes other files, and ") + c.refusal))
                << recorder.messages.join('\n').toStdString();
            continue;
        }
        EXPECT_TRUE(saved) << recorder.messages.join('\n').toStdString();
        if (!saved)
            continue;
        // One setting of the edited parameter in smb.conf's text.
        EXPECT_EQ(QString::fromUtf8(host.readSmbConf()).count(QString("%1 = ").arg(c.edit.parameter)), 1)
            << host.readSmbConf().toStdString();
        // Samba reads the edit, and everything else as before.
        const QString header = '[' + QString(c.edit.section).toUpper() + ']';
        const QString line = QString("\t%1 = %2\n").arg(c.edit.parameter);
        QString& section = expected[header];
        if (*c.edit.loaded) {
            EXPECT_TRUE(section.contains(line.arg(c.edit.loaded))) << section.toStdString();
            section.replace(line.arg(c.edit.loaded), line.arg(c.edit.edited));
        } else {
            QStringList lines = section.split('\n', Qt::SkipEmptyParts);
            lines << line.arg(c.edit.edited).chopped(1);
            lines.sort();
            section = lines.join('\n') + '\n';
        }
        const QMap<QString, QString> after = fullReading(host.smbConf());
        EXPECT_EQ(after.keys(), expected.keys());
        for (const QString& name : expected.keys())
            EXPECT_EQ(after[name].toStdString(), expected[name].toStdString()) << host.readSmbConf().toStdString();
    }
}
