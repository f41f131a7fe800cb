#pragma once
// Whether Samba runs: the root processes whose program is this host root's Samba daemon. Counted from
// the process list here rather than with "ps | grep -c", which counts its own grep (and the shell
// around it) among root's processes, and would see the daemons of other host roots too.

#include <QString>

namespace service {

// `psOutput`: lines of "UID ARGS" as "ps -e -o uid=,args=" prints them. Counts the lines whose user id
// is 0 and whose program (the first word of ARGS) is exactly `program`.
int countRootProcessesOf(const QString& psOutput, const QString& program);

// The count for the host root's /opt/local/sbin/smbd, from one run of ps. The probe at start-up and
// the status poll both ask this.
int runningSambaDaemons();

} // namespace service
