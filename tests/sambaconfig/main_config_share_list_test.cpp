// The share list as the user works on it: folders dragged onto it with real Qt drag events (the
// Option key, Alt here, on and off), the Delete and Backspace keys with their question, then a save
// read back by the real testparm, and the tick marks of the G and RO columns.
#include "support/main_window_fixture.h"
#include "normal_form.h"
#include "share_list_texts.h"

#include "toolbox/project_resources.h"
#include "platform/canvas.h"
#include "platform/folder_dialogs.h"
#include "platform/event_loop_wait.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

using namespace share_list_texts;
using namespace window_test;

namespace {

// Sends Qt drag, drop and key events to the share list of a filled main window, then checks the
// rows, the hint overlay, the modified mark and the saved file. The helpers deliver events through
// QApplication::sendEvent, so the handlers have run when a helper returns. A drag spans several
// events: entering sets the hint and newSharedRW, and a drop or a leave has to clear them again.
// Rows stay in the list from one case to the next within a test, so the expected names and row
// numbers depend on the order of the cases.
class WindowShareList : public SambaWindowTest {
protected:
    void SetUp() override
    {
        SambaWindowTest::SetUp();
        loadAndFill(); // HOMES, MUSIC, DOCS
        // The list refuses a drag while this flag is off, as the "Samba absent" case shows.
        main->setSambaInstalled(true);
        // The folders must exist on disk, because dropping a missing one adds no share. Some.app
        // and Stuff.PKG are plain directories; their names alone make them count as bundles.
        for (const char* folder : {"Users/alice/Music", "Users/alice/Photos", "Applications/Some.app/Contents",
                                   "Volumes/X/Stuff.PKG"})
            QDir(host.root()).mkpath(QString::fromUtf8(folder));
        // Opening for writing creates the empty file, but not its folder, so this comes after the
        // loop that makes Music.
        QFile notes(user("Music/notes.txt"));
        notes.open(QIODevice::WriteOnly);
    }
    void TearDown() override
    {
        // A test's responder captures its locals by reference, so it must not outlive the test.
        platform::setFolderDialogResponder({});
        SambaWindowTest::TearDown();
    }

    QString user(const QString& relative) const { return host.root() + "/Users/alice/" + relative; }
    QWidget* viewport() const { return main->shareList->viewport(); }
    bool overlayShown() const { return !main->OverlayCanvas->isHidden(); }

