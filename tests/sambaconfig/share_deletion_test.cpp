// What the Delete and Backspace keys ask about the share list's selection.
#include "sambaconfig/share_deletion.h"

#include "share_list_texts.h"

#include <gtest/gtest.h>

using namespace sambaconfig;
using namespace share_list_texts;

// Feeds shareDeletionQuestion a key's text, the list's names and the selected rows, and checks the
// optional question that comes back. A question is expected only for Delete or Backspace with
// exactly one row selected; otherwise the optional must be empty. The explanation depends on
// whether the list holds one share or more, and the action caption quotes the name at 16
// characters but not at 15.
TEST(ShareDeletion, TheKeyAsksAboutTheOneSelectedRow)
{
    const QString del = QStringLiteral("\x7f");
    const QString backspace = QStringLiteral("\x08");
    const QStringList three = {"HOMES", "PROJECTS", "ENGINEERING_DOCS"};
    const struct {
        const char* what;
        QString key;
        QStringList names;
        QList<int> selected;
        int row; // -1: the key does nothing
        QString explanation;
        QString action;
    } cases[] = {
        {"Delete, the middle row", del, three, {1}, 1, kOneOfTheShares, kDeleteMessage},
        {"Backspace, the middle row", backspace, three, {1}, 1, kOneOfTheShares, kDeleteMessage},
        {"a name of 16 characters is quoted", del, three, {2}, 2, kOneOfTheShares,
         kDeleteMessage + " \"ENGINEERING_DOCS\""},
        {"15 characters are not", del, {"FIFTEEN_CHARS_X"}, {0}, 0, kOnlyShare, kDeleteMessage},
        {"the only share", del, {"MUSIC"}, {0}, 0, kOnlyShare, kDeleteMessage},
        {"another key", QStringLiteral("a"), three, {1}, -1, {}, {}},
        {"Return", QStringLiteral("\r"), three, {1}, -1, {}, {}},
        {"nothing selected", del, three, {}, -1, {}, {}},
        {"two rows selected", del, three, {0, 2}, -1, {}, {}},
        {"an empty list", del, {}, {}, -1, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto question = shareDeletionQuestion(c.key, c.names, c.selected);
        ASSERT_EQ(question.has_value(), c.row >= 0);
        // The assertion above has already matched the optional to the case, so an empty one is
        // correct here and must not be dereferenced below.
        if (!question)
            continue;
        EXPECT_EQ(question->row, c.row);
        // The message stays the same even for the long name, which appears in the action caption
        // alone.
        EXPECT_EQ(question->message, kDeleteMessage);
        EXPECT_EQ(question->explanation, c.explanation);
        EXPECT_EQ(question->actionCaption, c.action);
        EXPECT_EQ(question->cancelCaption, QStringLiteral("Cancel"));
    }
}
