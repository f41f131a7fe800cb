#include "sambaconfig/config_writer.h"

#include "platform/host_root.h"
#include "platform/shell.h"
#include "platform/system_log.h"
#include "platform/localized.h"
#include "platform/text.h"
#include "platform/ticks.h"
#include "sambaconfig/command_line_parameters.h"
#include "sambaconfig/config_reader.h"
#include "sambaconfig/copied_shares.h"
#include "sambaconfig/include_lines.h"
#include "sambaconfig/hidden_values.h"
#include "sambaconfig/included_value_places.h"
#include "sambaconfig/parameter_rows.h"
#include "sambaconfig/parameter_values.h"
#include "sambaconfig/samba_defaults.h"
#include "toolbox/command_word.h"
#include "toolbox/private_temporary_file.h"
#include "sambaconfig/share_dictionary.h"
#include "sambaconfig/testparm_output.h"
#include "sambaconfig/unedited_values.h"
#include "stores/copied_sections.h"
#include "stores/ini_file.h"
#include "stores/section_key.h"
#include "stores/store_errors.h"
#include "toolbox/translation_strings.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace sambaconfig {

using toolbox::PrivateTemporaryFile;

namespace text = platform::text;
using platform::shellQuote;

namespace {

std::function<void(QByteArray&)>& textToWriteSeam()
{
    static std::function<void(QByteArray&)> change;
    return change;
}

QString savingFailed(const QString& why)
{
    const QString message = translationStrings::ThereWasAnErrorSavingYourConfigurationFile();
    return why.isEmpty() ? message : message + u'\r' + why;
}

QString refusedByTestparm(const QString& complaint)
{
    QString why = platform::localizedText(QStringLiteral("sambaconfig.TestparmRefusedTheConfiguration"),
                                          QStringLiteral("Samba's testparm did not accept the new configuration, "
                                                         "so smb.conf was left as it was."));
    if (!complaint.isEmpty())
        why += u'\r' + complaint;
    return why;
}

QString noSambaDefaults()
{
    return platform::localizedText(QStringLiteral("sambaconfig.NoSambaDefaults"),
                                   QStringLiteral("Samba's testparm did not give its default values (testparm -sv "
                                                  "/dev/null), without which the save cannot tell which values smb.conf "
                                                  "sets, so smb.conf was left as it was."));
}

QByteArray readBytes(const QString& path, bool* ok = nullptr)
{
    QFile f(path);
    const bool opened = f.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    return opened ? f.readAll() : QByteArray();
}

// The text the window's configuration was read from: smb.conf's, or the default text after a reset
// (what the window shows came from it, not from the smb.conf it replaces); none where there is no
// smb.conf yet. False with why when smb.conf cannot be read: neither what it sets nor where its include
// lines stand can then be told, and the save cannot check that it keeps them.
bool oldTextOf(const SaveRequest& request, std::optional<QByteArray>& text, QString& why)
{
    if (request.defaultText) {
        text = request.defaultText->toUtf8();
        return true;
    }
    if (!QFileInfo::exists(request.configFile))
        return true;
    bool readable = false;
    text = readBytes(request.configFile, &readable);
    if (!readable)
        why = QStringLiteral("%1 cannot be read, so the save cannot tell what it sets.").arg(request.configFile);
    return readable;
}

// What smb.conf's own text sets, and its include lines, where it includes other files.
void ownConfiguration(const SaveRequest& request, const ParameterNames& names, const std::optional<QByteArray>& text,
                      OwnConfiguration& own, QString& ownText)
{
    if (!text || !mentionsInclude(*text))
        return;
    ownText = text::fromBytes(*text);
    own = ownConfigurationOf(ownText, names.synonymOf,
                             request.sources.loadedEffective ? PrintedSections(*request.sources.loadedEffective)
                                                             : PrintedSections());
}

// The bytes of a text the save writes: every byte read from smb.conf or testparm as it was read
// (text::toBytes), never a replacement character. False with why when a character has no bytes.
bool bytesOf(const QString& configuration, QByteArray& bytes, QString& why)
{
    std::optional<QByteArray> encoded = text::toBytes(configuration);
    if (!encoded) {
        why = QStringLiteral("The configuration holds a character that has no bytes to write.");
        return false;
    }
    bytes = std::move(*encoded);
    return true;
}

// What Samba reads of smb.conf itself, its include lines left out (testparm -sv, bounded as a
// reading is); null with why when testparm does not read it.
std::shared_ptr<stores::classINI_FILE> ownReadingOf(const SaveRequest& request, const QString& ownText, QString& why)
{
    QByteArray bytes;
    if (!bytesOf(withoutIncludeLines(ownText), bytes, why))
        return nullptr;
    const QList<std::shared_ptr<stores::classINI_FILE>> readings = readingsOf(
        request.testParmPath, {bytes}, includesNotKept(QStringLiteral("Samba does not read smb.conf without them")), why);
    if (readings.isEmpty())
        return nullptr;
    // The text has no include lines left to follow. What testparm cannot say of it is the text's, as
    // at a reading.
    const ParameterNames names = ParameterNames::of(request.sources.catalogue);
    const SambaTextReading text(QByteArrayView(bytes), names, {}, false);
    platform::Dictionary& reading = *readings.first()->INI_Data;
    takeCommandLineValues(nullptr, &reading, commandLineValuesOf(text));
    takeWhatTheNormalFormHides(reading, nullptr, text, names, sectionNamesOf(reading));
    return readings.first();
}

QString testparmCheck(const SaveRequest& request, const QString& file)
{
    return shellQuote(request.testParmPath) + QStringLiteral(" -s ") + shellQuote(file);
}

// "exec": the shell becomes testparm instead of waiting for it.
QString testparmRun(const SaveRequest& request, const QString& file)
{
    return QStringLiteral("exec ") + testparmCheck(request, file) + QStringLiteral(" 2>/dev/null");
}

// testparm's check of T's first form, started before the model is made: testparm's own start-up,
// about two fifths of its run before it opens the configuration, then overlaps the making, and it
// reads the first form from its standard input once written (finish), the same bytes as T. Dropped
// unfinished, it is killed unread.
std::unique_ptr<platform::ProgramAwaitingInput> startFirstCheck(const SaveRequest& request)
{
    return std::make_unique<platform::ProgramAwaitingInput>(
        request.testParmPath, QStringList {QStringLiteral("-s"), QStringLiteral("/dev/stdin")}, testparmLimits());
}

// testparm's normal form of T, given testparm's run on it; false with why when it refuses it.
bool normalFormFrom(const SaveRequest& request, const QString& file, const platform::ShellResult& result,
                    QString& normal, QString& why)
{
    if (result.stoppedBy != platform::ShellStop::None) {
        why = stoppedReadingText(result.stoppedBy);
        return false;
    }
    if (result.exitCode != 0 || !hasGlobalSection(result.output)) {
        why = refusedByTestparm(complaintLines(
            platform::runShell(testparmCheck(request, file) + QStringLiteral(" 2>&1 >/dev/null"), testparmLimits()).output));
        return false;
    }
    normal = result.output;
    return true;
}

// testparm's normal form of T; false with why when it refuses it.
bool normalFormOf(const SaveRequest& request, const QString& file, QString& normal, QString& why)
{
    // Bounded as a reading is: an included file may never end.
    return normalFormFrom(request, file, platform::runShell(testparmRun(request, file), testparmLimits()), normal, why);
}

// The new configuration as first written into T: the model as text (what the window shows, include
// lines aside), and smb.conf's include lines to put back. Where smb.conf includes files, what reaches
// smb.conf is made of `own`: the model less what only the included files set (save_model.h).
struct FirstForm {
    IncludeLines includes;
    QByteArray raw;
    QByteArray own;
    platform::DictionaryRef ownValues; // own's entries
    QList<platform::Dictionary::Entry> ownCopies; // copies of included shares, left out of own
    platform::DictionaryRef written; // the model's entries: what the window shows, include lines aside
    bool copies = false;             // whether a section copies another
};

bool writeToT(PrivateTemporaryFile& temporary, const QByteArray& bytes, QString& why)
{
    if (temporary.write(bytes))
        return true;
    why = QStringLiteral("Cannot write ") + temporary.path();
    return false;
}

// The model's text without its include entries: testparm's echoes of include lines, which the save
// writes as smb.conf's own lines instead.
QByteArray textWithoutIncludeEntries(stores::classINI_FILE& model, const ShownIncludes& shown)
{
    for (const QString& key : shown.keys)
        model.INI_Data->remove(key);
    return model.savedText();
}

// The "copy" entries of the model that name a share smb.conf's own text does not define: only an
// included file does, and Samba reads smb.conf's text alone only without those lines.
QList<platform::Dictionary::Entry> copiesOfIncludedShares(const platform::Dictionary& model, const OwnConfiguration& own)
{
    QList<platform::Dictionary::Entry> copies;
    QMultiHash<QString, QString> ownSections; // made when the model copies a share: most copy none
    for (const platform::Dictionary::Entry& entry : model.entries()) {
        if (!stores::isCopyParameter(stores::parameterOfKey(entry.key)))
            continue;
        if (ownSections.isEmpty()) {
            for (auto section = own.parameters.cbegin(); section != own.parameters.cend(); ++section)
                ownSections.insert(stores::mergedName(section.key()), section.key());
        }
        if (stores::copiedSection(entry.value.toString(), ownSections).isEmpty())
            copies.append(entry);
    }
    return copies;
}

QSet<QString> sectionsOf(const QList<platform::Dictionary::Entry>& entries)
{
    QSet<QString> sections;
    for (const platform::Dictionary::Entry& entry : entries)
        sections.insert(stores::sectionName(stores::sectionOfKey(entry.key)));
    return sections;
}

// The text of what smb.conf itself is to set, for testparm to read alone: without include entries
// and without the copies of included shares (withCopyLinesFirst puts them back).
QByteArray ownTextToRead(stores::classINI_FILE& ownModel, const QList<platform::Dictionary::Entry>& copies)
{
    const QSet<QString> copying = sectionsOf(copies);
    QStringList leftOut;
    for (const platform::Dictionary::Entry& entry : ownModel.INI_Data->entries()) {
        if (copying.contains(stores::sectionName(stores::sectionOfKey(entry.key)))
            && stores::isCopyParameter(stores::parameterOfKey(entry.key)))
            leftOut.append(entry.key);
    }
    for (const QString& key : leftOut)
        ownModel.INI_Data->remove(key);
    return textWithoutIncludeEntries(ownModel, includeEntriesOf(*ownModel.INI_Data));
}

// Writes the model into T as text, without include lines; with include lines to keep, also the text
// of what smb.conf itself is to set.
bool writeFirstForm(const SaveRequest& request, const OwnConfiguration& own, const QString& ownText,
                    stores::classINI_FILE& model, PrivateTemporaryFile& temporary, FirstForm& first, QString& why)
{
    try {
        const ShownIncludes shown = includeEntriesOf(*model.INI_Data);
        first.includes = includeLinesToSave(own.includes, shown, request.sources.loadedEffective);
        first.raw = textWithoutIncludeEntries(model, shown);
        first.written = model.INI_Data;
        first.copies = hasCopies(*model.INI_Data);
        if (!first.includes.isEmpty()) {
            const QList<platform::Dictionary::Entry> copies = copiesOfIncludedShares(*model.INI_Data, own);
            const std::shared_ptr<stores::classINI_FILE> reading = ownReadingOf(request, ownText, why);
            if (!reading)
                return false;
            stores::classINI_FILE ownModel(temporary.path(), false);
            SaveSources sources = request.sources;
            sources.own = &own.parameters;
            sources.ownReading = reading->INI_Data.get();
            fillSaveModel(ownModel, sources);
            first.own = ownTextToRead(ownModel, copies);
            first.ownCopies = copies;
            first.ownValues = ownModel.INI_Data;
            IncludedValueEdits edits;
            edits.own = &own;
            edits.written = first.ownValues.get();
            edits.writtenText = text::fromBytes(first.own);
            edits.copies = copies;
            edits.shown = model.INI_Data.get();
            edits.loadedFull = request.sources.loadedFull;
            edits.ownReading = reading->INI_Data.get();
            edits.booleans = booleanParameters(request.sources.catalogue);
            edits.testParmPath = request.testParmPath;
            why = placeEditsOfIncludedValues(first.includes, edits);
            if (!why.isEmpty())
                return false;
        }
    } catch (const stores::StoreError& e) {
        why = e.message();
        return false;
    }
    return writeToT(temporary, first.raw, why);
}

// testparm's run on T's first form.
struct FirstCheck {
    bool accepted = false;
    QString normal; // its normal form
    QString why;
};

// Puts the configuration in T into Samba's normal form, given testparm's run on its first form; the
// normalised bytes, or an error text. What the normal form hides of what the window shows is put back
// (hidden_values.h).
//
// Where smb.conf includes other files, what reaches smb.conf is testparm's normal form of what smb.conf
// itself sets (FirstForm::own), with each value of its own that the normal form left out or changed put
// back (an included file may give the section another), and smb.conf's own include lines put back in
// their places (testparm prints them elsewhere, variables replaced). That is taken only when Samba,
// reading it with the files it includes, reads every value as the window shows it: no included file
// overrides an edit, no value falls into a section an included file opens, nothing the included files
// gave is lost (the last check, unedited_values.h). Otherwise the user is told and nothing is written.
bool normaliseConfiguration(const SaveRequest& request, const FirstForm& first, const FirstCheck& check,
                            const ParameterNames& names, const DefaultValues& defaults,
                            PrivateTemporaryFile& temporary, QByteArray& normalised, QString& why)
{
    if (!check.accepted) {
        why = check.why;
        return false;
    }
    const auto withHiddenKept = [&](const QString& normal, const platform::Dictionary& written, HiddenFrom from) {
        const platform::DictionaryRef hidden = valuesTheNormalFormHides(normal, written, names, &defaults, from);
        return hidden ? withValuesKept(normal, *hidden) : normal;
    };
    if (first.includes.isEmpty()) {
        // Weighed in the order Samba is to read the copies in.
        const QString made = withoutSectionsSambaMakes(check.normal, sectionNamesOf(*first.written));
        const QString normal = first.copies ? inCopyReadingOrder(made) : made;
        return bytesOf(withHiddenKept(normal, *first.written, HiddenFrom::WhatItReads), normalised, why)
            && writeToT(temporary, normalised, why);
    }
    QString own;
    if (!writeToT(temporary, first.own, why) || !normalFormOf(request, temporary.path(), own, why))
        return false;
    own = withoutSectionsSambaMakes(own, sectionNamesOf(*first.ownValues));
    const auto ownReading = stores::classINI_FILE::ofText(temporary.path(), own, kPlaceholderCompletion);
    own = withCopyLinesFirst(withoutImpliedUnavailability(own, *ownReading->INI_Data, *first.ownValues), first.ownCopies);
    own = withIncludesPlaced(withHiddenKept(own, *first.ownValues, HiddenFrom::ItsOwnLines), first.includes);
    // Whether the included files leave every value as the window shows it is the last check's to say.
    return bytesOf(first.copies ? inCopyReadingOrder(own) : own, normalised, why) && writeToT(temporary, normalised, why);
}

// Copies smb.conf beside T; false when it exists and cannot be copied.
bool makeBackup(const QString& configFile, const QString& temporaryFile, QString& backupFile)
{
    if (!QFileInfo::exists(configFile))
        return true;
    // In T's folder, named after T, so that the folder keeps it once T is gone.
    backupFile = temporaryFile + QStringLiteral(".orig.") + QString::number(platform::ticks());
    if (QFileInfo::exists(backupFile))
        QFile::remove(backupFile);
    // The old smb.conf may hold passwords' paths and share paths: the copy is its owner's alone.
    QFile source(configFile);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return false;
    const QByteArray name = QFile::encodeName(backupFile);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    QFile backup;
    const bool written = backup.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)
        && backup.write(bytes) == bytes.size() && backup.flush();
    if (!written)
        ::unlink(name.constData());
    return written;
}

} // namespace

