#include "name_check.h"

#include <strings.h>

namespace tool {

namespace {

bool isPlainCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
        || c == '_' || c == '-';
}

bool isAcceptable(const std::string& text, size_t maxLength, bool allowPlus)
{
    if (text.empty() || text.size() > maxLength || text.front() == '-')
        return false;
    for (char c : text) {
        if (!isPlainCharacter(c) && !(allowPlus && c == '+'))
            return false;
    }
    return true;
}

} // namespace

bool isAcceptableUserName(const std::string& name)
{
    return isAcceptable(name, 64, false);
}

bool isPlainFileName(const std::string& name)
{
    return isAcceptable(name, 255, false);
}

bool sameWord(const std::string& word, const char* expected)
{
    return strcasecmp(word.c_str(), expected) == 0;
}

bool isAcceptableReceiptIdentifier(const std::string& identifier)
{
    return isAcceptable(identifier, 255, true);
}

} // namespace tool
