/*
 * Reads property lists through pugixml and builds new ones as plain text. On the reading side, the
 * getters find a value by its key and then check its element name, so a value of another type
 * counts as absent. On the writing side, calls append to one string in document order, with a
 * depth counter for the tabs; each begin needs its matching end, and finish comes last. The
 * finished text can then be put on disk through a temporary file.
 */
#include "plist.h"

#include <fstream>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace standins {

std::optional<PlistDict> PlistDict::load(const fs::path& file)
{
    auto doc = std::make_shared<pugi::xml_document>();
    if (!doc->load_file(file.c_str()))
        return std::nullopt;
    pugi::xml_node dict = doc->child("plist").child("dict");
    if (!dict)
        return std::nullopt;
    PlistDict result;
    // The node is a handle into the document, so the two are kept together. Moving the shared
    // pointer leaves the document where it is, and copies of the result share it.
    result.doc_ = std::move(doc);
    result.dict_ = dict;
    return result;
}

pugi::xml_node PlistDict::valueOf(const std::string& key) const
{
    // A dict holds keys and values as alternating siblings, so the value is the element right
    // after its key. With a duplicate key the first one wins.
    for (pugi::xml_node node = dict_.child("key"); node; node = node.next_sibling("key")) {
        if (node.text().as_string() == key)
            return node.next_sibling();
    }
    return {};
}

std::optional<std::string> PlistDict::string(const std::string& key) const
{
    pugi::xml_node value = valueOf(key);
    if (!value || std::string(value.name()) != "string")
        return std::nullopt;
    return std::string(value.text().as_string());
}

std::vector<std::string> PlistDict::stringArray(const std::string& key) const
{
    std::vector<std::string> items;
    pugi::xml_node value = valueOf(key);
    if (!value || std::string(value.name()) != "array")
        return items;
    // Items of other types are skipped; a missing key and an empty array both give an empty list.
    for (pugi::xml_node item = value.child("string"); item; item = item.next_sibling("string"))
        items.emplace_back(item.text().as_string());
    return items;
}

bool PlistDict::boolean(const std::string& key) const
{
    pugi::xml_node value = valueOf(key);
    // The value is the element's name, <true/>; a missing key reads as false.
    return value && std::string(value.name()) == "true";
}

std::string xmlEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the ampersands of inserted entities are not escaped again: "a<b"
    // becomes "a&lt;b".
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

PlistWriter::PlistWriter()
{
    text_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n";
}

void PlistWriter::indent() { text_.append(static_cast<size_t>(depth_), '\t'); }

void PlistWriter::keyLine(const std::string& key)
{
    indent();
    text_ += "<key>" + xmlEscape(key) + "</key>\n";
}

void PlistWriter::beginDict(const std::string& key)
{
    // The root dict and dicts inside an array have no key; an empty key leaves the line out.
    if (!key.empty())
        keyLine(key);
    indent();
    text_ += "<dict>\n";
    ++depth_;
}

void PlistWriter::endDict()
{
    // Lowered before indenting, so the closing tag lines up with its opening one. An end without a
    // begin would make the depth negative, which indent() would cast to a huge count.
    --depth_;
    indent();
    text_ += "</dict>\n";
}

void PlistWriter::beginArray(const std::string& key)
{
    keyLine(key);
    indent();
    text_ += "<array>\n";
    ++depth_;
}

void PlistWriter::endArray()
{
    --depth_;
    indent();
    text_ += "</array>\n";
}

void PlistWriter::string(const std::string& key, const std::string& value)
{
    keyLine(key);
    arrayString(value);
}

void PlistWriter::arrayString(const std::string& value)
{
    indent();
    text_ += "<string>" + xmlEscape(value) + "</string>\n";
}

void PlistWriter::date(const std::string& key, const std::string& isoValue)
{
    keyLine(key);
    indent();
    text_ += "<date>" + xmlEscape(isoValue) + "</date>\n";
}

void PlistWriter::integer(const std::string& key, long long value)
{
    keyLine(key);
    indent();
    text_ += "<integer>" + std::to_string(value) + "</integer>\n";
}

void PlistWriter::boolean(const std::string& key, bool value)
{
    keyLine(key);
    indent();
    text_ += value ? "<true/>\n" : "<false/>\n";
}

// Appends the closing tag to the stored text itself, so call it once, after the last end.
std::string PlistWriter::finish()
{
    text_ += "</plist>\n";
    return text_;
}

bool writeFileAtomically(const fs::path& file, const std::string& content)
{
    // The temporary lies in the target's folder, so the rename stays within one file system; the
    // pid keeps the temporaries of different processes apart.
    const fs::path temp = file.string() + ".tmp." + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << content;
        // Flushing brings out write errors while the old file is still in place, and the block
        // closes the stream before the rename.
        if (!out.flush())
            return false;
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace standins
