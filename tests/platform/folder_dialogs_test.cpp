// The select-folder dialog and the choose-folder sheet, answered through the responder as a user
// would answer them, and cancelled at once when no one is there to answer.
#include "platform/folder_dialogs.h"

#include "platform/event_loop_wait.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

using namespace platform;

namespace {

class FolderDialogs : public ::testing::Test {
protected:
    // The responder is set through a free function and so outlives the fixture. Resetting it after
    // each test keeps a later test from calling a lambda whose captured locals are gone.
    void TearDown() override { setFolderDialogResponder({}); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(FolderDialogs, TheSelectFolderDialogWaitsForTheAnswer)
{
    const FolderItem chosen(dir.path());
    bool wasOpen = false;
    // The answer is given while showModal() is still running, so the dialog can be inspected here.
    // The flag is checked after the call and also shows that the responder was reached.
    setFolderDialogResponder([&](const ShownFolderDialog& shown) {
        wasOpen = shown.dialog.isVisible();
        EXPECT_FALSE(shown.severalAllowed);
        EXPECT_EQ(shown.parent, nullptr);
        EXPECT_EQ(shown.dialog.fileMode(), QFileDialog::Directory);
        return std::optional<QList<FolderItem>>({chosen});
    });
    EXPECT_EQ(SelectFolderDialog().showModal(), chosen);
    EXPECT_TRUE(wasOpen);

    setFolderDialogResponder([](const ShownFolderDialog&) { return std::optional<QList<FolderItem>>(); });
    EXPECT_TRUE(SelectFolderDialog().showModal().isNull());

    setFolderDialogResponder({});
    EXPECT_TRUE(SelectFolderDialog().showModal().isNull()); // no user on the offscreen display
}

TEST_F(FolderDialogs, TheSheetReturnsAtOnceAndAnswersThroughItsHandlers)
{
    QWidget window;
    window.show();
    const QList<FolderItem> two = {FolderItem(dir.path()), FolderItem(QStringLiteral("/tmp"))};
    // The last row installs no responder, so its nullopt is not handed to anyone; it states the
    // expected outcome, a cancel.
    const struct {
        const char* what;
        bool responder;
        std::optional<QList<FolderItem>> answer;
    } cases[] = {
        {"two folders", true, two},
        {"cancelled", true, std::nullopt},
        {"no user", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.responder) {
            setFolderDialogResponder([&](const ShownFolderDialog& shown) {
                EXPECT_TRUE(shown.severalAllowed);
                EXPECT_EQ(shown.parent, &window);
                EXPECT_EQ(shown.dialog.windowModality(), Qt::WindowModal);
                // The user can select several folders in the sheet's views.
                const auto views = shown.dialog.findChildren<QAbstractItemView*>(
                    QRegularExpression(QStringLiteral("^(listView|treeView)$")));
                // Both views have to be found, or the loop below would check nothing and still
                // pass.
                EXPECT_EQ(views.size(), 2);
                for (const QAbstractItemView* view : views)
                    EXPECT_EQ(view->selectionMode(), QAbstractItemView::ExtendedSelection);
                return c.answer;
            });
        } else {
            setFolderDialogResponder({});
        }
        std::optional<QList<FolderItem>> chosen;
        bool cancelled = false;
        ChooseFolderSheet sheet;
        sheet.onChoose = [&](const QList<FolderItem>& items) { chosen = items; };
        sheet.onCancel = [&] { cancelled = true; };
        sheet.showWithin(&window);
        // Neither handler may run inside showWithin(); an outcome arrives once the event loop
        // runs.
        EXPECT_FALSE(chosen || cancelled);
        ASSERT_TRUE(platform_test::runEventLoopUntil([&] { return chosen || cancelled; }));
        EXPECT_EQ(chosen, c.answer);
        // The handlers exclude each other: with two folders, chosen holds both and cancelled stays
        // false; with nullopt, chosen stays empty and cancelled becomes true.
        EXPECT_EQ(cancelled, !c.answer);
        // The sheet is gone afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Deletion through deleteLater() waits as a posted event, so the flush above has to come
        // before this search of the window's children.
        EXPECT_TRUE(window.findChildren<QFileDialog*>().isEmpty());
    }
}