    // The caller owns the result and must keep it alive while events use it, since a drag event
    // holds only the pointer. URLs and text are set only when given, so a text drag carries no URL
    // list at all.
    static QMimeData* dataOf(const QStringList& paths, const QString& text = {})
    {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        if (!urls.isEmpty())
            data->setUrls(urls);
        if (!text.isEmpty())
            data->setText(text);
        return data;
    }
    // The drag enters the list; true when the list takes it.
    bool enter(const QMimeData& data, bool option)
    {
        // Only this event carries the Alt modifier; drop() sends none. The access of a dropped
        // share therefore has to come from what the list remembered when the drag entered.
        QDragEnterEvent event(QPoint(20, 20), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              option ? Qt::AltModifier : Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);
        // A drag event starts out ignored, so true means that a handler accepted it.
        return event.isAccepted();
    }
    // The drag is dropped on the list; the action it was given.
    Qt::DropAction drop(const QMimeData& data)
    {
        QDropEvent event(QPointF(20, 20), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Starting from a move makes the test meaningful: a copy action afterwards can only come
        // from the drop handler.
        event.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(viewport(), &event);
        return event.dropAction();
    }
    void leave()
    {
        QDragLeaveEvent event;
        QApplication::sendEvent(viewport(), &event);
    }
    void press(Qt::Key key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(main->shareList, &event);
    }
    QStringList names() const
    {
        QStringList result;
        for (int r = 0; r < main->shareList->rowCount(); ++r)
            result << main->shareList->cell(r, 0);
        return result;
    }
};

} // namespace

TEST_F(WindowShareList, DraggedFoldersBecomeSharesAsTheDragSaid)
{
    const struct {
        const char* what;
        QStringList paths;
        QString text;
        bool installed;
        bool taken;
        QString hint;     // with Option up; with Option down the read-only hint reads read/write
        QString newShare; // the share a drop adds; empty: none
        QString again;    // its name in the second pass, which finds the first one's share
        // Path of the new row below the host root. For a dropped file it is the folder that holds
        // the file.
        QString path;
    } cases[] = {
        {"one folder", {"/Users/alice/Photos"}, {}, true, true, kReadOnly, "PHOTOS", "PHOTOS_1", "/Users/alice/Photos"},
        // Straight after a folder's drop: a text adds nothing (no second share of that folder).
        {"a text", {}, "Photos", true, true, {}, {}, {}, {}},
        {"two folders", {"/Users/alice/Music", "/Users/alice/Photos"}, {}, true, true, kOnlyOne, {}, {}, {}},
        {"a folder in Some.app", {"/Applications/Some.app/Contents"}, {}, true, true, kInBundle, {}, {}, {}},
        {"Stuff.PKG", {"/Volumes/X/Stuff.PKG"}, {}, true, true, kInBundle, {}, {}, {}},
        {"a file", {"/Users/alice/Music/notes.txt"}, {}, true, true, kReadOnly, "MUSIC_1", "MUSIC_2",
         "/Users/alice/Music"},
        {"a missing folder", {"/Users/alice/Gone"}, {}, true, true, kReadOnly, {}, {}, {}},
        {"Samba absent", {"/Users/alice/Photos"}, {}, false, false, {}, {}, {}, {}},
    };
    // Both passes work on one growing list. It starts with three rows; the first pass appends
    // PHOTOS as row 3 and MUSIC_1 as row 4, since MUSIC is already taken. The second pass appends
    // PHOTOS_1 and MUSIC_2 as rows 5 and 6.
    for (const bool option : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1, Option %2").arg(QString::fromUtf8(c.what)).arg(option).toStdString());
            main->setSambaInstalled(c.installed);
            QStringList paths;
            for (const QString& p : c.paths)
                paths << host.root() + p;
            const std::unique_ptr<QMimeData> data(dataOf(paths, c.text));
            const int before = main->shareList->rowCount();
            // Cleared for each case, so that the mark read later belongs to this drop alone.
            main->setDocumentModified(false);

            EXPECT_EQ(enter(*data, option), c.taken);
            // Option changes the hint only where a share would be offered. Photos with Option
            // reads kReadWrite, while two folders with Option still read kOnlyOne and a text still
            // shows no hint.
            const bool writable = option && c.hint == kReadOnly;
            const QString hint = writable ? kReadWrite : c.hint;
            EXPECT_EQ(overlayShown(), !hint.isEmpty());
            if (!hint.isEmpty()) {
                EXPECT_EQ(main->overlayMsg, hint);
            }
            // A refused drag gets no drop, as in Qt, where a widget that ignored the enter event
            // receives none.
            if (!c.taken)
                continue;

            EXPECT_EQ(drop(*data), Qt::CopyAction); // the folder stays where it is
            EXPECT_FALSE(overlayShown());
            // The drag's state is cleared whether or not a share was added; otherwise it would
            // carry over to the next folder.
            EXPECT_TRUE(main->newSharedFolder.isNull());
            EXPECT_FALSE(main->newSharedRW);
            if (c.newShare.isEmpty()) {
                EXPECT_EQ(main->shareList->rowCount(), before);
                EXPECT_FALSE(main->isDocumentModified());
                continue;
            }
            // An assertion, because the checks below read the row at index before.
            ASSERT_EQ(main->shareList->rowCount(), before + 1);
            const QString name = option ? c.again : c.newShare;
            EXPECT_EQ(main->shareList->cell(before, 0), name);
            EXPECT_EQ(main->shareList->cell(before, 1), host.root() + c.path);
            // The access is kept twice and both must agree: column 3 holds "1" for read-only, the
            // row's dictionary holds "yes". PHOTOS gets "1" and "yes", PHOTOS_1 with Option gets
            // "0" and "no".
            EXPECT_EQ(main->shareList->cell(before, 3), writable ? "0" : "1");
            EXPECT_EQ(shareOfRow(*main->shareList, before)->text(name + "/read only"), writable ? "no" : "yes");
            EXPECT_EQ(main->shareList->listIndex(), before);
            EXPECT_TRUE(main->isDocumentModified());
        }
    }
}

