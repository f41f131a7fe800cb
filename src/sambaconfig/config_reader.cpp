#include "sambaconfig/config_reader.h"

#include "platform/async_shell.h"
#include "platform/cooperative_thread.h"
#include "platform/host_root.h"
#include "platform/shell.h"
#include "platform/system_log.h"
#include "platform/text.h"
#include "sambaconfig/command_line_parameters.h"
#include "sambaconfig/early_reading.h"
#include "sambaconfig/hidden_values.h"
#include "sambaconfig/implied_unavailability.h"
#include "sambaconfig/parameter_catalogue.h"
#include "sambaconfig/parameter_rows.h"
#include "sambaconfig/samba_defaults.h"
#include "sambaconfig/save_model.h"
#include "sambaconfig/share_dictionary.h"
#include "stores/section_key.h"
#include "toolbox/private_temporary_file.h"
#include "toolbox/web_service.h"
#include "sambaconfig/testparm_output.h"
#include "stores/ini_file.h"
#include "stores/store_errors.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <stdlib.h>
#include <unistd.h>
#include <vector>

namespace sambaconfig {

using toolbox::PrivateTemporaryFile;

namespace text = platform::text;
using platform::shellQuote;

QString readHostName()
{
    return shortHostName(platform::runProgram(platform::hostPath(QStringLiteral("/bin/hostname")), {}).output);
}

QString defaultConfigurationText(const DefaultConfigurationSource& source)
{
    QString text;
    // The next save writes the text to smb.conf as root, and smb.conf can name commands Samba runs as
    // root: it is taken only from addresses whose answers cannot be changed on their way.
    if (source.httpGet && webService::isProtectedAddress(source.serviceBase)) {
        const QString query = source.serviceBase + QStringLiteral("/Velmo/api.php?get=defaultConfig&lang=")
            + source.language;
        const QString address = text::trim(source.httpGet(query, source.userAgent));
        if (webService::isProtectedAddress(address)) {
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

platform::ShellLimits& currentTestparmLimits()
{
    static platform::ShellLimits limits {kTestparmTimeLimitMs, kTestparmOutputLimit};
    return limits;
}

} // namespace

platform::ShellLimits testparmLimits()
{
    return currentTestparmLimits();
}

void setTestparmLimits(const platform::ShellLimits& limits)
{
    currentTestparmLimits() = limits;
}

QString stoppedReadingText(platform::ShellStop stop)
{
    const platform::ShellLimits limits = testparmLimits();
    switch (stop) {
    case platform::ShellStop::None: break;
    case platform::ShellStop::TimeLimit:
        return QStringLiteral("testparm did not finish reading the configuration within %1 seconds and was stopped. "
                              "A file that smb.conf includes may never end (a FIFO or a device): check its include "
                              "lines.")
            .arg(limits.timeLimitMs / 1000.0);
    case platform::ShellStop::OutputLimit:
        return QStringLiteral("testparm printed more than %1 MB while reading the configuration and was stopped. "
                              "Check the files that smb.conf includes.")
            .arg(limits.outputLimit / (1024 * 1024));
    }
    return {};
}

namespace {

// The model of a testparm output. Its file is the temporary file made for it, which the text is not
// written to: the model is made of the text at hand.
std::shared_ptr<stores::classINI_FILE> modelFrom(const QString& path, QStringView contents, QStringView completion = {})
{
    return stores::classINI_FILE::ofText(path, contents, completion);
}

// testparm prints the "available = No" that Samba implies for a share it forces off
// (sambaMakesUnavailable) as the share's own line, which smb.conf need not hold. Read as the share's
// own, it would stay when the share is given a folder, and the share would never be served: so it is
// forgotten, and the share shows the "available" that [global] gives, which Samba applies once the
// share has a path. Where Samba would serve the share without it, the line is smb.conf's own and stays.
void forgetImpliedUnavailability(const ConfigurationModels& models)
{
    if (!models.thisConf)
        return;
    platform::Dictionary& effective = *models.thisConf->INI_Data;
    const platform::Dictionary& reading = models.thisFullConf ? *models.thisFullConf->INI_Data : effective;
    QStringList implied;
    // The model's keys are "SECTION/parameter", the parameter in lower case.
    for (const platform::Dictionary::Entry& entry : effective.entries()) {
        if (entry.key.endsWith(u"/available") && !readsAsTrue(entry.value.toString())
            && sambaMakesUnavailable(stores::sectionOfKey(entry.key).toString(), reading))
            implied.append(entry.key);
    }
    for (const QString& key : implied) {
        effective.remove(key);
        if (models.thisFullConf)
            models.thisFullConf->INI_Data->remove(key);
    }
}

// The INI model holds a section only through its keys, and testparm prints a share that says nothing
// of its own as a bare header ("[empty]", one whose only line was the "available = No" forgotten
// above). Samba reads every section as a share: such a section gets the "available" that [global]
// gives, what its page shows, so that it is listed and saved.
void keepSectionsWithoutEntries(const ConfigurationModels& models, QStringView effectiveText)
{
    if (!models.thisConf)
        return;
    platform::Dictionary& effective = *models.thisConf->INI_Data;
    QSet<QString> held;
    QStringView previous;
    for (const platform::Dictionary::Entry& entry : effective.entries()) {
        // The keys of a section follow one another.
        if (const QStringView section = stores::sectionOfKey(entry.key); section != previous) {
            previous = section;
            held.insert(section.toString());
        }
    }
    QString available;
    for (const QStringView header : sectionHeadersOf(effectiveText)) {
        const QString section = stores::sectionName(header);
        if (!isShareSection(section) || held.contains(section))
            continue;
        if (available.isNull()) {
            const platform::Dictionary& reading = models.thisFullConf ? *models.thisFullConf->INI_Data : effective;
            available = readingValue(reading, QStringLiteral("GLOBAL"), QStringLiteral("available")).value_or(kAvailableByDefault);
        }
        effective.setValue(section + QStringLiteral("/available"), available);
        held.insert(section);
    }
}

// testparm's normal form prints a parametric option set to nothing ("recycle:repository =", which
// overrides [global]'s), and the effective model, read without placeholders, drops such a line: it is
// taken from the full model, so that the share, or [global], keeps it.
void keepEmptyParametricOptions(const ConfigurationModels& models)
{
    if (!models.thisConf || !models.thisFullConf)
        return;
    platform::Dictionary& effective = *models.thisConf->INI_Data;
    for (const platform::Dictionary::Entry& entry : models.thisFullConf->INI_Data->entries()) {
        if (isParametricOption(stores::parameterOfKey(entry.key)) && entry.value.toString() == kPlaceholderCompletion
            && !effective.hasKey(entry.key))
            effective.setValue(entry.key, QString());
    }
}

// smb.conf's text as testparm read it; none when it cannot be read.
std::optional<QByteArray> configTextOf(const QString& configFile)
{
    QFile file(configFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// smb.conf's text as a reading needs it (samba_text_reading.h): read on a thread of its own while the
// models are made of testparm's outputs, from what the full reading's text says of its sections and
// of the NetBIOS name (for "%L" in include paths); or, given the models, at once.
class ConfigTextReading {
public:
    ConfigTextReading(const std::optional<QByteArray>& configText, std::function<std::shared_ptr<stores::classINI_FILE>()> catalogue,
                      const QString& fullText)
    {
        m_reading = std::jthread([this, &configText, catalogue = std::move(catalogue), fullText] {
            try {
                m_catalogue = catalogue();
            } catch (...) {
                m_failure = std::current_exception(); // told where the catalogue is asked for
                return;
            }
            m_names = ParameterNames::of(m_catalogue->INI_Data.get());
            if (!configText)
                return;
            const SambaReading printed(fullText);
            IncludeVariables variables = includeVariablesOf(nullptr);
            if (const auto name = printed.value(printed.global(), QStringLiteral("netbiosname")))
                variables.netbiosName = name->value.toString();
            QSet<QString>& distinct = m_printed;
            for (const SambaReading::Section& section : printed.sections())
                distinct.insert(section.key);
            // Of a share, only what the normal form may hide is kept (hidden_values.h).
            const QHash<QString, QString> globalStrings = globalStringsOf(printed, m_names);
            m_text.emplace(QByteArrayView(*configText), m_names, variables, true, distinct,
                           [&](const QString& identity, QStringView value) {
                               return mayBeHiddenInShares(m_names, globalStrings, identity, value);
                           });
        });
    }
    ConfigTextReading(const std::optional<QByteArray>& configText, const ConfigurationModels& models)
        : m_catalogue(models.confParameters), m_names(ParameterNames::of(models.confParameters->INI_Data.get()))
    {
        const platform::Dictionary& full = *models.thisFullConf->INI_Data;
        if (!configText)
            return;
        const QHash<QString, QString> globalStrings = globalStringsOf(full, m_names);
        m_printed = sectionNamesOf(full);
        m_text.emplace(QByteArrayView(*configText), m_names, includeVariablesOf(&full), true, m_printed,
                       [&](const QString& identity, QStringView value) {
                           return mayBeHiddenInShares(m_names, globalStrings, identity, value);
                       });
    }

    // The catalogue's model, made on the reading's thread.
    std::shared_ptr<stores::classINI_FILE> catalogue()
    {
        if (m_reading.joinable())
            m_reading.join();
        if (m_failure)
            std::rethrow_exception(m_failure);
        return m_catalogue;
    }
    const ParameterNames& names() const { return m_names; }
    // The sections testparm printed, as the INI model keys them.
    const QSet<QString>& printedSections() const { return m_printed; }
    // The reading; null without smb.conf's text.
    const SambaTextReading* text()
    {
        if (m_reading.joinable())
            m_reading.join();
        return m_text ? &*m_text : nullptr;
    }

private:
    std::shared_ptr<stores::classINI_FILE> m_catalogue;
    std::exception_ptr m_failure;
    ParameterNames m_names;
    QSet<QString> m_printed;
    std::optional<SambaTextReading> m_text;
    std::jthread m_reading;
};

// What every reading does with its models once made, given testparm's normal form (effectiveText) and
// the text testparm read (reading). What the normal form hides or changes is taken from that text as
// Samba reads it: testparm's own values of the parameters it sets from its command line, and
// everything hidden_values.h lists. The full configuration repeats the effective one's share sections
// word for word: its entries take the effective model's texts where they are the same, and their own
// copies are freed (at 20,000 shares some 40 MB).
void finishModels(const ConfigurationModels& models, QStringView effectiveText, ConfigTextReading& reading)
{
    if (!models.thisConf || !models.thisFullConf || !models.confParameters)
        return;
    platform::Dictionary& effective = *models.thisConf->INI_Data;
    platform::Dictionary& full = *models.thisFullConf->INI_Data;
    const SambaTextReading* text = reading.text();
    takeCommandLineValues(&effective, &full, text ? commandLineValuesOf(*text) : QHash<QString, QString>());
    forgetImpliedUnavailability(models);
    keepEmptyParametricOptions(models);
    keepSectionsWithoutEntries(models, effectiveText);
    // Without smb.conf's text nothing can be told of what the normal form hides.
    if (text)
        takeWhatTheNormalFormHides(effective, &full, *text, reading.names(), reading.printedSections());
    full.shareTextsWith(effective);
}

QString testparmCommand(const QString& testParmPath, const QString& arguments)
{
    return shellQuote(testParmPath) + u' ' + arguments;
}

} // namespace

QStringList readingCommands(const QString& testParmPath, bool full)
{
    QStringList commands {testparmCommand(testParmPath, QStringLiteral("--show-all-parameters")),
                          testparmCommand(testParmPath, QStringLiteral("-s"))};
    if (full)
        commands << testparmCommand(testParmPath, QStringLiteral("-sv "));
    return commands;
}

namespace {

platform::ShellResult runTestparm(const QString& testParmPath, const QString& arguments)
{
    return platform::runShell(testparmCommand(testParmPath, arguments), testparmLimits());
}

// The temporary files of one load, each in a private folder, removed when the load ends: the models
// keep what they read.
class LoadFiles {
public:
    // A new temporary file; nullptr when none could be made.
    PrivateTemporaryFile* make(const QString& name)
    {
        auto file = std::make_unique<PrivateTemporaryFile>(kConfigFilePurpose, name);
        if (!file->isValid())
            return nullptr;
        m_files.push_back(std::move(file));
        return m_files.back().get();
    }

private:
    std::vector<std::unique_ptr<PrivateTemporaryFile>> m_files;
};

} // namespace

QList<platform::ShellResult> runTogether(const QStringList& commands, const RunEnded& ended)
{
    const platform::ShellLimits limits = testparmLimits();
    QDeadlineTimer deadline = limits.timeLimitMs > 0 ? QDeadlineTimer(qint64(limits.timeLimitMs))
                                                     : QDeadlineTimer(QDeadlineTimer::Forever);
    QList<platform::ShellResult> results(commands.size());
    std::vector<std::unique_ptr<platform::AsyncShell>> shells;
    for (qsizetype i = 0; i < commands.size(); ++i) {
        shells.push_back(std::make_unique<platform::AsyncShell>());
        if (!shells.back()->start(commands[i]))
            results[i].output = shells.back()->errorText();
    }
    for (;;) {
        bool running = false;
        bool delivered = false;
        for (qsizetype i = 0; i < commands.size(); ++i) {
            platform::AsyncShell& shell = *shells[std::size_t(i)];
            if (!shell.isRunning())
                continue;
            platform::ShellResult& result = results[i];
            delivered = shell.poll() || delivered;
            result.output += shell.readAll();
            if (result.stoppedBy == platform::ShellStop::None) {
                if (limits.outputLimit > 0 && result.output.size() > limits.outputLimit)
                    result.stoppedBy = platform::ShellStop::OutputLimit;
                else if (deadline.hasExpired())
                    result.stoppedBy = platform::ShellStop::TimeLimit;
                if (result.stoppedBy != platform::ShellStop::None)
                    shell.kill(); // it is collected and completes on a later poll
            }
            if (shell.isRunning()) {
                running = true;
            } else {
                result.exitCode = shell.exitCode();
                if (ended && result.stoppedBy == platform::ShellStop::None)
                    ended(i, result);
            }
        }
        if (!running)
            break;
        if (!delivered)
            platform::sleepCurrentThread(1);
    }
    return results;
}

std::shared_ptr<stores::classINI_FILE> modelOfText(QStringView text, QStringView completion)
{
    LoadFiles files;
    const PrivateTemporaryFile* file = files.make(QStringLiteral("model"));
    if (!file)
        return nullptr;
    try {
        return modelFrom(file->path(), text, completion);
    } catch (const stores::StoreError&) {
        return nullptr;
    }
}

LoadResult loadConfiguration(bool resetToDefault, const DefaultConfigurationSource& defaults,
                             ConfigurationModels& models, QString* problem)
{
    const QString wanted = platform::hostPath(QStringLiteral("/opt/local/bin/testparm"));
    const QString found = text::trim(
        platform::runProgram(platform::hostPath(QStringLiteral("/usr/bin/which")), {wanted}).output);
    models.testParmPath = found;
    if (found.isEmpty() || !found.startsWith(u'/'))
        return LoadResult::TestparmMissing;

    LoadFiles files;
    const PrivateTemporaryFile* catalogue = files.make(QStringLiteral("catalogue"));
    const PrivateTemporaryFile* model = files.make(QStringLiteral("model"));
    const QString catalogueFile = catalogue ? catalogue->path() : QString();
    const QString modelFile = model ? model->path() : QString();
    // The full configuration is asked for with the others; it is used only when smb.conf loaded.
    const QStringList commands = readingCommands(found, !resetToDefault);
    const std::optional<EarlyReading> early = takeEarlyReading(commands);
    // The effective model is made on a thread of its own as soon as its run ends, while the full
    // configuration's run goes on; it is taken only where smb.conf is read.
    std::shared_ptr<stores::classINI_FILE> earlyEffective;
    std::exception_ptr earlyEffectiveFailure;
    QString earlyEffectiveText;
    std::jthread makingEffective;
    const auto ended = [&](qsizetype index, const platform::ShellResult& result) {
        if (index != 1 || result.exitCode != 0 || modelFile.isEmpty() || resetToDefault)
            return;
        earlyEffectiveText = fromFirstGlobal(result.output);
        makingEffective = std::jthread([&] {
            try {
                earlyEffective = modelFrom(modelFile, earlyEffectiveText);
            } catch (...) {
                earlyEffectiveFailure = std::current_exception();
            }
        });
    };
    const QList<platform::ShellResult> results = early ? early->results : runTogether(commands, ended);
    // Samba's own defaults, which a save weighs [global] against, are asked anew at every reading
    // (Samba may have been installed again since), once its runs have ended: beside them a fourth
    // testparm slows the reading, while what follows them leaves the cores to it.
    askSambaDefaultsAgain(found);
    for (const platform::ShellResult& result : results) {
        if (result.stoppedBy != platform::ShellStop::None) {
            if (problem)
                *problem = stoppedReadingText(result.stoppedBy);
            platform::systemLog(platform::kLogError, stoppedReadingText(result.stoppedBy));
            return LoadResult::Stopped;
        }
    }
    const QString catalogueText = results[0].output;
    const platform::ShellResult& effective = results[1];
    const QString configPath = configPathFromOutput(effective.output);
    models.configFile = configPath;

    QString effectiveText;
    QString fullText;
    std::optional<QString> defaultText; // none while smb.conf is read
    std::optional<QByteArray> configText; // the text testparm read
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
            throw stores::FileError(QStringLiteral("No temporary file could be made in"), platform::hostPath("/private/tmp"));
        if (state == ConfigFileState::Unreadable) {
            PrivateTemporaryFile* defaultTextFile = files.make(QStringLiteral("default.conf"));
            if (!defaultTextFile)
                throw stores::FileError(QStringLiteral("No temporary file could be made in"), platform::hostPath("/private/tmp"));
            const QString defaultFile = defaultTextFile->path();
            defaultText = defaultConfigurationText(defaults);
            configText = defaultText->toUtf8();
            if (!defaultTextFile->write(*configText))
                throw stores::FileError(QStringLiteral("Cannot write"), defaultFile);
            // The default text may come from the web service, and may include files of its own.
            const platform::ShellResult effectiveRun = runTestparm(found, QStringLiteral("-s ") + shellQuote(defaultFile));
            const platform::ShellResult fullRun = effectiveRun.stoppedBy == platform::ShellStop::None
                ? runTestparm(found, QStringLiteral("-sv ") + shellQuote(defaultFile))
                : effectiveRun;
            if (fullRun.stoppedBy != platform::ShellStop::None) {
                if (problem)
                    *problem = stoppedReadingText(fullRun.stoppedBy);
                platform::systemLog(platform::kLogError, stoppedReadingText(fullRun.stoppedBy));
                return LoadResult::Stopped;
            }
            effectiveText = fromFirstGlobal(effectiveRun.output);
            fullText = fromFirstGlobal(fullRun.output);
        } else if (early && early->effective && early->full) {
            // The early runs' models were made of these same outputs as each run ended.
            models.confParameters = early->catalogue ? early->catalogue : modelFrom(catalogueFile, catalogueText);
            models.thisConf = early->effective;
            models.thisFullConf = early->full;
            models.defaultText.reset();
            const std::optional<QByteArray> text = configTextOf(configPath);
            ConfigTextReading reading(text, models);
            finishModels(models, fromFirstGlobalView(effective.output), reading);
            return LoadResult::Loaded;
        } else {
            effectiveText = fromFirstGlobal(effective.output);
            fullText = fromFirstGlobal(results[2].output);
            configText = configTextOf(configPath);
        }
        // The catalogue's model and smb.conf's text are read on a thread of their own meanwhile.
        ConfigTextReading reading(
            configText,
            [&] { return early && early->catalogue ? early->catalogue : modelFrom(catalogueFile, catalogueText); },
            fullText);
        // The two models are made side by side, the effective one on a thread of its own (most often
        // begun as its run ended: not on the default road, where it was smb.conf's).
        if (makingEffective.joinable() && state == ConfigFileState::Unreadable) {
            makingEffective.join();
            earlyEffectiveFailure = nullptr;
        }
        if (!makingEffective.joinable()) {
            earlyEffectiveText = effectiveText;
            makingEffective = std::jthread([&] {
                try {
                    earlyEffective = modelFrom(modelFile, earlyEffectiveText);
                } catch (...) {
                    earlyEffectiveFailure = std::current_exception();
                }
            });
        }
        // The placeholders are read in as the text is (withPlaceholders, without its copy).
        models.thisFullConf = modelFrom(modelFile, fullText, kPlaceholderCompletion);
        makingEffective.join();
        if (earlyEffectiveFailure)
            std::rethrow_exception(earlyEffectiveFailure);
        models.thisConf = earlyEffective;
        models.confParameters = reading.catalogue();
        models.defaultText = defaultText;
        finishModels(models, effectiveText, reading);
    } catch (const stores::StoreError& e) {
        if (problem)
            *problem = e.message();
        return LoadResult::FileError;
    }
    return LoadResult::Loaded;
}

} // namespace sambaconfig
