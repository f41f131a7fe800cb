#pragma once
// pkgDelete's walk over a receipt's file list, done by the tool itself rather than one rm or rmdir
// process per entry: a package of thousands of files is removed about as fast as by one rm.
// Every entry must be a path relative to the install prefix (the host root, where Velmo's packages
// are installed) without "." or ".." steps; a receipt with any other entry is refused whole. Each
// entry is removed through its folder opened step by step without following links, so the walk never
// leaves the prefix, whatever links the package or anyone else put on the way.

#include "command_words.h"
#include "output_relay.h"

#include <functional>
#include <string>

namespace tool {

// Runs plan.commands[0] (pkgutil --files ID) for the list, prints "LINES:" and the number of entries,
// walks the entries from the last to the first, so that what a folder holds goes before the folder:
// "DIR:/entry" (removed when empty) or "FILE:/entry" (removed; a link is removed as a file even when
// it points at a folder), then runs plan.commands[1] (pkgutil --forget ID). A failed removal prints the
// line rm or rmdir would print. The lines go out through the relay in pieces of many lines. Returns
// the status of the forget, or what `refuse` returns for a refused receipt (nothing removed or forgotten).
int removePackage(const CommandPlan& plan, OutputRelay& relay, const std::function<int(const std::string&)>& refuse);

} // namespace tool
