#pragma once
// Samba's own defaults, as testparm -sv prints the [global] of an empty configuration: what the save
// weighs a [global] value against to tell whether smb.conf sets it. They do not change while the
// program runs, so each testparm is asked once, on a thread of its own, beside other work: the
// configuration's reading asks with its own runs, and a save that finds them unasked asks beside its
// testparm check. The answer is kept for the rest of the run.

#include <QString>

#include <memory>

namespace stores {
class classINI_FILE;
}

namespace sambaconfig {

// Starts asking this testparm for Samba's defaults, unless it is asked already or has answered.
void askSambaDefaults(const QString& testParmPath);

// This testparm's answer: waits for the question asked, or asks now. Null when testparm does not
// answer (it is then asked again next time).
std::shared_ptr<const stores::classINI_FILE> sambaDefaults(const QString& testParmPath);

// Forgets every answer kept (a question still running is waited for): the next save asks anew, as the
// first of a run does.
void forgetSambaDefaults();

} // namespace sambaconfig
