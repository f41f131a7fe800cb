#include "sambaconfig/save_last_check.h"

#include "platform/localized.h"
#include "platform/text.h"
#include "sambaconfig/config_reader.h"
#include "sambaconfig/testparm_output.h"

namespace sambaconfig {

namespace {

// testparm -sv of a text it reads from its standard input, started before the text is known: its
// libraries load meanwhile. It reads the text from the program's working folder, where smb.conf's
// relative include paths resolve as they do for smb.conf.
std::unique_ptr<platform::ProgramAwaitingInput> startFullReading(const QString& testParmPath)
{
    return std::make_unique<platform::ProgramAwaitingInput>(
        testParmPath, QStringList {QStringLiteral("-sv"), QStringLiteral("/dev/stdin")}, testparmLimits());
}

// Samba's full reading of a text from its run; false with why when testparm did not read it.
bool fullReadingFrom(const platform::ShellResult& result, const QString& refusal, std::optional<SambaReading>& reading,
                     QString& why)
{
    if (result.stoppedBy != platform::ShellStop::None) {
        why = stoppedReadingText(result.stoppedBy);
        return false;
    }
    if (result.exitCode != 0 || !hasGlobalSection(result.output)) {
        why = refusal;
        return false;
    }
    reading.emplace(result.output);
    return true;
}

QString oldTextNotRead()
{
    return platform::localizedText(QStringLiteral("sambaconfig.OldConfigurationNotRead"),
                                   QStringLiteral("Samba's testparm did not read the configuration being replaced, so "
                                                  "the save cannot tell what Samba reads now, and smb.conf was left as it was."));
}

} // namespace

SaveLastCheck::SaveLastCheck(const QString& testParmPath, const std::optional<QByteArray>& oldText)
    : m_testParmPath(testParmPath), m_oldText(oldText)
{
    if (!m_oldText)
        return;
    m_readingOld = std::jthread([this, run = startFullReading(m_testParmPath)] { m_oldResult = run->finish(*m_oldText); });
    m_newRun = startFullReading(m_testParmPath);
}

SaveLastCheck::~SaveLastCheck() = default;

void SaveLastCheck::readOldText(const ParameterNames& names, const IncludeVariables& variables,
                                const QSet<QString>& distinct, const SaveSources& window)
{
    m_names = names;
    m_variables = variables;
    m_distinct = distinct;
    m_read = true;
    if (!m_oldText)
        return;
    m_before.emplace(QByteArrayView(*m_oldText), m_names, m_variables, true, m_distinct);
    m_window = shownWindowOf(window, m_names);
}

void SaveLastCheck::readNewText(const QByteArray& text)
{
    m_after.emplace(QByteArrayView(text), m_names, m_variables, true, m_distinct);
}

void SaveLastCheck::expect(const QString& normalForm)
{
    if (!m_newRun || !m_read)
        return;
    m_expected = platform::text::toBytes(normalForm);
    if (!m_expected)
        return;
    m_readingExpected = std::jthread([this, run = std::move(m_newRun)] { m_expectedResult = run->finish(*m_expected); });
    m_readingExpectedText = std::jthread([this] { readNewText(*m_expected); });
}

QString SaveLastCheck::firstChange(const QByteArray& toWrite, const QByteArray& firstForm, const QString& refusedText)
{
    if (!m_oldText || !m_read)
        return {};
    // Where the text to write is not the one expected, it is asked of a testparm of its own.
    const bool asExpected = m_expected && toWrite == *m_expected;
    if (!asExpected) {
        m_toWrite = toWrite;
        auto run = m_newRun ? std::move(m_newRun) : startFullReading(m_testParmPath);
        m_readingNew = std::jthread([this, run = std::move(run)] { m_newResult = run->finish(m_toWrite); });
    }
    QString why;
    m_readingOld.join();
    if (!fullReadingFrom(m_oldResult, oldTextNotRead(), m_oldReading, why))
        return why;
    if (m_readingExpectedText.joinable())
        m_readingExpectedText.join();
    if (!asExpected)
        readNewText(toWrite);
    // The texts are compared where testparm is blind while testparm reads the new one.
    why = firstUneditedTextChange(*m_oldReading, *m_before, *m_after, *m_window, m_names);
    std::jthread& reading = asExpected ? m_readingExpected : m_readingNew;
    reading.join();
    if (!why.isEmpty() || !fullReadingFrom(asExpected ? m_expectedResult : m_newResult, refusedText, m_newReading, why))
        return why;
    // Samba's reading of the window's model, asked only where a value reads otherwise than before.
    std::optional<std::optional<SambaReading>> shown;
    const auto windowReading = [&]() -> const SambaReading* {
        if (!shown) {
            QString unused;
            shown.emplace();
            fullReadingFrom(startFullReading(m_testParmPath)->finish(firstForm), {}, *shown, unused);
        }
        return *shown ? &**shown : nullptr;
    };
    return firstUneditedValueChanged(*m_oldReading, *m_newReading, *m_before, windowReading, *m_window);
}

} // namespace sambaconfig
