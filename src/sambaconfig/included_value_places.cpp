#include "sambaconfig/included_value_places.h"

#include "platform/localized.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "sambaconfig/config_reader.h"
#include "sambaconfig/save_model.h"
#include "sambaconfig/testparm_output.h"
#include "stores/ini_file.h"
#include "stores/section_key.h"
#include "stores/store_errors.h"
#include "toolbox/private_temporary_file.h"

#include <QMap>

#include <algorithm>
#include <vector>

namespace sambaconfig {

namespace text = platform::text;

namespace {

// One value to place: its parameter as the readings key it, and its identity as the include lines do.
struct Edit {
    QString identity;
    QString parameter;
    bool boolean = false;
};

// The value Samba reads of a parameter of a section in a reading: the share's own, else [global]'s,
// which it inherits.
QString valueIn(const platform::Dictionary& reading, const QString& section, const QString& parameter)
{
    return readingValue(reading, section, parameter).value_or(QString());
}

// Whether the window shows a value otherwise than it was loaded; yes/no values compare as such. The
// model leaves out a [global] value that is Samba's default and nobody edited: it reads as loaded.
bool editedInWindow(const platform::Dictionary& shown, const platform::Dictionary& loadedFull, const QString& section,
                    const QString& parameter, bool boolean)
{
    const bool inModel = shown.hasKey(section + u'/' + parameter) || shown.hasKey(QStringLiteral("GLOBAL/") + parameter);
    const QString now = valueIn(inModel ? shown : loadedFull, inModel ? section : QStringLiteral("GLOBAL"), parameter);
    const QString loaded = valueIn(loadedFull, section, parameter);
    return !readAlike(boolean, now, loaded);
}

// The values to place, by section key: those an included file sets in their section (Samba read them
// otherwise with the include lines than without) that smb.conf's text does not set, or that were
// edited; an unedited value smb.conf sets keeps its place.
QMap<QString, QList<Edit>> editsToPlace(const IncludeLines& includes, const IncludedValueEdits& e)
{
    QMap<QString, QList<Edit>> edits;
    for (const platform::Dictionary::Entry& entry : e.written->entries()) {
        const QString section = stores::sectionName(stores::sectionOfKey(entry.key));
        const auto sets = e.own->parameters.constFind(section);
        // A section smb.conf's text does not hold under this name (a renamed share) keeps its places.
        if (!includes.contains(section) || sets == e.own->parameters.cend())
            continue;
        const QStringView parameterPart = stores::parameterOfKey(entry.key);
        const QString identity = parameterIdentity(parameterPart);
        if (identity == QLatin1String("include"))
            continue;
        const QString parameter = text::lower(stores::trimmedSambaBlanks(parameterPart).toString());
        if (valueIn(*e.loadedFull, section, parameter) == valueIn(*e.ownReading, section, parameter))
            continue;
        const bool boolean = e.booleans.contains(parameter.toCaseFolded());
        if (sets->contains(identity) && !editedInWindow(*e.shown, *e.loadedFull, section, parameter, boolean))
            continue;
        edits[section].append({identity, parameter, boolean});
    }
    return edits;
}

// A parametric option of no meaning to Samba, written beside a section's edits in the texts testparm
// reads: the section it is read in is the section the edits fall into.
QString markerOf(qsizetype section)
{
    return QStringLiteral("velmoprobe:place%1").arg(section);
}

QString noPlace(const QString& section, const QString& parameter)
{
    return includesNotKept(QStringLiteral("\u201c%1\u201d of [%2] has no place there that Samba reads after every "
                                          "included file that sets it and before a file that opens a section of its own")
                               .arg(stores::parameterName(parameter), section));
}

} // namespace

QString includesNotKept(const QString& detail)
{
    return platform::localizedText(QStringLiteral("sambaconfig.IncludesNotKept"),
                                   QStringLiteral("smb.conf includes other files, and %1, so smb.conf was left as it was."))
        .arg(detail);
}

QList<std::shared_ptr<stores::classINI_FILE>> readingsOf(const QString& testParmPath, const QList<QByteArray>& texts,
                                                         const QString& refusal, QString& why)
{
    std::vector<std::unique_ptr<toolbox::PrivateTemporaryFile>> files;
    QStringList commands;
    for (const QByteArray& bytes : texts) {
        auto file = std::make_unique<toolbox::PrivateTemporaryFile>(kConfigFilePurpose, QStringLiteral("smb.conf"));
        if (!file->isValid() || !file->write(bytes)) {
            why = QStringLiteral("No temporary file could be made.");
            return {};
        }
        commands << QStringLiteral("exec ") + platform::shellQuote(testParmPath) + QStringLiteral(" -sv ")
                + platform::shellQuote(file->path()) + QStringLiteral(" 2>/dev/null");
        files.push_back(std::move(file));
    }
    const QList<platform::ShellResult> results = runTogether(commands);
    QList<std::shared_ptr<stores::classINI_FILE>> readings;
    for (qsizetype i = 0; i < results.size(); ++i) {
        const platform::ShellResult& result = results[i];
        if (result.stoppedBy != platform::ShellStop::None) {
            why = stoppedReadingText(result.stoppedBy);
            return {};
        }
        if (result.exitCode != 0 || !hasGlobalSection(result.output)) {
            why = refusal;
            return {};
        }
        readings << stores::classINI_FILE::ofText(files[std::size_t(i)]->path(), fromFirstGlobalView(result.output),
                                                  kPlaceholderCompletion);
    }
    return readings;
}

QString placeEditsOfIncludedValues(IncludeLines& includes, const IncludedValueEdits& e)
{
    if (!e.loadedFull)
        return {};
    const QMap<QString, QList<Edit>> edits = editsToPlace(includes, e);
    if (edits.isEmpty())
        return {};

    // The text to be written with every section's edits and its marker after `place` of its include
    // lines (or after its last), one text a place; first the text without include lines, where Samba
    // reads each edit as written.
    const QStringList sections = edits.keys();
    qsizetype places = 0;
    platform::Dictionary markers;
    for (qsizetype s = 0; s < sections.size(); ++s) {
        places = std::max(places, includes.value(sections[s]).values.size() + 1);
        markers.setValue(sections[s] + u'/' + markerOf(s), QStringLiteral("1"));
    }
    const QString marked = withValuesKept(withCopyLinesFirst(e.writtenText, e.copies), markers);
    QList<QByteArray> texts {text::toBytes(e.writtenText).value_or(QByteArray())};
    for (qsizetype place = 0; place < places; ++place) {
        IncludeLines placed = includes;
        for (qsizetype s = 0; s < sections.size(); ++s) {
            SectionIncludes& lines = placed[sections[s]];
            const int at = int(std::min(place, lines.values.size()));
            lines.placeOf.insert(parameterIdentity(markerOf(s)), at);
            for (const Edit& edit : edits[sections[s]])
                lines.placeOf.insert(edit.identity, at);
        }
        // Every character of these texts was read from bytes, or was checked when the model was made.
        texts << text::toBytes(withIncludesPlaced(marked, placed)).value_or(QByteArray());
    }
    QString why;
    const QList<std::shared_ptr<stores::classINI_FILE>> readings = readingsOf(
        e.testParmPath, texts, includesNotKept(QStringLiteral("Samba does not read smb.conf with them once saved")), why);
    if (readings.isEmpty())
        return why;

    // Each edit goes to the first place where Samba reads it as written, within its section.
    const platform::Dictionary& written = *readings[0]->INI_Data;
    for (qsizetype s = 0; s < sections.size(); ++s) {
        const QString& section = sections[s];
        SectionIncludes& lines = includes[section];
        for (const Edit& edit : edits[section]) {
            const QString wanted = valueIn(written, section, edit.parameter);
            int found = -1;
            for (qsizetype place = 0; place <= lines.values.size() && found < 0; ++place) {
                const platform::Dictionary& reading = *readings[place + 1]->INI_Data;
                if (reading.hasKey(section + u'/' + markerOf(s))
                    && readAlike(edit.boolean, valueIn(reading, section, edit.parameter), wanted))
                    found = int(place);
            }
            if (found < 0)
                return noPlace(section, edit.parameter);
            lines.placeOf.insert(edit.identity, found);
        }
    }
    return {};
}

} // namespace sambaconfig
