// dscacheutil and MacPorts' port stand-ins.
#include <gtest/gtest.h>

#include <pwd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "host_root_fixture.h"

namespace {

// The listing is checked in two directions: first each record for its shape, then the machine's
// own account database, read with getpwent, against the listing. The second pass notices a
// left-out account, which no check of the records alone could show.
TEST(Dscacheutil, PrintsEveryAccountAsARecord)
{
    HostRoot host;
    ASSERT_TRUE(host.laidOut());
    const CommandResult listed = host.run("/usr/bin/dscacheutil", {"-q", "user"});
    ASSERT_EQ(listed.exitCode, 0);

    // A blank line ends a record. A newline left at the end of the last one does no harm, since
    // the split into lines drops empty parts.
    const QStringList records = listed.out.split("\n\n", Qt::SkipEmptyParts);
    ASSERT_FALSE(records.isEmpty());
    bool sawRoot = false;
    for (const QString& record : records) {
        const QStringList lines = record.split('\n', Qt::SkipEmptyParts);
        // Seven is the name line plus the six fields sought below, so a repeated or extra line
        // fails too. It has to be an ASSERT because lines[0] is read next.
        ASSERT_EQ(lines.size(), 7) << record.toStdString();
        EXPECT_TRUE(lines[0].startsWith("name: "));
        // On a list, contains compares whole lines, so this matches only a gecos line with nothing
        // after its space.
        EXPECT_FALSE(lines.contains("gecos: ")) << "a full name is never empty: " << record.toStdString();
        for (const char* field : {"password: ", "uid: ", "gid: ", "dir: ", "shell: ", "gecos: "}) {
            bool found = false;
            for (const QString& line : lines)
                found = found || line.startsWith(field);
            EXPECT_TRUE(found) << field << " in " << record.toStdString();
        }
        EXPECT_FALSE(record.contains("dir: /home/")) << "homes under /home are reported under /Users";
        if (lines[0] == "name: root") {
            sawRoot = true;
            // The newline or the end of the record must follow the 0, so that a longer number
            // starting with 0 doesn't pass.
            EXPECT_TRUE(record.contains("uid: 0\n") || record.endsWith("uid: 0"));
            EXPECT_TRUE(record.contains("dir: /root"));
        }
    }
    EXPECT_TRUE(sawRoot);

    // Every account whose home lies under /home is reported with that home under /Users; one without
    // a full name (useradd's default, or adduser's ",,,") with its short name as the full name.
    setpwent();
    // getpwent may reuse its storage on the next call, so the fields are copied into QStrings
    // within the same pass.
    while (const passwd* account = getpwent()) {
        const QString name = QString::fromLocal8Bit(account->pw_name);
        // The full name is the part before the first comma: ",,," gives an empty string, "Ann
        // Lee,12,," gives "Ann Lee".
        const QString gecos = QString::fromLocal8Bit(account->pw_gecos).section(',', 0, 0);
        // The first section call drops everything through this account's name line and the second
        // cuts at the next blank line, so the gecos is sought in this account's record and not in
        // a neighbour's.
        if (gecos.trimmed().isEmpty())
            EXPECT_TRUE(listed.out.contains("name: " + name + "\n")
                        && listed.out.section("name: " + name + "\n", 1).section("\n\n", 0, 0).contains("gecos: " + name))
                << name.toStdString();
        const QString home = QString::fromLocal8Bit(account->pw_dir);
        if (!home.startsWith("/home/"))
            continue;
        EXPECT_TRUE(listed.out.contains("name: " + name + "\n")) << name.toStdString();
        // mid(6) drops "/home/", so /home/alice must appear as /Users/alice.
        EXPECT_TRUE(listed.out.contains("dir: /Users/" + home.mid(6) + "\n")) << name.toStdString();
    }
    endpwent();
    EXPECT_NE(host.run("/usr/bin/dscacheutil", {"-q", "group"}).exitCode, 0);
}

TEST(Port, ListsTheInstalledPortsTheHostRootHolds)
{
    QTemporaryFile list;
    ASSERT_TRUE(list.open());
    // ncursesw lacks "(active)" so that the pipeline below has a port to filter out.
    list.write("zlib @1.2.5_0 (active)\nncursesw @5.7_0\ngperf @3.0.4_0 (active)\n");
    // Closing flushes the lines for the layout to read; the file itself stays until the object is
    // destroyed.
    list.close();
    HostRoot host({"--macports", list.fileName()});
    ASSERT_TRUE(host.laidOut());

    const CommandResult installed = host.run("/opt/local/bin/port", {"installed"});
    EXPECT_EQ(installed.exitCode, 0);
    EXPECT_EQ(installed.out, "The following ports are currently installed:\n"
                             "  zlib @1.2.5_0 (active)\n"
                             "  ncursesw @5.7_0\n"
                             "  gperf @3.0.4_0 (active)\n");

    // The uninstaller's pipeline over it keeps the names of the active ports.
    const CommandResult active = host.run(
        "/bin/sh", {"-c", host.at("/opt/local/bin/port") +
                              " installed 2>/dev/null|/usr/bin/grep active|/usr/bin/sed -e's/^ *//g'| "
                              "/usr/bin/cut -f1 -d' '"});
    // For "  zlib @1.2.5_0 (active)", grep keeps the line, sed strips the indent and cut takes
    // "zlib". With the indent left in, cut's first field would be empty.
    EXPECT_EQ(active.out, "zlib\ngperf\n");

    // The list is removed after the layout, so the tool has to look at it on each run.
    QFile::remove(host.at("/opt/local/var/macports/installed-ports.txt"));
    EXPECT_EQ(host.run("/opt/local/bin/port", {"installed"}).out, "No ports are installed.\n");
}

TEST(Port, IsAbsentWithoutAList)
{
    HostRoot host;
    ASSERT_TRUE(host.laidOut());
    EXPECT_FALSE(QFileInfo::exists(host.at("/opt/local/bin/port")));
}

}  // namespace
