// The text a KeyDown event receives for a typed key.
#include "platform/key_text.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

namespace {

struct KeyCase {
    const char* what;
    int key;
    // Empty where the key types nothing; keyText must then find the character from the key code
    // alone, or answer with an empty string.
    QString typed; // the event's own text
    QString expected;
};

TEST(KeyTextTest, EditingKeysHaveTheirControlCharacterAndOtherKeysTheirText)
{
    // The Delete row with the text "d" fixes the order of the two sources: for an editing key the
    // key code wins over the event's text. For Key_unknown the text is the one source left.
    const KeyCase cases[] = {
        {"Backspace", Qt::Key_Backspace, {}, QStringLiteral("\x08")},
        {"Delete", Qt::Key_Delete, {}, QStringLiteral("\x7f")},
        {"Delete with a text of its own", Qt::Key_Delete, QStringLiteral("d"), QStringLiteral("\x7f")},
        {"Return", Qt::Key_Return, {}, QStringLiteral("\r")},
        {"Enter", Qt::Key_Enter, {}, QStringLiteral("\r")},
        {"Tab", Qt::Key_Tab, {}, QStringLiteral("\t")},
        {"a letter", Qt::Key_A, QStringLiteral("a"), QStringLiteral("a")},
        {"an accented letter", Qt::Key_unknown, QStringLiteral("\u00e9"), QStringLiteral("\u00e9")},
        {"Shift, which types nothing", Qt::Key_Shift, {}, {}},
        {"an arrow, which types nothing", Qt::Key_Left, {}, {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The event is built directly and sent to no widget, so the result depends on the key, the
        // text and the absent modifiers.
        const QKeyEvent event(QEvent::KeyPress, c.key, Qt::NoModifier, c.typed);
        EXPECT_EQ(platform::keyText(event), c.expected);
    }
}

} // namespace
