#pragma once
// Samba's own defaults, as testparm -sv prints the [global] of an empty configuration: what the save
// weighs a [global] value against to tell whether smb.conf sets it. Each reading of the configuration
// asks them anew (Samba may have been installed again since), on a thread of their own, beside other
// work; a save that finds them unasked, or finds a failed answer, asks beside its testparm check. A
// failed answer is never kept.

#include <QString>

#include <memory>

namespace stores {
class classINI_FILE;
}

namespace sambaconfig {

// Starts asking this testparm for Samba's defaults, unless it is being asked or has answered.
void askSambaDefaults(const QString& testParmPath);

// Drops what this testparm answered and asks it anew: the configuration is read again, or Samba was
// installed again.
void askSambaDefaultsAgain(const QString& testParmPath);

// This testparm's answer: waits for the question asked, or asks now; an answer that failed is asked
// once more. Null when testparm does not answer.
std::shared_ptr<const stores::classINI_FILE> sambaDefaults(const QString& testParmPath);

// Forgets every answer kept (a question still running is waited for): the next save asks anew, as the
// first of a run does.
void forgetSambaDefaults();

} // namespace sambaconfig
