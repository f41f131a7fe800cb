#include "sambaconfig/config_reader.h"

#include "platform/host_root.h"
#include "platform/shell.h"
#include "platform/system_log.h"
#include "platform/text.h"
#include "sambaconfig/testparm_output.h"
#include "stores/ini_file.h"
#include "stores/store_errors.h"

#include <QFile>
#include <QFileInfo>

namespace sambaconfig {

namespace text = platform::text;
using platform::shellQuote;

QString makeConfigTemporaryFile()
{
    const QString templ = platform::hostPath(QStringLiteral("/private/tmp/")) + kTemporaryFileIdentifier
        + QStringLiteral(".configfile.XXXXXX");
    const platform::ShellResult made =
        platform::runProgram(platform::hostPath(QStringLiteral("/usr/bin/mktemp")), {templ});
    if (made.exitCode != 0)
        return {};
    const QString path = text::trim(text::nthField(text::normalizeLineBreaks(made.output), QStringLiteral("\n"), 1));
    return path.startsWith(u'/') ? path : QString();
}

QString readHostName()
{
    return shortHostName(platform::runProgram(platform::hostPath(QStringLiteral("/bin/hostname")), {}).output);
}

QString defaultConfigurationText(const DefaultConfigurationSource& source)
{
    QString text;
    if (source.httpGet && !source.serviceBase.isEmpty()) {
        const QString query = source.serviceBase + QStringLiteral("/Velmo/api.php?get=defaultConfig&lang=")
            + source.language;
        const QString address = text::trim(source.httpGet(query, source.userAgent));
        if (text::startsWith(address, QStringLiteral("http"))) {
            const QString answer = source.httpGet(address, source.userAgent);
            if (text::startsWith(answer, QStringLiteral("[global]")))
                text = answer;
        }
    }
    if (text.isEmpty())
        text = source.templateText;
    return text::replaceAll(text, QStringLiteral("***HOSTNAME***"), source.hostName);
}

namespace {

// Writes text into the file anew (the file mktemp made is replaced).
void writeFileAnew(const QString& path, const QString& contents)
{
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw stores::FileError(QStringLiteral("Cannot create"), path);
    const QByteArray bytes = contents.toUtf8();
    if (f.write(bytes) != bytes.size() || !f.flush())
        throw stores::FileError(QStringLiteral("Cannot write"), path);
}

std::shared_ptr<stores::classINI_FILE> modelFrom(const QString& path, const QString& contents)
{
    writeFileAnew(path, contents);
    return std::make_shared<stores::classINI_FILE>(path, false);
}

platform::ShellResult runTestparm(const QString& testParmPath, const QString& arguments)
{
    return platform::runShell(shellQuote(testParmPath) + u' ' + arguments);
}

} // namespace

LoadResult loadConfiguration(bool resetToDefault, const DefaultConfigurationSource& defaults,
                             ConfigurationModels& models, QString* problem)
{
    const QString wanted = platform::hostPath(QStringLiteral("/opt/local/bin/testparm"));
    const QString found = text::trim(
        platform::runProgram(platform::hostPath(QStringLiteral("/usr/bin/which")), {wanted}).output);
    models.testParmPath = found;
    if (found.isEmpty() || !found.startsWith(u'/'))
        return LoadResult::TestparmMissing;

    const QString catalogueText = runTestparm(found, QStringLiteral("--show-all-parameters")).output;
    const QString catalogueFile = makeConfigTemporaryFile();
    const platform::ShellResult effective = runTestparm(found, QStringLiteral("-s"));
    const QString modelFile = makeConfigTemporaryFile();
    const QString configPath = configPathFromOutput(effective.output);
    models.configFile = configPath;

    QString effectiveText;
    QString fullText;
    const ConfigFileState state = resetToDefault
        ? ConfigFileState::Unreadable
        : judgeConfigFile(effective.output, effective.exitCode, !configPath.isEmpty() && QFileInfo::exists(configPath));
    if (state == ConfigFileState::Invalid) {
        // Never replace a configuration the user may have written by hand with the defaults unasked.
        if (problem)
            *problem = complaintLines(effective.output);
        platform::systemLog(platform::kLogError, QStringLiteral("testparm refuses ") + configPath + u'\n'
                                                     + complaintLines(effective.output));
        return LoadResult::InvalidConfiguration;
    }
    try {
        if (catalogueFile.isEmpty() || modelFile.isEmpty())
            throw stores::FileError(QStringLiteral("mktemp made no file"), platform::hostPath("/private/tmp"));
        if (state == ConfigFileState::Unreadable) {
            const QString defaultFile = makeConfigTemporaryFile();
            if (defaultFile.isEmpty())
                throw stores::FileError(QStringLiteral("mktemp made no file"), platform::hostPath("/private/tmp"));
            writeFileAnew(defaultFile, defaultConfigurationText(defaults));
            effectiveText = fromFirstGlobal(runTestparm(found, QStringLiteral("-s ") + shellQuote(defaultFile)).output);
            fullText = fromFirstGlobal(runTestparm(found, QStringLiteral("-sv ") + shellQuote(defaultFile)).output);
        } else {
            effectiveText = fromFirstGlobal(effective.output);
            fullText = fromFirstGlobal(runTestparm(found, QStringLiteral("-sv ")).output);
        }
        models.confParameters = modelFrom(catalogueFile, catalogueText);
        models.thisConf = modelFrom(modelFile, effectiveText);
        models.thisFullConf = modelFrom(modelFile, withPlaceholders(fullText));
    } catch (const stores::StoreError& e) {
        if (problem)
            *problem = e.message();
        return LoadResult::FileError;
    }
    return LoadResult::Loaded;
}

} // namespace sambaconfig
