// Reading and writing the small XML property lists the stand-ins exchange (job files, receipts,
// package descriptions, hdiutil's answer).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

namespace standins {

// A property list file whose root is a dict; empty optional when the file is missing or malformed.
class PlistDict {
public:
    static std::optional<PlistDict> load(const std::filesystem::path& file);

    std::optional<std::string> string(const std::string& key) const;
    std::vector<std::string> stringArray(const std::string& key) const;
    bool boolean(const std::string& key) const;

private:
    pugi::xml_node valueOf(const std::string& key) const;

    std::shared_ptr<pugi::xml_document> doc_;
    pugi::xml_node dict_;
};

// Builds the text of a property list, one key after the other.
class PlistWriter {
public:
    PlistWriter();
    void beginDict(const std::string& key = {});
    void endDict();
    void beginArray(const std::string& key);
    void endArray();
    void string(const std::string& key, const std::string& value);
    void arrayString(const std::string& value);
    void date(const std::string& key, const std::string& isoValue);
    void integer(const std::string& key, long long value);
    void boolean(const std::string& key, bool value);
    std::string finish();

private:
    void indent();
    void keyLine(const std::string& key);

    std::string text_;
    int depth_ = 0;
};

std::string xmlEscape(const std::string& text);

// Writes a whole file through a temporary beside it, so a reader never sees half of it.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& content);

}  // namespace standins
