// What the table of accepted configurations does not show: edits of a copy and of its source, copies
// Samba would not read, and names that Unicode folds together and Samba tells apart, shown and saved
// as two.
#include "save_fixture.h"

#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <stdexcept>
#include <vector>

using namespace sambaconfig;
using namespace save_fixture;

namespace {

// child takes its path and read only value from zbase through its copy line, and states only its
// comment itself. Once zbase is gone from the window, that line has nothing left to point at.
const char kCopyingConfiguration[] =
    "[global]\n\tworkgroup = WG\n[zbase]\n\tpath = /srv/z\n\tread only = no\n[child]\n\tcopy = zbase\n\tcomment = child\n";

} // namespace

TEST(SaveCopiedShares, ACopyOfAShareDeletedOrRenamedIsRefusedNamingBoth)
{
    // Deleting and renaming have the same effect on child: either way no share called zbase is
    // left for its copy line.
    for (const bool renamed : {false, true}) {
        SCOPED_TRACE(renamed ? "renamed" : "deleted");
        SambaHostRoot host;
        host.writeSmbConf(kCopyingConfiguration);
        const QByteArray before = host.readSmbConf();
        Window window;
        window.load();
        // shareSection() gives the name with its ASCII letters upper-cased, so the [zbase] of the
        // file is looked up as "ZBASE".
        const auto base = std::find_if(window.shares.begin(), window.shares.end(),
                                       [](const auto& share) { return shareSection(*share) == "ZBASE"; });
        ASSERT_NE(base, window.shares.end());
        if (renamed)
            *base = renamedShare(**base, "abase");
        else
            window.shares.erase(base);

        RecordingHost recorder;
        // The recorder starts with running false. Setting it gives the save a running Samba to
        // stop, so that a count of 0 stops says something about the order of its steps.
        recorder.running = true;
        EXPECT_FALSE(saveConfiguration(recorder, window.request(host)).saved);
        EXPECT_EQ(host.readSmbConf(), before);
        EXPECT_EQ(recorder.stops, 0) << "refused before Samba is stopped";
        ASSERT_EQ(recorder.messages.size(), 1);
        const QString& message = recorder.messages.first();
        // The copying share appears under its section name, CHILD, and the source as the copy line
        // spells it, zbase.
        EXPECT_TRUE(message.contains(u"\u201cCHILD\u201d copies \u201czbase\u201d")) << message.toStdString();
    }
}

TEST(SaveNamesSambaTellsApart, SharesThatUnicodeFoldsTogetherStayTwoWithTheirOwnValues)
{
    SambaHostRoot host;
    // Unicode upper-casing turns the micro sign into the Greek capital mu and the long s into S,
    // which would merge these four sections into two. Upper-casing ASCII letters alone changes
    // only [s], to [S], and keeps all four apart.
    host.writeSmbConf("[global]\n\tworkgroup = WG\n[µ]\n\tpath = /srv/micro\n[Μ]\n\tpath = /srv/mu\n"
                      "[ſ]\n\tpath = /srv/long-s\n[s]\n\tpath = /srv/s\n");
    Window window;
    window.load();
    // Keyed by section name: if two shares came out under one name, the second insert would
    // overwrite the first and the map would be short of the four expected entries.
    QMap<QString, QString> paths;
    for (const auto& share : window.shares)
        paths.insert(shareSection(*share), share->text(shareSection(*share) + "/path"));
    const QMap<QString, QString> expected = {
        {QString::fromUtf8("µ"), "/srv/micro"}, {QString::fromUtf8("Μ"), "/srv/mu"}, {QString::fromUtf8("ſ"), "/srv/long-s"}, {"S", "/srv/s"}};
    EXPECT_EQ(paths, expected);

    const auto s = std::find_if(window.shares.begin(), window.shares.end(),
                                [](const auto& share) { return shareSection(*share) == "S"; });
    ASSERT_NE(s, window.shares.end());
    (*s)->setValue("S/comment", "edited");
    RecordingHost recorder;
    ASSERT_TRUE(saveConfiguration(recorder, window.request(host)).saved) << recorder.messages.join('\n').toStdString();
    // The lines of a section are compared in sorted order, so the new comment stands before path.
    // A section lost in the save would give an empty string here and fail its comparison.
    const QMap<QString, QString> saved = sections(normalForm(host.smbConf()));
    EXPECT_EQ(saved.value(QString::fromUtf8("[µ]")), "\tpath = /srv/micro\n");
    EXPECT_EQ(saved.value(QString::fromUtf8("[Μ]")), "\tpath = /srv/mu\n");
    EXPECT_EQ(saved.value(QString::fromUtf8("[ſ]")), "\tpath = /srv/long-s\n");
    EXPECT_EQ(saved.value("[S]"), "\tcomment = edited\n\tpath = /srv/s\n");
}

