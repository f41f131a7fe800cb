/*
 * Tests names against one small ASCII set and compares command words. The user name check returns
 * a reason to show and the file name check a plain yes or no, but both rest on the same character
 * test.
 */
#include "name_check.h"

#include <strings.h>

namespace tool {

namespace {

bool isPlainCharacter(char c)
{
    // Explicit ranges keep the locale out of it, and the bytes of a non-ASCII UTF-8 letter fail.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
        || c == '_' || c == '-';
}

bool hasPlainCharactersOnly(const std::string& text)
{
    // front() needs a text that is not empty, so both callers test for that first.
    if (text.front() == '-')
        return false;
    for (char c : text) {
        if (!isPlainCharacter(c))
            return false;
    }
    return true;
}

} // namespace

std::string userNameProblem(const std::string& name)
{
    if (name.empty())
        return "it is empty";
    if (name.size() > kMaxUserNameBytes)
        return "it is longer than " + std::to_string(kMaxUserNameBytes) + " bytes";
    if (!hasPlainCharactersOnly(name))
        return "use letters, digits, \".\", \"_\" and \"-\", not beginning with \"-\"";
    return {};
}

bool isPlainFileName(const std::string& name)
{
    return !name.empty() && name.size() <= 255 && hasPlainCharactersOnly(name);
}

bool sameWord(const std::string& word, const char* expected)
{
    return strcasecmp(word.c_str(), expected) == 0;
}

} // namespace tool
