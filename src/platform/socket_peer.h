#pragma once
// Who holds the other end of a Unix socket connection, asked of the kernel rather than of a PID number.
//
// The kernel's socket diagnostics (sock_diag, Linux 3.3) name the inode of a connection's peer end;
// /proc/PID/fd shows which sockets a process holds. Together they tell whether the process a PID names
// now holds the very end that connected, where the kernel has no pidfd of a socket's peer
// (SO_PEERPIDFD, Linux 6.5).

#include <sys/types.h>

namespace platform {

// The inode of the other end of the connected Unix socket `socket`; 0 when the kernel does not tell
// (no socket diagnostics, no peer, or no answer in time).
ino_t peerSocketInode(int socket);

// Whether the process `pid` now holds a descriptor of the socket with inode `inode`.
bool holdsSocket(pid_t pid, ino_t inode);

} // namespace platform
