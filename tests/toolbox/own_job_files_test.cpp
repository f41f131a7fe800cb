// The one description of Velmo's two launchd jobs: which forms of their files it takes. The files the
// tool refuses, one spoiled piece each, are in tests/tool/tool_copy_test.cpp.
#include "support/own_job_file.h"
#include "toolbox/own_job_files.h"

#include <gtest/gtest.h>

namespace {

// The blank in the path is deliberate: it checks that a root with a blank is carried through the
// job file and the comparison intact.
const QString kRoot = QStringLiteral("/tmp/velmo root");

// Swaps the port word in an otherwise correct nmbd file, so a refusal can be due to that word
// alone. It relies on the served file containing "--port=137" exactly.
std::string nmbdWithPort(const QByteArray& portWord)
{
    return test_support::ownJobFile("org.samba.nmbd", kRoot).replace("--port=137", portWord).toStdString();
}

// nmbd's port is whatever free port the demo's web service found (or the demo host kept from its first
// run): any port number, written as one, and nothing else.
TEST(OwnJobFiles, NmbdTakesAPortNumberAndNothingElse)
{
    // Both ends of 1 to 65535 are tried along with their neighbours 0 and 65536. Spellings that a
    // lenient number parser would accept, such as a sign, a leading zero or a blank, must fail,
    // and the eleven-digit number must not wrap round into the valid range.
    const struct {
        const char* word;
        bool accepted;
    } cases[] = {
        {"--port=137", true},       {"--port=1", true},           {"--port=65535", true},
        {"--port=0", false},        {"--port=65536", false},      {"--port=0137", false},
        {"--port=+137", false},     {"--port=137 ", false},       {"--port= 137", false},
        {"--port=", false},         {"--port=99999999999", false}, {"--port=137;id", false},
        {"--port 137", false},      {"-p=137", false},
    };
    for (const auto& c : cases) {
        // An empty result means the file is accepted; otherwise the text says what differs and is
        // printed with a failure.
        const std::string mismatch = ownjobs::jobFileMismatch(nmbdWithPort(c.word), ownjobs::kNmbdJob, kRoot.toStdString());
        EXPECT_EQ(mismatch.empty(), c.accepted) << c.word << ": " << mismatch;
    }
}

TEST(OwnJobFiles, LayoutThatChangesNoValueIsTaken)
{
    const std::string served = test_support::ownJobFile("org.samba.smbd", kRoot).toStdString();
    const std::string root = kRoot.toStdString();
    // Cuts the file at the two keys and the end of the dictionary and puts the Label part after
    // the arguments. This needs Label to come first in the served file and the first "</dict>" to
    // be the one closing it.
    const auto swapped = [&] {
        std::string text = served;
        const size_t label = text.find("\t<key>Label</key>");
        const size_t arguments = text.find("\t<key>ProgramArguments</key>");
        const size_t end = text.find("</dict>");
        return text.substr(0, label) + text.substr(arguments, end - arguments)
               + text.substr(label, arguments - label) + text.substr(end);
    }();
    // Line breaks and tabs between elements may vary, but a blank inside an element is part of its
    // value and spoils it. The version row searches for "1.0" together with the text after it,
    // because the XML declaration can hold the same number; just the three characters are
    // replaced. The CR LF row first removes the file's last character, its line feed.
    const struct {
        const char* what;
        std::string text;
        bool accepted;
    } cases[] = {
        {"as served", served, true},
        {"keys in the other order", swapped, true},
        {"no declaration, no DOCTYPE", served.substr(served.find("<plist")), true},
        {"on one line", [&] {
             // Blanks are kept, since the root path contains one and removing it would change a
             // value.
             std::string text;
             for (const char c : served)
                 if (c != '\n' && c != '\t')
                     text += c;
             return text;
         }(), true},
        {"a comment before the property list", "<!-- x -->" + served.substr(served.find("<plist")), false},
        {"a processing instruction", "<?velmo x?>" + served.substr(served.find("<plist")), false},
        {"text in the dictionary", std::string(served).insert(served.find("</dict>"), "stray"), false},
        {"plist of another version", std::string(served).replace(served.find("1.0\">\n<dict"), 3, "2.0"), false},
        {"a blank around a word", std::string(served).replace(served.find(">-F<"), 4, "> -F<"), false},
        {"a NUL byte", std::string(served).insert(served.find("</plist>"), 1, '\0'), false},
        {"a CR LF after </plist>", served.substr(0, served.size() - 1) + "\r\n", true},
        {"text after </plist>", served + "x", false},
        {"a blank after </plist>", served + " ", false},
        {"a comment after </plist>", served + "<!-- -->", false},
    };
    for (const auto& c : cases) {
        const std::string mismatch = ownjobs::jobFileMismatch(c.text, ownjobs::kSmbdJob, root);
        EXPECT_EQ(mismatch.empty(), c.accepted) << c.what << ": " << mismatch;
    }
}

} // namespace
