#pragma once
// SIGCHLD as the programs that handle the password need it. Needs no Qt: the askpass program links
// this and nothing else of Velmo but the secret memory.

namespace platform {

// Sets SIGCHLD back to its default action. Ignored, a disposition that survives exec, it makes the
// kernel reap this program's children itself: their exit status is lost, and a child's PID may name
// another process before anyone holds it. Called at the start of main() of Velmo, its password
// prompt and its askpass program, whoever started them.
void restoreDefaultChildSignal();

// Whether the kernel reaps this program's children itself (SIGCHLD ignored, or SA_NOCLDWAIT).
bool kernelReapsChildren();

} // namespace platform