namespace {

// A configuration in which a share copies another.
struct CopyShape {
    // Serves as the trace text and as the key for copyShape(), which returns the first match, so
    // each name must be unique.
    const char* name;
    const char* smbConf;                                    // "%F" stands for smb.conf's folder
    std::vector<std::pair<const char*, const char*>> files; // included files, in smb.conf's folder
    const char* copy;                                       // the copying share
    const char* source;                                     // the share it copies
    bool loop;                                              // whether the source copies the copy in turn
};

// In the first shape the copy line says ÉTÉ while the section is été. Upper-casing ASCII letters
// alone gives ÉTÉ and éTé, which still differ, so finding the source takes a wider comparison than
// headerOf() makes. In the last shape [a] is opened twice, and its second part closes the loop
// with b.
const CopyShape kCopyShapes[] = {
    {"a copy naming its source in other letters' case",
     "[global]\n\tworkgroup = WG\n[\u00e9t\u00e9]\n\tpath = /srv/ete\n\tcomment = summer\n[c]\n\tcopy = \u00c9T\u00c9\n", {}, "c",
     "\u00e9t\u00e9", false},
    {"a share whose only line copies a share an included file defines",
     "[global]\n\tworkgroup = WG\n\tinclude = %F/shares.conf\n[alias]\n\tcopy = media\n",
     {{"shares.conf", "[media]\n\tpath = /srv/media\n\tcomment = Media\n\tread only = no\n"}}, "alias", "media", false},
    {"a loop through a section opened again",
     "[global]\n\tworkgroup = WG\n[a]\n\tpath = /srv/a\n\tcomment = a\n[b]\n\tcopy = a\n\tread only = no\n[a]\n\tcopy = b\n",
     {}, "b", "a", true},
};

const CopyShape& copyShape(const char* name)
{
    for (const CopyShape& shape : kCopyShapes) {
        if (QString::fromUtf8(shape.name) == QString::fromUtf8(name))
            return shape;
    }
    // A misspelled name in a test's table fails that test with the name as its text, instead of
    // running it on a wrong shape.
    throw std::invalid_argument(name);
}

// Writes the shape's smb.conf and files into the host root.
void writeShape(const SambaHostRoot& host, const CopyShape& shape)
{
    // configurationFolder() also creates the folder, so it has to run before writeFile(), which
    // cannot open a file in a folder that does not exist.
    const QString folder = configurationFolder(host);
    for (const auto& [file, text] : shape.files)
        writeFile(folder + u'/' + QString::fromUtf8(file), QString::fromUtf8(text));
    // The host root is known only at run time, so the include line gets its absolute path here,
    // before Samba reads the file.
    host.writeSmbConf(QString::fromUtf8(shape.smbConf).replace("%F", folder).toUtf8());
}

// The header a section has in `sections`: ASCII letters upper-cased.
QString headerOf(const QString& name)
{
    // QChar::toUpper() would also change é to É, hence the limit at 0x80: "été" becomes "[éTé]".
    QString header = "[";
    for (const QChar c : name)
        header += c.unicode() < 0x80 ? c.toUpper() : c;
    return header + u']';
}

// A section's lines in `sections` with the lines matching `pattern` replaced by `line` (none: removed).
QString withLineReplaced(const QString& section, const QString& pattern, const QString& line = {})
{
    QStringList lines = section.split(u'\n', Qt::SkipEmptyParts);
    // The pattern is searched for anywhere in a line, so callers anchor it with ^ and the leading
    // tab.
    lines.removeIf([&](const QString& l) { return QRegularExpression(pattern).match(l).hasMatch(); });
    if (!line.isEmpty())
        lines << line;
    // The new line was appended at the end. Sorting moves it to its place, for example a comment
    // line ahead of path.
    lines.sort();
    return lines.join(u'\n') + u'\n';
}

// Both names pass through headerOf(), so "c" finds the share "C", while other than ASCII letters
// must match exactly. The result is end() when there is no such share, and it points into
// window.shares, so use it before the list changes.
QList<platform::DictionaryRef>::iterator shareNamed(Window& window, const QString& name)
{
    return std::find_if(window.shares.begin(), window.shares.end(),
                        [&](const auto& share) { return headerOf(shareSection(*share)) == headerOf(name); });
}

} // namespace

