#include "sambaconfig/config_writer.h"

#include "platform/host_root.h"
#include "platform/shell.h"
#include "platform/system_log.h"
#include "platform/localized.h"
#include "platform/text.h"
#include "platform/ticks.h"
#include "sambaconfig/config_reader.h"
#include "sambaconfig/parameter_values.h"
#include "sambaconfig/testparm_output.h"
#include "stores/ini_file.h"
#include "stores/store_errors.h"
#include "toolbox/translation_strings.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace sambaconfig {

namespace text = platform::text;
using platform::shellQuote;

QString toolShellPath(const QString& posixPath)
{
    QString escaped = posixPath;
    escaped.replace(QStringLiteral(" "), QStringLiteral("\\ "));
    return escaped;
}

namespace {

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

// The save's temporary file T: "smb.conf" in a folder made for it, /private/tmp/<identifier>
// .configfile.XXXXXX (mkdtemp: mode 700), the form the tool's cp takes; empty when none can be made.
QString makeSaveTemporaryFile()
{
    QByteArray folder = QFile::encodeName(platform::hostPath(QStringLiteral("/private/tmp/")) + kTemporaryFileIdentifier
                                          + QStringLiteral(".configfile.XXXXXX"));
    if (!::mkdtemp(folder.data()))
        return {};
    const QByteArray file = folder + "/smb.conf";
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return {};
    ::close(fd);
    return QFile::decodeName(file);
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile::remove(path);
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

QByteArray readBytes(const QString& path, bool* ok = nullptr)
{
    QFile f(path);
    const bool opened = f.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    return opened ? f.readAll() : QByteArray();
}

// Builds, writes and normalises the new configuration in T; the normalised bytes, or an error text.
bool prepareConfiguration(const SaveRequest& request, const QString& temporaryFile, QByteArray& normalised,
                          QString& why)
{
    try {
        stores::classINI_FILE model(temporaryFile, false);
        fillSaveModel(model, request.sources);
        model.Save();
    } catch (const stores::StoreError& e) {
        why = e.message();
        return false;
    }
    const QString check = shellQuote(request.testParmPath) + QStringLiteral(" -s ") + shellQuote(temporaryFile);
    // "exec": the shell becomes testparm instead of waiting for it.
    // Bounded as a reading is: an included file may never end.
    const platform::ShellResult result =
        platform::runShell(QStringLiteral("exec ") + check + QStringLiteral(" 2>/dev/null"), testparmLimits());
    if (result.stoppedBy != platform::ShellStop::None) {
        why = stoppedReadingText(result.stoppedBy);
        return false;
    }
    if (result.exitCode != 0 || !hasGlobalSection(result.output)) {
        why = refusedByTestparm(complaintLines(
            platform::runShell(check + QStringLiteral(" 2>&1 >/dev/null"), testparmLimits()).output));
        return false;
    }
    normalised = result.output.toUtf8();
    if (!writeBytes(temporaryFile, normalised)) {
        why = QStringLiteral("Cannot write ") + temporaryFile;
        return false;
    }
    return true;
}

// Copies smb.conf beside T; false when it exists and cannot be copied.
bool makeBackup(const QString& configFile, const QString& temporaryFile, QString& backupFile)
{
    if (!QFileInfo::exists(configFile))
        return true;
    // Beside T's folder, in /private/tmp, where the backup always was.
    backupFile = QFileInfo(temporaryFile).path() + QStringLiteral(".orig.") + QString::number(platform::ticks());
    if (QFileInfo::exists(backupFile))
        QFile::remove(backupFile);
    return QFile::copy(configFile, backupFile);
}

} // namespace

SaveOutcome saveConfiguration(SaveHost& host, const SaveRequest& request)
{
    SaveOutcome outcome;
    // testparm reads a value of the wrong type as 0 without a word: such a value never reaches it.
    if (const QString problem = firstValueTypeProblem(request.sources.serverRows, request.sources.shares,
                                                      request.sources.catalogue);
        !problem.isEmpty()) {
        outcome.sambaWasRunning = host.sambaRunning();
        host.showMessage(savingFailed(problem));
        return outcome;
    }
    // Whether to start Samba again is decided by this save alone: a True left by an earlier save must
    // not start a service the user has stopped since.
    outcome.sambaWasRunning = host.sambaRunning();
    host.stopSamba();

    if (request.configFile.isEmpty()) {
        // No configuration was ever loaded (the program quits before that), so there is nothing to
        // write and nothing to tell: smb.conf stays as it is.
        platform::systemLog(platform::kLogError, QStringLiteral("smb.conf not saved: no configuration file is known."));
        if (outcome.sambaWasRunning)
            host.startSamba();
        return outcome;
    }

    QString why;
    QByteArray normalised;
    outcome.temporaryFile = makeSaveTemporaryFile();
    bool ready = false;
    if (outcome.temporaryFile.isEmpty())
        why = QStringLiteral("No temporary file could be made.");
    else
        ready = prepareConfiguration(request, outcome.temporaryFile, normalised, why);
    if (ready && !makeBackup(request.configFile, outcome.temporaryFile, outcome.backupFile)) {
        why = QStringLiteral("Cannot copy ") + request.configFile + QStringLiteral(" to ") + outcome.backupFile;
        ready = false;
    }

    if (ready) {
        const QString command = toolShellPath(request.toolPath) + QStringLiteral(" cp -fv ")
            + toolShellPath(outcome.temporaryFile) + u' ' + toolShellPath(request.configFile);
        QString toolOutput;
        if (!host.runPrivilegedAndWait(command, toolOutput)) {
            why.clear(); // the rights were refused: the plain message says it all
        } else if (text::contains(toolOutput, QStringLiteral("ERROR -"))) {
            why = text::trim(toolOutput);
        } else {
            bool readable = false;
            const QByteArray written = readBytes(request.configFile, &readable);
            outcome.saved = !readable || written == normalised;
            if (!outcome.saved)
                why = request.configFile + QStringLiteral(" does not hold the new configuration.");
        }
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
