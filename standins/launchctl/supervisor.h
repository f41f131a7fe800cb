// Starting a job: a small supervisor process, detached from the caller, runs the job's program and
// stays its parent (and the parent of anything the job leaves behind, as a child subreaper), so
// that stopping the job ends every process it started and nothing is left unreaped.
#pragma once

#include <optional>
#include <string>

#include "job_store.h"

namespace standins {

class FileLock;

// Starts the job; the running record on success, an error text otherwise. The caller holds `lock`,
// which the supervisor gives up in its own process.
std::optional<RunningJob> startSupervisedJob(JobStore& store, const JobDefinition& job, FileLock& lock,
                                             std::string& error);

// Asks the job's supervisor to end the job and waits until everything has ended.
void stopSupervisedJob(const RunningJob& job);

}  // namespace standins
