// What the real testparm makes of the files the INI model writes.
#include "stores/ini_file.h"
#include "support/testparm_value.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

using stores::classINI_FILE;

namespace {

} // namespace

// Samba gives a share the share-level settings of [global] as they stand when the share's header is
// read. The model sorts DATA before GLOBAL, so the writer must put [GLOBAL] first.
TEST(IniWithTestparm, SharesInheritTheGlobalSettingsWritten)
{
    if (!QFile::exists("/usr/bin/testparm"))
        GTEST_SKIP() << "testparm is not installed";
    QTemporaryDir dir;
    classINI_FILE ini(dir.filePath("smb.conf"), false);
    ini.Put("global", "guest ok", "yes");
    ini.Put("global", "read only", "no");
    ini.Put("Data", "path", dir.path());
    ini.Save();

    EXPECT_EQ(testparmValue(ini.filePath(), "DATA", "guest ok"), "Yes");
    EXPECT_EQ(testparmValue(ini.filePath(), "DATA", "read only"), "No");
}

TEST(IniWithTestparm, WrittenParametersReachTheirOwnShare)
{
    if (!QFile::exists("/usr/bin/testparm"))
        GTEST_SKIP() << "testparm is not installed";
    QTemporaryDir dir;
    classINI_FILE ini(dir.filePath("smb.conf"), false);
    ini.Put("global", "workgroup", "W");
    ini.Put("my", "path", dir.path());
    ini.Put("my share", "path", dir.path());
    ini.Put("my share", "comment", "a = b; c");
    ini.Put("my", "read only", "no");
    ini.Save();

    EXPECT_EQ(testparmValue(ini.filePath(), "MY SHARE", "comment"), "a = b; c");
    EXPECT_EQ(testparmValue(ini.filePath(), "MY SHARE", "read only"), "Yes");
    EXPECT_EQ(testparmValue(ini.filePath(), "MY", "read only"), "No");
}

// Samba takes a share's name as written between "[" and "]", "/" and letters beyond ASCII included:
// the model of testparm's output, written, gives Samba every share again under its own name.
TEST(IniWithTestparm, ShareNamesSambaTakesSurviveTheModel)
{
    if (!QFile::exists("/usr/bin/testparm"))
        GTEST_SKIP() << "testparm is not installed";
    const QStringList names = {"a/b", "global/x", "x=y", "50%", " lead", "trail ", "#hash", ";semi", "a[b",
                               "ärger", "ქართ", "µ", "straße"};
    QString conf = "[global]\n\tworkgroup = W\n[a]\n\tcomment = plain a\n";
    for (qsizetype i = 0; i < names.size(); ++i)
        conf += "[" + names[i] + "]\n\tcomment = share " + QString::number(i) + "\n";
    QTemporaryDir dir;
    QFile in(dir.filePath("in.conf"));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write(conf.toUtf8());
    in.close();
    QProcess testparm;
    testparm.start("/usr/bin/testparm", {"-s", in.fileName()});
    ASSERT_TRUE(testparm.waitForFinished(60000));
    const QString normal = QString::fromUtf8(testparm.readAllStandardOutput());

    const auto model = classINI_FILE::ofText(dir.filePath("smb.conf"), normal);
    model->Save();
    EXPECT_EQ(testparmValue(model->filePath(), "a", "comment"), "plain a");
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(testparmValue(model->filePath(), names[i], "comment"), "share " + QString::number(i))
            << names[i].toStdString();
}
