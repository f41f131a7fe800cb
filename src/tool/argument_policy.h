#pragma once
// What the tool lets its file and job words touch. Velmo asks for a few fixed things only; any other
// command line is refused before anything runs, so that the tool's root rights reach no other file
// and no other job:
//   rm -f FILE...             one or more files, each one of Velmo's own launchd job files or
//                             smb.conf, none twice (how they are removed: file_removal.h)
//   cp -f|-fv TEMP TARGET     TEMP one of Velmo's temporary files; TARGET smb.conf or one of Velmo's
//                             own launchd job files (what else the copy checks: file_copy.h)
//   load -w JOBFILE           the job file of one of Velmo's Samba jobs
//   unload -w JOBFILE         the same, or the job file of one of the system's SMB jobs
//   start LABEL               the label of one of Velmo's Samba jobs
//   stop|remove LABEL         the same, or the label of one of the system's SMB jobs
// Any other launchctl word (list, submit...) is refused: Velmo never sends it through the tool.
// The options are the ones Velmo sends, exactly. Files of rm and cp are real paths, under the host
// root as Velmo sends them: TEMP "R/private/tmp/com.example.velmo.NAME/FILE" (a private folder made
// by mkdtemp and one file in it), "R/opt/local/etc/samba3/smb.conf",
// "R/Library/LaunchDaemons/org.samba.{smbd,nmbd}.plist". A file passes only as written there (so no
// "." or ".." step, no extra slash); cp's target also only when its folder, links resolved, is that
// very folder below the host root. Whose the folders are is checked on the descriptors rm and cp act
// through. Launchctl's job files are Mac paths, matched as they are. The word's letter case is free,
// as for every word of the tool.
//
// Each check gives why the line is refused (one line, for "ERROR - ..."), or an empty text.

#include <string>
#include <vector>

namespace tool {

// rm's arguments, after the word.
std::string removalProblem(const std::vector<std::string>& arguments);

// cp's arguments, after the word.
std::string copyProblem(const std::vector<std::string>& arguments);

// A word that is none of the tool's own, which would go to launchctl, with its arguments.
std::string launchctlProblem(const std::string& word, const std::vector<std::string>& arguments);

} // namespace tool