// A copy's own share deleted, renamed or no longer copying, or its source edited: Samba reads every
// share as the window shows it, the copy's values that came from its source included.
TEST(SaveCopiedShares, EditsOfACopyAndOfItsSourceReadAsTheWindowShowsThem)
{
    enum Edit { DeleteCopy, RenameCopy, EmptyCopy, EditSource };
    for (const CopyShape& shape : kCopyShapes) {
        for (const Edit edit : {DeleteCopy, RenameCopy, EmptyCopy, EditSource}) {
            // A loop's copy is the other share's source: deleting or renaming it is refused (below).
            if (shape.loop && (edit == DeleteCopy || edit == RenameCopy))
                continue;
            SCOPED_TRACE(std::string(shape.name) + ", edit " + std::to_string(edit));
            SambaHostRoot host;
            writeShape(host, shape);
            // Read from the untouched file. Each edit below then makes the one change to this map
            // that the window shows, and everything else has to stay equal.
            QMap<QString, QString> expected = fullReading(host.smbConf());
            ASSERT_FALSE(expected.isEmpty()) << "testparm does not accept the shape";
            const QString copyHeader = headerOf(QString::fromUtf8(shape.copy));
            const QString sourceHeader = headerOf(QString::fromUtf8(shape.source));
            // Without this check, expected[...] below would quietly insert an empty section for a
            // missing header.
            ASSERT_TRUE(expected.contains(copyHeader) && expected.contains(sourceHeader));

            Window window;
            window.load();
            const auto copy = shareNamed(window, QString::fromUtf8(shape.copy));
            const auto source = shareNamed(window, QString::fromUtf8(shape.source));
            ASSERT_NE(copy, window.shares.end());
            ASSERT_NE(source, window.shares.end());
            switch (edit) {
            case DeleteCopy:
                window.shares.erase(copy);
                expected.remove(copyHeader);
                break;
            case RenameCopy:
                *copy = renamedShare(**copy, "renamed");
                // The values move unchanged to the new header, those that came from the source
                // included.
                expected.insert("[RENAMED]", expected.take(copyHeader));
                break;
            case EmptyCopy:
                (*copy)->setValue(shareSection(**copy) + "/copy", "");
                // Only the copy line goes. Values that came through it stay expected: alias keeps
                // path = /srv/media although it no longer copies media.
                expected[copyHeader] = withLineReplaced(expected[copyHeader], "^\tcopy = ");
                break;
            case EditSource:
                (*source)->setValue(shareSection(**source) + "/comment", "edited");
                // The copy's entry is deliberately left alone. When the comment of été changes
                // from summer to edited, c must still read summer, so the new value may not reach
                // it through the copy line.
                expected[sourceHeader] = withLineReplaced(expected[sourceHeader], "^\tcomment = ", "\tcomment = edited");
                break;
            }
            RecordingHost recorder;
            ASSERT_TRUE(saveConfiguration(recorder, window.request(host)).saved) << recorder.messages.join('\n').toStdString();
            // The whole maps are compared, so a change to [global] or to a share that was not
            // edited fails as well.
            EXPECT_EQ(fullReading(host.smbConf()), expected) << host.readSmbConf().toStdString();
        }
    }
}

// A copy Samba would not read is refused before Samba is stopped, naming both shares; smb.conf stays
// byte for byte.
TEST(SaveCopiedShares, ACopyThatCannotBeKeptIsRefusedBeforeTheStopNamingBothShares)
{
    const struct {
        const char* name;
        const char* shape;
        // Runs on the loaded window and changes only its shares; smb.conf could change only
        // through the save that follows.
        std::function<void(Window&)> edit;
        // Compared with case, so the spelling of both names counts: the share copying itself is
        // expected as “C” and its source as “c”.
        const char* why; // in the message
    } cases[] = {
        {"a share copying itself", "a copy naming its source in other letters' case",
         [](Window& window) { (*shareNamed(window, "c"))->setValue("C/copy", "c"); }, "\u201cC\u201d copies \u201cc\u201d"},
        {"a loop typed in the window", "a copy naming its source in other letters' case",
         [](Window& window) { (*shareNamed(window, "\u00e9t\u00e9"))->setValue("\u00e9T\u00e9/copy", "c"); },
         "\u201c\u00e9T\u00e9\u201d copies \u201cC\u201d"},
        {"a source deleted, named in other letters' case", "a copy naming its source in other letters' case",
         [](Window& window) { window.shares.erase(shareNamed(window, "\u00e9t\u00e9")); },
         "\u201cC\u201d copies \u201c\u00c9T\u00c9\u201d"},
        {"a loop's share deleted", "a loop through a section opened again",
         [](Window& window) { window.shares.erase(shareNamed(window, "b")); }, "\u201cA\u201d copies \u201cb\u201d"},
        {"a loop's share renamed", "a loop through a section opened again",
         [](Window& window) {
             // Renaming a to z leaves b with copy = a and no share of that name, although the
             // share itself is still in the window.
             const auto a = shareNamed(window, "a");
             *a = renamedShare(**a, "z");
         },
         "\u201cB\u201d copies \u201ca\u201d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SambaHostRoot host;
        writeShape(host, copyShape(c.shape));
        const QByteArray before = host.readSmbConf();
        Window window;
        window.load();
        c.edit(window);

        RecordingHost recorder;
        recorder.running = true;
        EXPECT_FALSE(saveConfiguration(recorder, window.request(host)).saved);
        EXPECT_EQ(host.readSmbConf(), before);
        EXPECT_EQ(recorder.stops, 0) << "refused before Samba is stopped";
        // No privileged command ran at all, so smb.conf is the same because it was never written,
        // not because it was put back.
        EXPECT_TRUE(recorder.commands.isEmpty());
        // Stops the test before messages[0] is read from an empty list, and holds the refusal to a
        // single message.
        ASSERT_EQ(recorder.messages.size(), 1);
        EXPECT_TRUE(recorder.messages[0].contains(QString::fromUtf8(c.why))) << recorder.messages[0].toStdString();
    }
}
