#pragma once
// What the tool lets its file and job words touch. Velmo asks for a few fixed things only; any other
// command line is refused before anything runs, so that the tool's root rights reach no other file
// and no other job:
//   rm [OPT] FILE...          each FILE one of Velmo's own launchd job files or smb.conf (no FILE:
//                             rm runs and fails)
//   cp [OPT] TEMP TARGET      TEMP one of Velmo's temporary files; TARGET smb.conf or one of Velmo's
//                             own launchd job files (what else the copy checks: file_copy.h)
//   load -w JOBFILE           the job file of one of Velmo's Samba jobs
//   unload -w JOBFILE         the same, or the job file of one of the system's SMB jobs
//   start LABEL               the label of one of Velmo's Samba jobs
//   stop|remove LABEL         the same, or the label of one of the system's SMB jobs
// Any other launchctl word (list, submit...) is refused: Velmo never sends it through the tool.
// OPT: only -f and -v, alone or together ("-fv"). Files of rm and cp are real paths, under the host
// root as Velmo sends them: TEMP "R/private/tmp/com.example.velmo.NAME/FILE" (a private folder made
// by mkdtemp and one file in it), "R/opt/local/etc/samba3/smb.conf",
// "R/Library/LaunchDaemons/org.samba.{smbd,nmbd}.plist". A file passes only as written there (so no
// "." or ".." step, no extra slash), and only when its folder, links resolved, is that very folder
// below the host root: a folder linked elsewhere is refused. rm's folder, like cp's, must also belong
// to root or the calling user and be writable by nobody else (folder_walk.h). Launchctl's job files
// are Mac paths, matched as they are. The word's letter case is free, as for every word of the tool.
//
// Each check gives why the line is refused (one line, for "ERROR - ..."), or an empty text.

#include <string>
#include <vector>

namespace tool {

// rm's arguments, after the word.
std::string removalProblem(const std::vector<std::string>& arguments);

// cp's arguments, after the word.
std::string copyProblem(const std::vector<std::string>& arguments);

// install's package: "R/Volumes/VOLUME/NAME.mpkg" (or ".pkg"), the package at the top of a volume
// the installer sheet attached; VOLUME a real folder (not a link) of the asking user or root, NAME a
// real entry of it.
std::string installerPackageProblem(const std::string& path);

// A word that is none of the tool's own, which would go to launchctl, with its arguments.
std::string launchctlProblem(const std::string& word, const std::vector<std::string>& arguments);

} // namespace tool
