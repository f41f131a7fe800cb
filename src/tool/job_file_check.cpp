/*
 * Decides whether the bytes of a property list describe the job of a given label. The label first
 * selects the expected daemon, then the XML is walked as pairs of key and value, and the values
 * found are compared once the whole dict has been read. Anything that breaks the expected shape
 * gives false. The node helpers accept the null node pugixml returns at the end of a list, so the
 * walk needs few checks of its own.
 */
#include "job_file_check.h"

#include <pugixml.hpp>

#include <string_view>

namespace tool {

namespace {

std::string textOf(pugi::xml_node node)
{
    // Text and CDATA parts are joined, so "/opt/local" followed by a CDATA part "/sbin/smbd" reads
    // as one path; child elements add nothing.
    std::string text;
    for (pugi::xml_node part = node.first_child(); part; part = part.next_sibling()) {
        if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata)
            text += part.value();
    }
    return text;
}

pugi::xml_node nextElement(pugi::xml_node node)
{
    // A node that is already an element is returned as it is, so callers pass next_sibling() to
    // move on.
    while (node && node.type() != pugi::node_element)
        node = node.next_sibling();
    return node;
}

} // namespace

std::string daemonOfJob(const std::string& label)
{
    if (label == "org.samba.smbd")
        return "/opt/local/sbin/smbd";
    if (label == "org.samba.nmbd")
        return "/opt/local/sbin/nmbd";
    return {};
}

bool isJobFileFor(const std::string& contents, const std::string& label)
{
    const std::string daemon = daemonOfJob(label);
    if (daemon.empty())
        return false;
    pugi::xml_document doc;
    // Texts are read as Velmo's property-list reader reads them: line ends and lone blanks kept.
    const unsigned options = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;
    // The encoding is fixed to UTF-8 rather than detected from the bytes.
    if (!doc.load_buffer(contents.data(), contents.size(), options, pugi::encoding_utf8))
        return false;
    const pugi::xml_node plist = doc.document_element();
    if (std::string_view(plist.name()) != "plist")
        return false;
    const pugi::xml_node dict = nextElement(plist.first_child());
    // The plist must hold the dict as its first element and no other element after it.
    if (!dict || std::string_view(dict.name()) != "dict" || nextElement(dict.next_sibling()))
        return false;

    // A key given twice counts as its last value, as in Velmo's reader.
    pugi::xml_node labelValue, programValue, argumentsValue;
    for (pugi::xml_node key = nextElement(dict.first_child()); key; key = nextElement(key.next_sibling())) {
        if (std::string_view(key.name()) != "key")
            return false;
        const pugi::xml_node value = nextElement(key.next_sibling());
        if (!value)
            return false;
        const std::string name = textOf(key);
        if (name == "Label")
            labelValue = value;
        else if (name == "Program")
            programValue = value;
        else if (name == "ProgramArguments")
            argumentsValue = value;
        // Moving to the value here makes the loop's own step land on the next key: after "Label"
        // and its string, the next pass starts at the third element.
        key = value;
    }
    if (!labelValue || std::string_view(labelValue.name()) != "string" || textOf(labelValue) != label)
        return false;
    std::string program;
    if (programValue && std::string_view(programValue.name()) == "string")
        program = textOf(programValue);
    // ProgramArguments counts only when Program gives no text: with Program "/bin/sh" the result
    // is false, even if the first argument is the daemon.
    if (program.empty() && argumentsValue && std::string_view(argumentsValue.name()) == "array") {
        const pugi::xml_node first = nextElement(argumentsValue.first_child());
        if (first && std::string_view(first.name()) == "string")
            program = textOf(first);
    }
    // The comparison is exact, so a blank around the path fails; an empty program fails too, as
    // daemon is not empty here.
    return program == daemon;
}

} // namespace tool
