/*
 * Checks how a command line is split into a program path and its arguments. One table holds a line
 * with its expected parts in each row, and one parameterized test runs splitCommandLine on every
 * row. The rows also fix results for odd input, such as unclosed quotes and repeated blanks, so a
 * change of the rules shows up under the name of its row.
 */
#include "service/command_line_splitter.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char* name;
    const char* line;
    const char* program;
    QStringList arguments;
};

// Failure messages then show the row's name instead of the struct's bytes.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommandLineSplitter : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineSplitter, SplitsIntoProgramAndArguments)
{
    // GetParam returns a reference to the row, which outlives the test body, so no copy is needed.
    const SplitCase& c = GetParam();
    const service::SplitCommand split = service::splitCommandLine(QString::fromUtf8(c.line));
    EXPECT_EQ(split.program, QString::fromUtf8(c.program));
    EXPECT_EQ(split.arguments, c.arguments);
}

// The path follows rules of its own: it keeps a quote character inside it, where an argument loses
// it (O'Brien gives OBrien). Each single blank separates, so "a  b" gives three arguments, the
// middle one empty. A group runs to the first word ending in the quote that opened it, so "a 'b c'
// d" in double quotes is one argument, a b c d, with the inner quotes removed as well. A group
// that is never closed falls back to single words.
const SplitCase kCases[] = {
    {"PlainWords", "/bin/launchctl list com.apple.smbd", "/bin/launchctl", {"list", "com.apple.smbd"}},
    {"PathAlone", "/usr/bin/id", "/usr/bin/id", {}},
    {"EscapedBlanksInPath", "/Applications/My\\ Apps/Velmo.app/Contents/Resources/Velmo_wrapper/Velmo_wrapper stop x",
     "/Applications/My Apps/Velmo.app/Contents/Resources/Velmo_wrapper/Velmo_wrapper", {"stop", "x"}},
    {"EscapedBlankInArgument", "/bin/cp /tmp/a\\ b /tmp/c", "/bin/cp", {"/tmp/a b", "/tmp/c"}},
    {"DoubleQuotedGroup", "/w addUser \"John Smith\" pw", "/w", {"addUser", "John Smith", "pw"}},
    {"GroupOfThreeWords", "/w \"a b c\"", "/w", {"a b c"}},
    {"TwoGroupsAfterPlainWord", "/w plain \"a b\" 'c d'", "/w", {"plain", "a b", "c d"}},
    {"QuotedPathWithBlanks", "\"/Volumes/Samba 3/installer\" one two", "/Volumes/Samba 3/installer", {"one", "two"}},
    {"SingleQuotedPath", "'/a b/c' x", "/a b/c", {"x"}},
    {"QuotedPathAlone", "\"/a b/c\"", "/a b/c", {}},
    {"TwoBlanksGiveEmptyArgument", "/w a  b", "/w", {"a", "", "b"}},
    {"TrailingBlankGivesEmptyLastArgument", "/w a ", "/w", {"a", ""}},
    {"ApostropheInsideWordIsRemoved", "/w O'Brien", "/w", {"OBrien"}},
    {"SingleQuotedWordStaysOwnArgument", "/w a \"b\"", "/w", {"a", "b"}},
    {"WordEndingInQuoteClosingNoGroupStaysOwn", "/w a b'", "/w", {"a", "b"}},
    {"UnclosedGroupLeavesWords", "/w \"a b", "/w", {"a", "b"}},
    {"GroupClosesAtFirstMatchingEnd", "/w \"a b\" c\"", "/w", {"a b", "c"}},
    {"MixedQuotesInsideGroup", "/w \"a 'b c' d\"", "/w", {"a b c d"}},
    {"UnclosedQuotedPathNamesNothing", "\"/a b/c x", "", {}},
    {"LeadingBlankGivesEmptyPath", " /bin/ls", "", {"/bin/ls"}},
    {"ByteOneBecomesBlank", "/w a\x01" "b", "/w", {"a b"}},
    {"OtherBackslashesStay", "/w a\\tb c\\\\d", "/w", {"a\\tb", "c\\\\d"}},
    {"PathKeepsItsQuoteCharacters", "/odd'path x", "/odd'path", {"x"}},
    {"Utf8Arguments", "/w Jörg \"Ünïcode name\"", "/w", {"Jörg", "Ünïcode name"}},
};

// The row's name becomes part of the test's name, so names must be unique and consist of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Table, CommandLineSplitter, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST(CommandLineSplitterEmpty, EmptyLineGivesNothing)
{
    // A null QString, which the table cannot give, as fromUtf8 makes an empty but not null string
    // of "".
    const service::SplitCommand split = service::splitCommandLine(QString());
    EXPECT_TRUE(split.program.isEmpty());
    EXPECT_TRUE(split.arguments.isEmpty());
}

} // namespace