void setTextToWriteSeam(std::function<void(QByteArray&)> change)
{
    textToWriteSeam() = std::move(change);
}

SaveOutcome saveConfiguration(SaveHost& host, const SaveRequest& given)
{
    SaveOutcome outcome;
    SaveRequest request = given;
    // Asked beside testparm's check, which starts below, unless the reading asked already.
    if (!request.sources.defaults)
        askSambaDefaults(request.testParmPath);
    // Whether to start Samba again is decided by this save alone: a True left by an earlier save must
    // not start a service the user has stopped since.
    outcome.sambaWasRunning = host.sambaRunning();
    // Everything that can be refused without testparm is refused before Samba is stopped: a save
    // that writes nothing leaves the server and its clients alone.
    const auto refuse = [&](const QString& why) {
        platform::systemLog(platform::kLogError, QStringLiteral("smb.conf not saved: ") + why);
        host.showMessage(savingFailed(why));
        return outcome;
    };

    // T lives until the tool has copied it, then goes; its folder keeps the backup copy only. The
    // model is built on it before anything else, so that its values can be checked first.
    PrivateTemporaryFile temporary(kConfigFilePurpose, QStringLiteral("smb.conf"));
    outcome.temporaryFile = temporary.path();
    // testparm's three runs start together: the first form's check, Samba's reading of the old text
    // (fed at once, beside the making of the model) and of the new one (fed once it is made).
    std::optional<QByteArray> oldText;
    QString why;
    if (!oldTextOf(request, oldText, why))
        return refuse(why);
    std::unique_ptr<platform::ProgramAwaitingInput> firstCheck;
    std::unique_ptr<SaveLastCheck> lastCheck;
    if (temporary.isValid()) {
        firstCheck = startFirstCheck(request);
        lastCheck = std::make_unique<SaveLastCheck>(request.testParmPath, oldText);
    }
    // Waited for only once the model's shares are being sorted out, and asked once for this save.
    std::optional<std::shared_ptr<const stores::classINI_FILE>> defaults;
    if (!request.sources.defaults) {
        request.sources.defaults = [&]() -> const platform::Dictionary* {
            if (!defaults)
                defaults = sambaDefaults(request.testParmPath);
            return *defaults ? (*defaults)->INI_Data.get() : nullptr;
        };
    }
    std::unique_ptr<stores::classINI_FILE> model;
    if (temporary.isValid()) {
        try {
            model = std::make_unique<stores::classINI_FILE>(temporary.path(), false);
            fillSaveModel(*model, request.sources);
        } catch (const stores::StoreError& e) {
            model.reset();
            why = e.message();
        }
    }
    if (request.configFile.isEmpty()) {
        // No configuration was ever loaded (the program quits before that), so there is nothing to
        // write and nothing to tell: smb.conf and Samba stay as they are.
        platform::systemLog(platform::kLogError, QStringLiteral("smb.conf not saved: no configuration file is known."));
        return outcome;
    }
    // Without Samba's defaults a [global] value that testparm's normal form leaves out would be lost.
    if (model && !request.sources.defaults())
        return refuse(noSambaDefaults());

    // The parameters' names are needed before testparm's check only where smb.conf includes files.
    std::optional<ParameterNames> earlyNames;
    if (oldText && mentionsInclude(*oldText))
        earlyNames = ParameterNames::of(request.sources.catalogue);
    QByteArray normalised;
    OwnConfiguration own;
    QString ownText;
    FirstForm first;
    bool firstWritten = false;
    if (!temporary.isValid())
        why = QStringLiteral("No temporary file could be made.");
    else if (model) {
        ownConfiguration(request, earlyNames ? *earlyNames : ParameterNames(), oldText, own, ownText);
        firstWritten = writeFirstForm(request, own, ownText, *model, temporary, first, why);
    }
    if (!firstWritten)
        return refuse(why);
    // testparm reads T on a thread of its own while the rest of the model is checked, the backup copy
    // made and the old text read.
    FirstCheck check;
    std::jthread checking([&] { // joined however the save ends
        check.accepted = normalFormFrom(request, temporary.path(), firstCheck->finish(first.raw), check.normal, check.why);
    });
    // testparm reads a value of the wrong type as 0 without a word: such a value is never written.
    // Only what is written is checked.
    if (const QString problem = firstValueTypeProblem(*model->INI_Data, request.sources.catalogue); !problem.isEmpty())
        return refuse(problem);
    if (const QString problem = firstCopyNotKept(request.sources.shares, request.sources.loadedEffective);
        !problem.isEmpty())
        return refuse(problem);
    const ParameterNames names = earlyNames ? std::move(*earlyNames) : ParameterNames::of(request.sources.catalogue);
    if (!makeBackup(request.configFile, outcome.temporaryFile, outcome.backupFile))
        return refuse(QStringLiteral("Cannot copy ") + request.configFile + QStringLiteral(" to ") + outcome.backupFile);
    const IncludeVariables variables = includeVariablesOf(request.sources.loadedFull);
    const DefaultValues sambaDefaults = defaultValuesOf(request.sources.defaults());
    // The sections testparm printed, and those the window shows, are sections of their own.
    QSet<QString> distinct = request.sources.loadedFull ? sectionNamesOf(*request.sources.loadedFull) : QSet<QString>();
    for (const platform::DictionaryRef& share : request.sources.shares) {
        if (share && !share->isEmpty())
            distinct.insert(stores::sectionName(shareSection(*share)));
    }
    lastCheck->readOldText(names, variables, distinct, request.sources);
    checking.join();
    // Most saves write the normal form as testparm printed it.
    if (check.accepted && first.includes.isEmpty())
        lastCheck->expect(check.normal);
    bool ready = normaliseConfiguration(request, first, check, names, sambaDefaults, temporary, normalised, why);
    if (ready && textToWriteSeam()) {
        textToWriteSeam()(normalised);
        ready = writeToT(temporary, normalised, why);
    }
    // The last check before Samba is stopped: Samba's reading of the new text against its reading of
    // the old one, and the window.
    if (ready) {
        why = lastCheck->firstChange(normalised, first.raw, refusedByTestparm({}));
        ready = why.isEmpty();
    }
    if (!ready) {
        if (!outcome.backupFile.isEmpty())
            QFile::remove(outcome.backupFile);
        outcome.backupFile.clear();
        return refuse(why);
    }
    // Freeing the model's entries and the readings takes a few milliseconds: done while Samba stops.
    std::jthread freeing([model = std::move(model), written = std::move(first.written),
                          lastCheck = std::move(lastCheck)]() mutable {
        written.reset();
        model.reset();
        lastCheck.reset();
    });
    host.stopSamba();

    const QString command = toolbox::commandWord(request.toolPath) + QStringLiteral(" cp -fv ")
        + toolbox::commandWord(outcome.temporaryFile) + u' ' + toolbox::commandWord(request.configFile);
    QString toolOutput;
    if (!host.runPrivilegedAndWait(command, toolOutput)) {
        why.clear(); // the rights were refused: the plain message says it all
    } else if (text::contains(toolOutput, QStringLiteral("ERROR -"))) {
        why = text::trim(toolOutput);
    } else {
        bool readable = false;
        const QByteArray written = readBytes(request.configFile, &readable);
        // An smb.conf this account cannot read is taken on the tool's word alone: its "-v" line,
        // which it prints only once the file is in place. sudo refusing to run it prints nothing.
        outcome.saved = readable ? written == normalised : toolOutput.contains(QStringLiteral("' -> '"));
        if (!outcome.saved)
            why = request.configFile + QStringLiteral(" does not hold the new configuration.");
    }

    if (!outcome.saved) {
        platform::systemLog(platform::kLogError, QStringLiteral("smb.conf not saved: ") + why);
        host.showMessage(savingFailed(why));
    }
    if (outcome.sambaWasRunning)
        host.startSamba();
    return outcome;
}

} // namespace sambaconfig
