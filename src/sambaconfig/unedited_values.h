#pragma once
// The save's last check before Samba is stopped: what the old smb.conf (with the files it includes)
// sets, compared with what the text about to be written sets, one value at a time, by Samba's own
// rules for each parameter's type (samba_text_reading.h). testparm's normal form, of which the new
// text is made, hides a few differences Samba does not ignore; whatever the save did not put back is
// caught here, and the save refused, rather than lost.

#include "sambaconfig/samba_text_reading.h"
#include "sambaconfig/save_model.h"

#include <QString>

namespace sambaconfig {

// The first thing nobody edited in the window that Samba would read otherwise in `after` than in
// `before`, said for the user; empty when there is none. Edited is the window (`window`: the server
// rows, the shares' dictionaries) showing a value otherwise than it was loaded (window.loadedFull);
// a share the window no longer shows was deleted or renamed. A share the window shows must stay, and
// no share the window does not show may come.
QString firstUneditedValueChanged(const SambaTextReading& before, const SambaTextReading& after,
                                  const SaveSources& window, const ParameterNames& names, const DefaultValues& defaults);

} // namespace sambaconfig