// newSharedRW is used by drags and by the folder sheet alike. If an abandoned Option drag left it
// true, the next folder chosen in the sheet would be shared writable.
TEST_F(WindowShareList, AnOptionDragLeftWithoutADropLeavesTheSheetReadOnly)
{
    const std::unique_ptr<QMimeData> data(dataOf({user("Photos")}));
    ASSERT_TRUE(enter(*data, true));
    EXPECT_EQ(main->overlayMsg, kReadWrite);
    EXPECT_TRUE(main->newSharedRW);
    // The hint covers the list, yet the drag goes on reaching the list beneath it.
    ASSERT_TRUE(overlayShown());
    const QPoint middle = main->shareList->geometry().center();
    ASSERT_TRUE(main->OverlayCanvas->geometry().contains(middle));
    // childAt passes over widgets that are transparent for mouse events. The overlay is known to
    // be shown over this point, so finding the list, or its viewport as a child, proves that
    // events go through the overlay.
    QWidget* under = main->contentArea()->childAt(middle);
    EXPECT_TRUE(under == main->shareList || main->shareList->isAncestorOf(under));
    leave();
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(main->newSharedRW);
    EXPECT_TRUE(main->newSharedFolder.isNull());

    platform::setFolderDialogResponder([&](const platform::ShownFolderDialog& shown) {
        EXPECT_TRUE(shown.severalAllowed);
        EXPECT_EQ(shown.parent, main.data());
        return std::optional<QList<platform::FolderItem>>({platform::FolderItem(user("Music"))});
    });
    const int before = main->shareList->rowCount();
    main->AddNewSharedDriveButton->click();
    // The row is awaited in the event loop rather than expected as soon as click returns.
    ASSERT_TRUE(platform_test::runEventLoopUntil([&] { return main->shareList->rowCount() == before + 1; }));
    EXPECT_EQ(main->shareList->cell(before, 0), "MUSIC_1");
    EXPECT_EQ(main->shareList->cell(before, 3), "1");
    EXPECT_EQ(shareOfRow(*main->shareList, before)->text("MUSIC_1/read only"), "yes");
}

TEST_F(WindowShareList, AFolderWithALineBreakNeverBecomesAShare)
{
    const QString odd = user("two\nlines");
    ASSERT_TRUE(QDir().mkpath(odd));
    const std::unique_ptr<QMimeData> data(dataOf({odd}));
    const int before = main->shareList->rowCount();
    // The drag itself is accepted; the refusal comes only with the drop.
    ASSERT_TRUE(enter(*data, false));
    drop(*data);
    main->addShareRow(platform::FolderItem(odd)); // the sheet's road
    EXPECT_EQ(main->shareList->rowCount(), before);

    // The save goes on working.
    main->setDocumentModified(true);
    // No message and a cleared mark together show that the save succeeded.
    main->saveSambaConfig();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_FALSE(main->isDocumentModified());
}

