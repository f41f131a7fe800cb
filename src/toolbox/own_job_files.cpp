#include "own_job_files.h"
#include "platform/shown_text.h"

#include <pugixml.hpp>

#include <cstring>
#include <string_view>

namespace ownjobs {

namespace {

const char kPortOption[] = "--port=";

std::string underHostRoot(std::string root, const std::string& macPath)
{
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    return root + macPath;
}

// "--port=N", N a port number written as a port is written: digits, no leading zero, 1 to 65535.
bool isPortWord(const std::string& word)
{
    if (word.compare(0, std::strlen(kPortOption), kPortOption) != 0)
        return false;
    const std::string digits = word.substr(std::strlen(kPortOption));
    if (digits.empty() || digits.size() > 5 || digits.front() == '0'
        || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    return std::stoul(digits) <= 65535;
}

bool isBlank(const char* text)
{
    return std::string_view(text).find_first_not_of(" \t\r\n") == std::string_view::npos;
}

bool named(pugi::xml_node node, const char* name)
{
    return std::strcmp(node.name(), name) == 0;
}

// The elements in `node`, or why it holds something else: text, a comment, CDATA or a processing
// instruction, which one reader of property lists may skip and another may not.
std::string childElements(pugi::xml_node node, std::vector<pugi::xml_node>& elements)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            elements.push_back(child);
        else if (child.type() != pugi::node_pcdata || !isBlank(child.value()))
            return "<" + std::string(node.name()) + "> holds text, a comment or an instruction besides its elements";
    }
    return {};
}

// As childElements, for a node that takes no attribute either.
std::string elementsIn(pugi::xml_node node, std::vector<pugi::xml_node>& elements)
{
    if (node.first_attribute())
        return "<" + std::string(node.name()) + "> has an attribute";
    return childElements(node, elements);
}

// The text of a <key> or <string>: nothing in it but one run of text.
bool textOf(pugi::xml_node node, std::string& text)
{
    const pugi::xml_node only = node.first_child();
    if (node.first_attribute() || (only && (only.type() != pugi::node_pcdata || only.next_sibling())))
        return false;
    text = only ? only.value() : "";
    return true;
}

// The one XML declaration a job file may have, at its very start and written so: readers differ on
// another letter case, other attributes, or a declaration further on.
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// The one DOCTYPE it may have, the property list's public one: a reader that validates would read
// another DTD (an external SYSTEM one from anywhere) and take defaults from it.
constexpr char kDoctype[] = "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"";

bool endsAtPlistEnd(std::string_view contents)
{
    for (const std::string_view end : {"</plist>", "</plist>\n", "</plist>\r\n"}) {
        if (contents.size() >= end.size() && contents.substr(contents.size() - end.size()) == end)
            return true;
    }
    return false;
}

// Why the document around the <plist> is not a plain one, or empty; `plist` is set when it is.
std::string plistElementOf(const pugi::xml_document& document, std::string_view contents, pugi::xml_node& plist)
{
    pugi::xml_node doctype;
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        switch (node.type()) {
        case pugi::node_element:
            if (plist || !named(node, "plist"))
                return "it is no property list";
            plist = node;
            break;
        case pugi::node_declaration:
            if (node != document.first_child())
                return "it has an XML declaration after its start";
            if (contents.substr(0, std::strlen(kDeclaration)) != kDeclaration)
                return std::string("its XML declaration is not ") + kDeclaration;
            break;
        case pugi::node_doctype:
            if (std::strchr(node.value(), '['))
                return "its DOCTYPE declares entities";
            if (doctype || plist || std::strcmp(node.value(), kDoctype) != 0)
                return "its DOCTYPE is not the property list's public one, given once before <plist>";
            doctype = node;
            break;
        case pugi::node_pcdata:
            if (!isBlank(node.value()))
                return "it is no property list";
            break;
        default:
            return "it holds a comment, CDATA or a processing instruction";
        }
    }
    return plist ? std::string() : "it is no property list";
}

