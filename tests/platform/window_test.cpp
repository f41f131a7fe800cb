// The window: closing with its events, sheets and modal windows, title and modified mark.
#include "app_fixture.h"

#include <gtest/gtest.h>

#include <QMenuBar>
#include <QPointer>

using namespace platform;
using namespace platform_test;

namespace {

// Opens the application before each test and then empties the journal, so that the entries a test
// expects begin with its own windows.
class WindowTest : public JournalAppTest {
protected:
    void SetUp() override
    {
        JournalAppTest::SetUp();
        app->raiseOpen();
        journal().clear();
    }
};

TEST_F(WindowTest, CancelCloseKeepsTheWindowAndCloseEndsIt)
{
    // The QPointer becomes null when the window is deleted, which the last expectation relies on.
    QPointer<JournalWindow> w = Window::create<JournalWindow>(QStringLiteral("w"));
    int closedSignals = 0;
    QObject::connect(w, &Window::closed, [&] { ++closedSignals; });
    w->refuseClose = true;
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(app->frontWindow(), w);
    w->refuseClose = false;
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(closedSignals, 1);
    // Both attempts ask cancelclose first; only the accepted one goes on to close, which is also
    // why the signal came once.
    EXPECT_EQ(journal(), QStringList({"w open", "w cancelclose", "w cancelclose", "w close"}));
    // Deletion is deferred: the closed window could still be asked for isClosed() above and goes
    // only here.
    flushDeletes();
    EXPECT_TRUE(w.isNull()); // a closed window is gone; an accessor makes a new one
}

TEST_F(WindowTest, ShowModalWithinReturnsOnceTheSheetHasClosed)
{
    auto* parent = Window::create<JournalWindow>(QStringLiteral("main"));
    // Hidden so that the hook can tell whether showModalWithin shows the parent as well.
    parent->hide();
    QPointer<JournalWindow> sheet = Window::create<JournalWindow>(QStringLiteral("sheet"), Window::Frame::Sheet);
    EXPECT_FALSE(sheet->isVisible()); // a sheet shows only when asked to
    bool sawItModal = false;
    // Runs while the sheet is up and closes it, which is what lets showModalWithin return. It
    // captures locals by reference, so they have to outlive that call.
    Window::setModalShownHook([&](Window& shown) {
        sawItModal = shown.isVisible() && shown.windowModality() == Qt::WindowModal && parent->isVisible() &&
                     app->frontWindow() == &shown;
        journal() << QStringLiteral("hook");
        shown.close();
    });
    sheet->showModalWithin(parent);
    journal() << QStringLiteral("returned");
    EXPECT_TRUE(sawItModal);
    // The place of "returned" after "sheet close" shows that the call waited for the sheet.
    EXPECT_EQ(journal(), QStringList({"main open", "sheet open", "hook", "sheet cancelclose", "sheet close", "returned"}));
    EXPECT_EQ(app->frontWindow(), parent);
}

TEST_F(WindowTest, ShowModalWithoutParentIsApplicationModal)
{
    auto* dialog = Window::create<JournalWindow>(QStringLiteral("dialog"), Window::Frame::MovableModal);
    // Starts with a value the dialog must not have, so a hook that never ran would fail the test.
    Qt::WindowModality seen = Qt::NonModal;
    Window::setModalShownHook([&](Window& shown) {
        seen = shown.windowModality();
        shown.close();
    });
    dialog->showModal();
    EXPECT_EQ(seen, Qt::ApplicationModal);
}

TEST_F(WindowTest, TitleAndModifiedMark)
{
    auto* w = Window::create<JournalWindow>(QStringLiteral("w"));
    w->setTitle(QStringLiteral("Velmo - Help"));
    EXPECT_EQ(w->title(), QStringLiteral("Velmo - Help"));
    EXPECT_FALSE(w->isDocumentModified());
    w->setDocumentModified(true);
    EXPECT_TRUE(w->isDocumentModified());
    // The modified mark is no part of title(), which gives the same text before and after.
    EXPECT_EQ(w->title(), QStringLiteral("Velmo - Help"));
    // A literal "[*]" in a title stays text.
    w->setTitle(QStringLiteral("a[*]b"));
    // Qt takes "[*]" as the place for the modified mark and "[*][*]" as a literal one. The literal
    // is therefore doubled, and the single one at the end is the real place.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("a[*][*]b[*]"));
}

TEST_F(WindowTest, DocumentWindowsShowTheApplicationsMenusAndSheetsDoNot)
{
    auto* w = Window::create<JournalWindow>(QStringLiteral("w"));
    auto* qtBar = qobject_cast<QMenuBar*>(w->menuWidget());
    ASSERT_NE(qtBar, nullptr);
    ASSERT_EQ(qtBar->actions().size(), 2);
    // Compares pointers: the window shows the very menu of the application's bar, not a copy.
    EXPECT_EQ(qtBar->actions().at(0)->menu(), bar->child(0)->menu());
    // The content keeps its designed size below the bar.
    EXPECT_EQ(w->contentArea()->size(), QSize(200, 100));
    auto* sheet = Window::create<JournalWindow>(QStringLiteral("s"), Window::Frame::Sheet);
    EXPECT_EQ(sheet->menuWidget(), nullptr);
}

} // namespace