TEST_F(WindowShareList, TheDeleteKeysAskAndRemoveTheSelectedShare)
{
    // A name of 16 characters, so that the question quotes it.
    main->shareList->setListIndex(2);
    // The name is typed after the row is selected, because selecting a row refills the field.
    main->ShareNameField->setText("ENGINEERING_DOCS");
    main->UpdateShareRow();

    constexpr auto kDelete = platform::MessageDialog::Button::Action;
    constexpr auto kCancel = platform::MessageDialog::Button::Cancel;
    // The cases share one shrinking list, so row numbers refer to what the earlier ones left.
    // Three rows remain until "a long name" removes row 2; "homes" then removes row 0, which makes
    // MUSIC row 0 and the only share.
    const struct {
        const char* what;
        QList<int> selected;
        Qt::Key key;
        platform::MessageDialog::Button answer;
        QStringList left;    // the rows afterwards
        // Only ENGINEERING_DOCS is quoted in the caption; the message itself stays kDeleteMessage
        // in each question.
        QString action;      // the question's action caption; empty: no question
        QString explanation;
    } cases[] = {
        {"nothing selected", {}, Qt::Key_Delete, kDelete, {"HOMES", "MUSIC", "ENGINEERING_DOCS"}, {}, {}},
        {"two rows selected", {0, 1}, Qt::Key_Delete, kDelete, {"HOMES", "MUSIC", "ENGINEERING_DOCS"}, {}, {}},
        {"Cancel", {1}, Qt::Key_Backspace, kCancel, {"HOMES", "MUSIC", "ENGINEERING_DOCS"}, kDeleteMessage,
         kOneOfTheShares},
        {"a long name", {2}, Qt::Key_Backspace, kDelete, {"HOMES", "MUSIC"},
         kDeleteMessage + " \"ENGINEERING_DOCS\"", kOneOfTheShares},
        {"homes", {0}, Qt::Key_Delete, kDelete, {"MUSIC"}, kDeleteMessage, kOneOfTheShares},
        {"the only share", {0}, Qt::Key_Delete, kCancel, {"MUSIC"}, kDeleteMessage, kOnlyShare},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The mode comes first, since two rows can be selected together only with it on. Index -1
        // then drops the selection of the previous case.
        main->shareList->setMultipleSelection(c.selected.size() > 1);
        main->shareList->setListIndex(-1);
        for (const int row : c.selected)
            main->shareList->setSelected(row, true);
        main->setDocumentModified(false);
        messages.clear();
        explanations.clear();
        captions.clear();
        messageParents.clear();
        defaultAnswer = c.answer;
        const QStringList before = names();

        press(c.key);
        EXPECT_EQ(names(), c.left);
        if (c.action.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty());
        } else {
            // One question, as a sheet of the window, with two buttons.
            EXPECT_EQ(messages, QStringList {kDeleteMessage});
            EXPECT_EQ(explanations, QStringList {c.explanation});
            EXPECT_EQ(captions, QList<QStringList> {QStringList({c.action, "Cancel"})});
            EXPECT_EQ(messageParents, QList<QWidget*> {main.data()});
        }
        const bool deleted = names() != before;
        EXPECT_EQ(main->isDocumentModified(), deleted);
        if (deleted) {
            // With nothing selected after a deletion, another key press cannot remove a
            // neighbouring share.
            EXPECT_EQ(main->shareList->selectedCount(), 0);
        }
    }
    EXPECT_EQ(main->ManageSharedHomesButton->text(), "Create Shared Homes");

    // The save writes the remaining share alone.
    main->saveSambaConfig();
    // The cancelled last case left the window unmarked, yet the save still writes. The map sorts
    // its keys, which fixes the order expected below.
    const QMap<QString, QString> saved = sections(normalForm(host.smbConf()));
    EXPECT_EQ(saved.keys(), (QStringList {"[GLOBAL]", "[MUSIC]"}));
}

TEST_F(WindowShareList, TheGuestAndReadOnlyColumnsShowTicks)
{
    // DOCS: guest ok = no, read only = no; MUSIC: both yes.
    main->shareList->resize(560, 120);
    const QImage tick = *accept();
    // Runs the background handler, then the text handler, on one blank cell. A true result means
    // that the handler took over the drawing, so textDrawn is the text handler's result negated.
    const auto paintCell = [&](int row, int column, bool* textDrawn) {
        QImage image(25, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        platform::Graphics g(painter, 25, 20);
        const bool background = main->shareList_CellBackgroundPaint(g, row, column);
        *textDrawn = !main->shareList_CellTextPaint(g, row, column, 2, 14);
        painter.end();
        EXPECT_TRUE(background);
        return image;
    };
    QImage white(25, 20, QImage::Format_ARGB32);
    white.fill(Qt::white);
    QImage centred = white;
    {
        // The expected cell has the tick centred with integer division: a tick 12 wide would start
        // at (25 - 12) / 2 = 6. The inner block ends the painter before the image is compared.
        QPainter painter(&centred);
        painter.drawImage((25 - tick.width()) / 2, (20 - tick.height()) / 2, tick);
    }
    bool textDrawn = true;
    EXPECT_EQ(paintCell(1, 2, &textDrawn), centred);
    EXPECT_FALSE(textDrawn);
    // An off value leaves the cell blank, and its text is suppressed as well, so the stored "0"
    // never shows.
    EXPECT_EQ(paintCell(2, 3, &textDrawn), white);
    EXPECT_FALSE(textDrawn);

    // Name and path cells, and rows outside the list, keep the list's own drawing.
    QImage image(25, 20, QImage::Format_ARGB32);
    QPainter painter(&image);
    platform::Graphics g(painter, 25, 20);
    EXPECT_FALSE(main->shareList_CellBackgroundPaint(g, 1, 1));
    EXPECT_FALSE(main->shareList_CellTextPaint(g, 1, 0, 2, 14));
    // Row 3 is one past the last of the three rows.
    EXPECT_FALSE(main->shareList_CellBackgroundPaint(g, 3, 2));
    EXPECT_FALSE(main->shareList_CellTextPaint(g, 3, 2, 2, 14));
}
