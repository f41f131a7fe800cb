#pragma once
// The configuration a save writes: the server parameter list as the global section, every share
// dictionary as a section of its own, and what the loaded configuration holds that neither list can
// show, so that a save never loses a setting the window did not offer.

#include "platform/dictionary.h"
#include "sambaconfig/parameter_rows.h"

#include <QList>
#include <QString>

namespace stores {
class classINI_FILE;
}

namespace sambaconfig {

struct SaveSources {
    QList<ParameterRow> serverRows;        // the server parameter list as it stands
    QList<platform::DictionaryRef> shares; // every row's share dictionary, top to bottom
    const platform::Dictionary* loadedEffective = nullptr; // the effective configuration as loaded
    const platform::Dictionary* loadedFull = nullptr;      // the full configuration as loaded
    const platform::Dictionary* catalogue = nullptr;       // the parameter catalogue
};

// Puts the new configuration into the model:
// - [global]: every server row whose value is not empty, but a share parameter's row only when the
//   loaded [global] set it or its value is no longer the one loaded; then every parameter of the loaded
//   [global] that the server list does not offer (parametric "name : option" entries, deprecated and
//   hidden ones), unchanged;
// - one section per share, under its dictionary's section name: every parameter but "myRow" whose
//   value is not empty, except a value equal to what the share inherited from the loaded [global]: it
//   is left out, so the share keeps inheriting it (as testparm's own normal form does).
void fillSaveModel(stores::classINI_FILE& model, const SaveSources& sources);

} // namespace sambaconfig
