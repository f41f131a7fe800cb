#pragma once
// The save's last check before Samba is stopped: Samba's own reading of the old smb.conf (testparm -sv,
// with the files it includes) and of the text about to be written are compared section by section
// and parameter by parameter, as testparm prints them. A value nobody edited must read as before, an
// edited one as the window shows it, every share the window shows must stay and no other may come.
// Samba's rules are testparm's here; the texts themselves are compared only where testparm cannot
// show a difference (firstUneditedTextChange).

#include "sambaconfig/samba_reading.h"
#include "sambaconfig/samba_text_reading.h"
#include "sambaconfig/save_model.h"

#include <QString>

#include <functional>
#include <memory>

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

} // namespace sambaconfig