std::string argumentsMismatch(pugi::xml_node array, const JobDescription& job, const std::string& hostRoot)
{
    if (!named(array, "array"))
        return "its ProgramArguments is no array";
    std::vector<pugi::xml_node> items;
    if (const std::string problem = elementsIn(array, items); !problem.empty())
        return problem;
    const std::vector<std::string> expected = programArguments(job, hostRoot, 0);
    if (items.size() != expected.size())
        return "its ProgramArguments hold " + std::to_string(items.size()) + " words, the job's "
               + std::to_string(expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
        std::string word;
        if (!named(items[i], "string") || !textOf(items[i], word))
            return "its ProgramArguments word " + std::to_string(i + 1) + " is no plain string";
        const std::string at = "its ProgramArguments word " + std::to_string(i + 1) + ", " + platform::shownText(word);
        if (job.takesPort && expected[i].compare(0, std::strlen(kPortOption), kPortOption) == 0) {
            if (!isPortWord(word))
                return at + ", is not " + kPortOption + "N with N a port number";
        } else if (word != expected[i]) {
            return at + ", is not the job's " + platform::shownText(expected[i]);
        }
    }
    return {};
}

} // namespace

const JobDescription* jobOfLabel(const std::string& label)
{
    for (const JobDescription* job : {&kSmbdJob, &kNmbdJob}) {
        if (label == job->label)
            return job;
    }
    return nullptr;
}

std::string jobFilePath(const JobDescription& job)
{
    return std::string(kJobFolder) + '/' + job.label + ".plist";
}

std::vector<std::string> programArguments(const JobDescription& job, const std::string& hostRoot, int port)
{
    std::vector<std::string> words{job.program, "-F", "--no-process-group"};
    if (job.takesPort)
        words.push_back(kPortOption + std::to_string(port));
    words.push_back("--configfile=" + underHostRoot(hostRoot, kSmbConf));
    return words;
}

std::string jobFileMismatch(const std::string& contents, const JobDescription& job, const std::string& hostRoot)
{
    if (contents.find('\0') != std::string::npos)
        return "it is no property list";
    // A reference such as "&#0;" ends a text here and not for another reader, which would see words
    // after it that were never checked; the job's words need no character reference.
    if (contents.find("&#") != std::string::npos)
        return "it holds a character reference";
    pugi::xml_document document;
    // Every kind of node is kept, so that none passes unseen; texts are kept as they are written.
    const unsigned options = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_comments | pugi::parse_pi
                             | pugi::parse_declaration | pugi::parse_doctype | pugi::parse_ws_pcdata;
    if (!document.load_buffer(contents.data(), contents.size(), options, pugi::encoding_utf8))
        return "it is no property list";
    pugi::xml_node plist;
    if (const std::string problem = plistElementOf(document, contents, plist); !problem.empty())
        return problem;
    // pugixml drops text after the root element unseen, and a reader that reads on would take it: the
    // file ends at </plist> and one line end. (Text holding a second "</plist>" fails to parse, so the
    // last one is the end of the one element.)
    if (!endsAtPlistEnd(contents))
        return "it holds text after </plist>";
    for (pugi::xml_attribute attribute = plist.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        if (std::string_view(attribute.name()) != "version" || std::string_view(attribute.value()) != "1.0")
            return "<plist> has an attribute other than version=\"1.0\"";
        // pugixml keeps an attribute given twice; another reader may refuse the file or take either.
        if (attribute != plist.first_attribute())
            return "<plist> has its attribute version twice";
    }
    std::vector<pugi::xml_node> top;
    if (const std::string problem = childElements(plist, top); !problem.empty())
        return problem;
    if (top.size() != 1 || !named(top.front(), "dict"))
        return "it holds no single dictionary";

    std::vector<pugi::xml_node> entries;
    if (const std::string problem = elementsIn(top.front(), entries); !problem.empty())
        return problem;
    pugi::xml_node label, arguments;
    for (size_t i = 0; i < entries.size(); i += 2) {
        std::string key;
        if (!named(entries[i], "key") || !textOf(entries[i], key) || i + 1 == entries.size())
            return "its dictionary is not made of keys and values";
        pugi::xml_node* slot = key == "Label" ? &label : key == "ProgramArguments" ? &arguments : nullptr;
        if (!slot)
            return "its key " + platform::shownText(key) + " is not one of the job's";
        if (*slot)
            return "its key " + platform::shownText(key) + " is given twice";
        *slot = entries[i + 1];
    }
    if (!label)
        return "it has no Label";
    std::string labelText;
    if (!named(label, "string") || !textOf(label, labelText) || labelText != job.label)
        return "its Label is not " + platform::shownText(job.label);
    if (!arguments)
        return "it has no ProgramArguments";
    return argumentsMismatch(arguments, job, hostRoot);
}

} // namespace ownjobs
