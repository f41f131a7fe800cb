// Uninstall/Remove on the stand-ins: receipts removed through the real tool, the launchd jobs and
// installer images, what the user is told, the main window's flags and the quit.
#include "uninstaller_host.h"

#include "app/velmo.h"
#include "mainwindow/main_config.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace uninstaller_test {
namespace {

using uninstaller::Box;

// This is the text for a run without failures. It also appears when MacPorts' packages were left
// in place or when some ticked packages were not installed.
const char* const kAllGone = "Selected items uninstalled. The application will now quit.";

// Takes the last word of each pkgDelete line, so a line ending in "pkgDelete org.macports.zlib"
// gives "org.macports.zlib". The log's order and any repeats are kept, so comparing the result
// with a list also checks the sequence and that each receipt was asked for once.
QStringList pkgDeleteLines(const QStringList& logged)
{
    QStringList receipts;
    for (const QString& line : logged) {
        if (line.contains(QLatin1String(" pkgDelete ")))
            receipts << line.section(u' ', -1);
    }
    return receipts;
}

// Adds the before-and-after checks that the removal tests share; the derived fixtures only change
// what the host holds or what MacPorts reports.
class Removal : public UninstallerTest {
protected:
    // Every entry of the receipts, taken before the run.
    QMap<QString, QStringList> entriesOf(const QStringList& receipts) const
    {
        QMap<QString, QStringList> entries;
        for (const QString& receipt : receipts)
            entries[receipt] = receiptEntries(receipt);
        return entries;
    }

