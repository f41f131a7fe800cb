#pragma once
// The save's last check before Samba is stopped: Samba's own reading of the old smb.conf (testparm -sv,
// with the files it includes) and of the text about to be written are compared section by section
// and parameter by parameter, as testparm prints them. A value nobody edited must read as before, an
// edited one as the window shows it, every share the window shows must stay and no other may come.
// Samba's rules are testparm's here; the texts themselves are compared only where testparm cannot
// show a difference (firstUneditedTextChange).

#include "platform/shell.h"
#include "sambaconfig/samba_text_reading.h"
#include "sambaconfig/save_model.h"
#include "sambaconfig/testparm_output.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace sambaconfig {

// What the window shows, and what was loaded, as the last check asks it.
class ShownWindow;
std::shared_ptr<const ShownWindow> shownWindowOf(const SaveSources& window, const ParameterNames& names);

// The last check, where testparm is blind: the old text (beforeText, with the files it includes, and
// Samba's reading of it) against the text to be written. A share's string that testparm leaves out as
// [global]'s but for letter case, the log level, a value set to a default the machine computes, the
// sections the text opens, its include lines. The first change the window does not make, said for
// the user; empty when there is none.
QString firstUneditedTextChange(const SambaReading& before, const SambaTextReading& beforeText,
                                const SambaTextReading& afterText, const ShownWindow& window,
                                const ParameterNames& names);

// The last check, by Samba's readings of the old text (before) and of the text to be written (after).
// An edited value must read as Samba reads the window's model (`shown`: testparm -sv of it, asked only
// where a value reads otherwise than before; null when testparm did not read it); so may one nobody
// edited in a section where the window edited something, or anywhere after an edit of [global]:
// Samba derives values from others (what "printing" sets, the server role's values). A value nobody
// edited must otherwise read as before or as the window shows it; every share the window shows must
// stay, no other may come. Edited is the window (`window`: the server rows, the shares' dictionaries)
// showing a value otherwise than it was loaded (window.loadedFull); a share the window no longer shows
// was deleted or renamed. The first change, said for the user; empty when there is none.
QString firstUneditedValueChanged(const SambaReading& before, const SambaReading& after,
                                  const SambaTextReading& beforeText,
                                  const std::function<const SambaReading*()>& shown, const ShownWindow& window);

// The last check as a save runs it: testparm's readings of the old text and of the text to be written
// start as the save starts, each is fed as soon as its text is at hand, and the texts' own readings are
// made meanwhile on other threads, so that testparm's runs are most of the check's time.
class SaveLastCheck {
public:
    // Starts testparm's reading of the old text (the old smb.conf, or the default text after a reset),
    // and readies the one of the text to be written. Without an old text nothing is checked.
    SaveLastCheck(const QString& testParmPath, const std::optional<QByteArray>& oldText);
    ~SaveLastCheck();
    SaveLastCheck(const SaveLastCheck&) = delete;
    SaveLastCheck& operator=(const SaveLastCheck&) = delete;

    // While testparm checks the model: the old text read (with the files it includes) and the window's
    // values gathered (`window` must outlive the check).
    void readOldText(const ParameterNames& names, const IncludeVariables& variables, const QSet<QString>& distinct,
                     const SaveSources& window);

    // The normal form testparm printed, most often the very text the save writes: asked of testparm and
    // read while it is put right.
    void expect(const QString& normalForm);

    // The first thing the text to be written would change that the window does not, said for the user;
    // empty when there is none. firstForm: the window's model as first written, which testparm reads
    // only where Samba reads a value otherwise than before. refusedText: what to say where testparm
    // does not read the text to be written.
    QString firstChange(const QByteArray& toWrite, const QByteArray& firstForm, const QString& refusedText);

private:
    void readNewText(const QByteArray& text);

    QString m_testParmPath;
    std::optional<QByteArray> m_oldText;
    ParameterNames m_names;
    IncludeVariables m_variables;
    QSet<QString> m_distinct;
    bool m_read = false; // readOldText was called
    std::optional<SambaTextReading> m_before;
    std::shared_ptr<const ShownWindow> m_window;
    std::optional<QByteArray> m_expected;
    QByteArray m_toWrite; // where it is not the text expected
    std::optional<SambaTextReading> m_after;
    std::optional<SambaReading> m_oldReading;
    std::optional<SambaReading> m_newReading;
    std::unique_ptr<platform::ProgramAwaitingInput> m_newRun; // started before its text is known
    platform::ShellResult m_oldResult;
    platform::ShellResult m_expectedResult;
    platform::ShellResult m_newResult;
    // Each joined before what it writes goes.
    std::jthread m_readingOld;
    std::jthread m_readingExpected;
    std::jthread m_readingExpectedText;
    std::jthread m_readingNew;
};

} // namespace sambaconfig
