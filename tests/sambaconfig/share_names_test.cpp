// Share names from folders and from the name field: safe for smb.conf, unique, never the server's own
// section.
#include "sambaconfig/share_names.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace sambaconfig;

// Checks the functions that turn a folder's name or typed text into a share name, and the one that
// then finds a free name. Folder names are stripped, put in upper case and cut to 12 characters,
// while typed names keep their case and inner blanks. freeShareName knows no list of shares: it
// asks the caller's predicate about each candidate.
TEST(ShareNames, FromFolderNames)
{
    struct Case {
        const char* folder;
        // Characters are removed before the cut: "Photographs 2012 archive" loses its blanks
        // first, so the 12 characters kept are PHOTOGRAPHS2.
        const char* share;
    } cases[] = {
        {"Photographs 2012 archive", "PHOTOGRAPHS2"},
        {"My Music (old)", "MYMUSICOLD"},
        {"Documents de travail", "DOCUMENTSDET"},
        {"Music", "MUSIC"},
        {"()", ""},
        {"   ", ""},
        {"[Projects]", "PROJECTS"},
        {"a]b[c", "ABC"},
        {"two\nlines", "TWOLINES"},
        {"tab\there", "TABHERE"},
        {"x:y*z?\"<>|%\\", "XYZ"},
        {"Café crème", "CAFÉCRÈME"},
        {"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shareNameFromFolderName(QString::fromUtf8(c.folder)), QString::fromUtf8(c.share)) << c.folder;
}

// Brackets and line breaks must go, or a typed name could open a second section in smb.conf.
TEST(ShareNames, TypedNamesLoseWhatASectionCannotHold)
{
    struct Case {
        const char* typed;
        const char* safe;
    } cases[] = {
        {"Music", "Music"},
        {"  Music  ", "Music"},
        {"a/b", "ab"},
        {"[evil]\n[global]", "evilglobal"},
        {"my share", "my share"},
        {" / ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(safeShareName(QString::fromUtf8(c.typed)), QString::fromUtf8(c.safe)) << c.typed;
}

TEST(ShareNames, FreeNamesCountUpAndNeverGiveGlobal)
{
    QSet<QString> taken;
    // Both the set and the question use upper case, so "music" collides with MUSIC and MUSIC_1 and
    // becomes music_2, in its own letter case.
    const auto isTaken = [&](const QString& n) { return taken.contains(n.toUpper()); };
    const auto add = [&](const QString& n) {
        const QString free = freeShareName(n, isTaken);
        taken.insert(free.toUpper());
        return free;
    };
    EXPECT_EQ(add("MUSIC"), "MUSIC");
    EXPECT_EQ(add("MUSIC"), "MUSIC_1");
    EXPECT_EQ(add("music"), "music_2");
    // Counting starts at 1 each time, so a number given up is used again.
    taken.remove("MUSIC_1");
    EXPECT_EQ(add("MUSIC"), "MUSIC_1");

    // Every name Samba reads as [global]: "globals" too, and blanks inside do not count.
    for (const char* reserved : {"global", "GLOBAL", "Global", "globals", "GLOBALS", "glo bal", " Global\t"}) {
        EXPECT_TRUE(isReservedShareName(reserved)) << reserved;
        // The predicate calls every name free, so the suffix comes from the reserved name alone.
        EXPECT_EQ(freeShareName(reserved, [](const QString&) { return false; }), QString(reserved) + "_1");
    }
    for (const char* share : {"global/x", "globalx", "my global"})
        EXPECT_FALSE(isReservedShareName(share)) << share;
}