    // An entry that is gone, or a folder that still holds something.
    void expectRemoved(const QString& entry) const
    {
        // Receipt entries are written without a leading slash, as in opt/a, so one is put in front
        // before the path is placed in the host root.
        const QFileInfo info(at(u'/' + entry));
        // A folder may stay only if something is left in it, since other packages or the host can
        // share it; an empty one fails. A link to a folder is not treated as a folder and must be
        // gone. Hidden and System make dot files and broken links count as content.
        if (info.exists() && info.isDir() && !info.isSymLink())
            EXPECT_FALSE(QDir(info.filePath()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
                << entry.toStdString();
        else
            EXPECT_FALSE(info.exists() || info.isSymLink()) << entry.toStdString();
    }

    // Hidden names are listed too, otherwise a dot file that stayed would go unnoticed. Sorting by
    // name gives the comparisons a fixed order.
    QStringList cacheLeft() const
    {
        return QDir(cacheFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
};

TEST_F(Removal, AllInstalledRemovesEveryReceiptTheJobsAndTheImagesButNotSmbConf)
{
    const QMap<QString, QStringList> entries = entriesOf(kReceipts);
    uninstallw* sheet = openSheet();
    sheet->allinstc->click(); // from the opening tick to none
    sheet->allinstc->click(); // everything
    // The second click on All Installed ticked this box as well, so this click clears it again,
    // and smb.conf is expected to survive.
    sheet->smbconfc->click();
    ASSERT_TRUE(uninstall(sheet));

    for (const QString& receipt : kReceipts) {
        EXPECT_FALSE(receiptExists(receipt)) << receipt.toStdString();
        for (const QString& entry : entries[receipt])
            expectRemoved(entry);
    }
    EXPECT_TRUE(QFileInfo::exists(at("/opt/local/etc/samba3/smb.conf")));
    for (const QString& label : {QStringLiteral("org.samba.smbd"), QStringLiteral("org.samba.nmbd")}) {
        // A job has two traces, its plist on disk and its loaded state, and both have to be gone.
        EXPECT_FALSE(QFileInfo::exists(at("/Library/LaunchDaemons/" + label + ".plist")));
        EXPECT_FALSE(jobLoaded(label));
    }
    EXPECT_EQ(cacheLeft(), (QStringList{".samba3-x.dmg", "other.dmg", "samba3-dir.dmg"}));
    // Equality with kReceipts means one pkgDelete for each receipt, in that very order.
    EXPECT_EQ(pkgDeleteLines(velmoLogLines()), kReceipts);
    // The blank after the path keeps a program whose path merely begins the same from matching.
    for (const QString& line : velmoLogLines())
        EXPECT_TRUE(line.startsWith(App()->wrapf().shellPath() + u' ')) << line.toStdString();
    EXPECT_EQ(messages, QStringList{kAllGone});
    // The run ends in a quit, so the main window is checked to be still there before its flags are
    // read.
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->sambaInstalled() || window->sambaPresent || window->sambaProperly || window->sambaRunning
                 || window->sambaWasRunning);
    // The flag goes with the quit: this run sets it, while the cancelled one leaves it false.
    EXPECT_TRUE(window->dontPrompt);
}

class MacPortsRemoval : public Removal {
protected:
    QByteArray macPortsList() const override { return "zlib @1.2.5_0 (active)\nsamba3 @3.6.25_0 (active)\n"; }
};

TEST_F(MacPortsRemoval, LeavesTheirReceiptsAndFindsSambaStillInstalled)
{
    const QStringList kept = {"org.macports.samba3", "org.macports.zlib"};
    const QMap<QString, QStringList> entries = entriesOf(kReceipts);
    uninstallw* sheet = openSheet();
    // MacPorts was found, so All Installed is disabled and the packages it does not manage are
    // ticked one by one. The zlib and samba boxes are disabled and stay unticked.
    for (QCheckBox* box : {sheet->libiconvc, sheet->opensslc, sheet->expatc, sheet->ncursesc})
        box->click();
    ASSERT_TRUE(uninstall(sheet));

    for (const QString& receipt : kReceipts) {
        if (kept.contains(receipt)) {
            EXPECT_TRUE(receiptExists(receipt)) << receipt.toStdString();
            // QFileInfo::exists follows links and is false for a broken one, so isSymLink is asked
            // too before an entry counts as lost.
            for (const QString& entry : entries[receipt])
                EXPECT_TRUE(QFileInfo::exists(at(u'/' + entry)) || QFileInfo(at(u'/' + entry)).isSymLink())
                    << entry.toStdString();
        } else {
            EXPECT_FALSE(receiptExists(receipt)) << receipt.toStdString();
        }
    }
    QStringList removed = kReceipts;
    removed.removeIf([&kept](const QString& r) { return kept.contains(r); });
    EXPECT_EQ(pkgDeleteLines(velmoLogLines()), removed);
    // Only the last message is compared, because the sheet already gave its MacPorts message while
    // opening.
    EXPECT_EQ(messages.last(), kAllGone);
    // Samba's own package stayed: the probe after the run finds it.
    EXPECT_TRUE(window->sambaPresent);
    EXPECT_TRUE(window->sambaInstalled());
}

TEST_F(Removal, CancelledPasswordRequestRemovesNothingAndKeepsTheSheet)
{
    qputenv("VELMO_AUTH", "cancel");
    const QStringList cacheBefore = cacheLeft();
    uninstallw* sheet = openSheet();
    // This box opens ticked, so the click takes the launchd jobs out of the run; the next click
    // ticks zlib and the packages that go with it.
    sheet->launchctlc->click();
    sheet->zlibc->click();
    EXPECT_FALSE(uninstall(sheet));

    const QStringList logged = velmoLogLines();
    // The refused command is logged, but it is the only one: the run stops at the first cancelled
    // request instead of asking again for each receipt.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.first(), App()->wrapf().shellPath() + " pkgDelete org.macports.samba3");
    for (const QString& receipt : kReceipts)
        EXPECT_TRUE(receiptExists(receipt)) << receipt.toStdString();
    EXPECT_EQ(cacheLeft(), cacheBefore);
    EXPECT_TRUE(jobLoaded("org.samba.smbd"));
    EXPECT_EQ(messages, QStringList{"Nothing was removed."});
    // The sheet stays usable after the cancel, so the user can try again or close it.
    EXPECT_TRUE(sheet->PushButton1->isEnabled());
    EXPECT_TRUE(sheet->PushButton2->isEnabled());
    EXPECT_FALSE(window->dontPrompt);
}

TEST_F(Removal, FailedForgetIsToldAndAnUnknownReceiptIsNot)
{
    // The real program is moved aside first, because the wrapper written next hands it every call
    // except the forgetting of zlib, which prints a line and exits with 1.
    ASSERT_TRUE(QFile::rename(at("/usr/sbin/pkgutil"), at("/usr/sbin/pkgutil.real")));
    replaceProgram("/usr/sbin/pkgutil",
                   "#!/bin/sh\n"
                   "if [ \"$1\" = --forget ] && [ \"$2\" = org.macports.zlib ]; then\n"
                   "  echo \"pkgutil: cannot forget $2\"; exit 1\nfi\n"
                   "exec \"$VELMO_ROOT/usr/sbin/pkgutil.real\" \"$@\"\n");
    runTool({"pkgDelete", "org.macports.cyrus-sasl2"}); // now unknown to the system
    uninstallw* sheet = openSheet();
    sheet->launchctlc->click();
    sheet->zlibc->click();
    ASSERT_TRUE(uninstall(sheet));

    // One failure changes the message but not the ending: uninstall still reports success and the
    // application quits.
    EXPECT_EQ(messages, QStringList{"Some selected items could not be removed. The application will now quit."});
    // The explanation is the receipt's name followed by the tool's own output. The missing
    // cyrus-sasl2 adds no entry, which is why the list holds just one.
    EXPECT_EQ(explanations, QStringList{"org.macports.zlib: pkgutil: cannot forget org.macports.zlib"});
    // The failure at zlib does not keep the other receipts from being removed.
    EXPECT_FALSE(receiptExists("org.macports.samba3"));
    EXPECT_FALSE(receiptExists("org.macports.openssl"));
}

class EmptyHost : public Removal {
protected:
    bool installsSamba() const override { return false; }
};

TEST_F(EmptyHost, NothingTickedRunsNoCommandAndDoesNotQuit)
{
    uninstallw* sheet = openSheet();
    sheet->allinstc->click(); // unticks the extra-file boxes too
    EXPECT_FALSE(uninstall(sheet));
    EXPECT_TRUE(velmoLogLines().isEmpty());
    EXPECT_EQ(messages, QStringList{"Nothing was removed."});
    // All five files of the cache folder are still there, so no image was touched either.
    EXPECT_EQ(cacheLeft().size(), 5);
    EXPECT_TRUE(sheet->PushButton1->isEnabled());
}

TEST_F(EmptyHost, ProgressEndsAtTheLastReceiptsCount)
{
    // org.macports.zlib with three entries: opt, opt/a, opt/b.
    const QString package = at("/Volumes/Test/zlib.pkg");
    QDir().mkpath(package + "/Contents/Payload/opt");
    QFile info(package + "/Contents/Info.plist");
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>Identifier</key><string>org.macports.zlib</string><key>Version</key><string>1</string>"
               "<key>Title</key><string>zlib</string></dict></plist>\n");
    // Closing writes the buffered text to disk, so the install below reads a complete Info.plist.
    info.close();
    for (const char* name : {"a", "b"}) {
        QFile file(package + "/Contents/Payload/opt/" + name);
        // Opening for writing is enough to create the empty payload file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(runTool({"install", package}).contains("successful"));

    uninstallw* sheet = openSheet();
    sheet->zlibc->click(); // with cyrus-sasl2, openssl and samba, which are not installed
    QPointer<uninstallw> alive = sheet;
    ASSERT_TRUE(uninstall(sheet));
    // The sheet must outlive the run, as its progress bar and label are read next.
    ASSERT_FALSE(alive.isNull());
    // Only zlib's receipt exists, so its three entries make up the whole range; the ticked
    // packages that are not installed add nothing to it.
    EXPECT_EQ(alive->ProgressBar1->maximum(), 3);
    EXPECT_EQ(alive->ProgressBar1->value(), 3);
    EXPECT_EQ(alive->removeLabel->text(), "zlib - 3/~3");
    EXPECT_FALSE(QFileInfo::exists(at("/opt/a")));
    EXPECT_FALSE(QFileInfo::exists(at("/opt/b")));
    // The folder holds the host's testparm too, so it stays.
    EXPECT_TRUE(QFileInfo::exists(at("/opt/local/bin/testparm")));
    EXPECT_EQ(messages, QStringList{kAllGone});
}

} // namespace
} // namespace uninstaller_test
