#pragma once
// The save's last check before Samba is stopped: Samba's own reading of the old smb.conf (testparm -sv,
// with the files it includes) and of the text about to be written are compared section by section
// and parameter by parameter, as testparm prints them. A value nobody edited must read as before, an
// edited one as the window shows it, every share the window shows must stay and no other may come.
// Samba's rules are testparm's here; the texts themselves are compared only where testparm cannot
// show a difference (unedited_values.cpp lists those places).

#include "sambaconfig/hidden_values.h"
#include "sambaconfig/samba_text_reading.h"
#include "sambaconfig/save_model.h"

#include <QHash>
#include <QMultiHash>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

namespace sambaconfig {

// testparm -sv's output, by section (Samba's rule for section names) and parameter (Samba's rule for
// parameter names, parametric options' too: parameterIdentity). Views into the output, which it keeps.
class SambaReading {
public:
    explicit SambaReading(QString output);

    struct Printed {
        QStringView name;  // as testparm spells it
        QStringView value;
    };
    struct Section {
        QString key; // in the INI model's form (stores::sectionName)
        QHash<QString, Printed> values;
    };
    const std::vector<Section>& sections() const { return m_sections; }
    const Section& global() const { return m_sections.front(); }
    const Section* find(QStringView name) const;
    // What a section reads for a parameter: its own value, else [global]'s.
    std::optional<Printed> value(const Section& section, const QString& identity) const;

private:
    QString m_output;
    std::vector<Section> m_sections;
    QMultiHash<QString, QString> m_byMergedName;
    QHash<QString, qsizetype> m_index;
};

// What the check compares: Samba's readings of both texts, the texts as written, and the window.
struct SaveReadings {
    const SambaReading& before;          // testparm -sv of the old smb.conf
    const SambaReading& after;           // testparm -sv of the text to be written
    const SambaTextReading& beforeText;  // the old smb.conf's text (with the files it includes)
    const SambaTextReading& afterText;   // the text to be written
    // testparm -sv of the window's model (its first form), asked only where a value reads otherwise
    // than before and the window may explain it: null when testparm did not read it.
    std::function<const SambaReading*()> shown;
};

// The first thing the save would change that the window does not, said for the user; empty when there
// is none. Edited is the window (`window`: the server rows, the shares' dictionaries) showing a value
// otherwise than it was loaded (window.loadedFull); a share the window no longer shows was deleted or
// renamed. An edited value must read as Samba reads the window's model; so may one nobody edited in a
// section where the window edited something, or anywhere after an edit of [global]: Samba derives
// values from others (what "printing" sets, the server role's values).
QString firstUneditedValueChanged(const SaveReadings& readings, const SaveSources& window, const ParameterNames& names);

} // namespace sambaconfig
