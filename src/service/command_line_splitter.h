#pragma once
// The command-line splitter of the privileged commands. A command line is a program path and its
// arguments separated by single blanks. A blank inside a word is written as a backslash and a blank;
// words that belong together stand in a quoted group: from a word that begins with a double (single)
// quote to the next word that ends with the same quote. Every quote character is removed from the
// arguments; the path keeps any it holds. Every blank separates: two blanks in a row give an empty
// argument, a blank at the end an empty last argument.

#include <QString>
#include <QStringList>

namespace service {

struct SplitCommand {
    QString program;       // empty when nothing can be started
    QStringList arguments; // possibly empty; empty texts allowed
};

// Splits a command line (handled as UTF-8 bytes).
// - A path in quotes ends at the next quote of the same kind; the byte after it separates. A line that
//   opens a quoted path and never closes it gives an empty program.
// - A line of the path alone (quoted or not) gives no argument.
// - A word that ends with a quote but closes no group, or a single word in quotes, stays an argument of
//   its own; a group that is never closed leaves its words as they are.
SplitCommand splitCommandLine(const QString& commandLine);

} // namespace service
