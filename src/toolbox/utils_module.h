#pragma once
// Texts about the application itself (version, copyright, the application placeholders), the
// percent-encoding of a text for an address, path-safe names, the language code sent to the maker's
// web service, and the three-button question.

#include <QString>

class QWidget;

namespace UtilsModule {

// The copyright line of the About panel and the help window.
QString AppCopyright();
// "major.minor", as "1.2".
QString AppVersion_Short();
// "major.minor (stage-nonrelease)", as "1.2 (3-4)"; also the version part of the User-Agent header.
QString AppVersion_Long();

// Every character but the unaccented letters and the digits becomes "%" and two upper-case hex
// digits for each byte of its UTF-8 form: "a b" gives "a%20b", "é" gives "%C3%A9".
QString encodeURL(const QString& text);

// A text that holds "{" gets "{AppName}", "{AppVersion}", "{AppVersion_Short}", "{AppVersion_Long}",
// "{AppCopyright}", "{AppURL}" and "{AppEmail}" replaced, letter case ignored, in that order.
QString ReplaceAppStrings(const QString& text);
// The same in a top-level widget's window title and in the texts of its labels (QLabel, link labels
// included) and multi-line text areas (QTextEdit, QPlainTextEdit), at any depth; single-line fields
// (QLineEdit), buttons, check boxes, group box captions, lists and popup menus keep their texts.
void ReplaceAppStrings(QWidget* window);

// Removes the blanks (unless keepBlanks) and every "/", "\", "?", "%", "*", ":", "|", "<", ">", "(",
// ")" and double quote. The result may be empty.
QString StripInvalidForPathname(const QString& text, bool keepBlanks);

// The language code of the running localization ("eng" in English); a localized constant.
QString currentAppLanguage(const QString& language = {});

// The three-button question. icon: "ask", "note" or "stop" (letter case ignored; anything else shows
// the default icon). A caption replaces the button's standard caption only when it is longer than one
// character; the cancel and alternate buttons are shown only when their caption is not empty. With a
// parent the question is a sheet of the parent's window (shown and brought to the front first), else
// application-modal. Returns the button that ended it, one of the answers below.
int ShowMessageDialog(QWidget* parent, const QString& icon, const QString& actionCaption,
                      const QString& cancelCaption, const QString& alternateCaption, const QString& message,
                      const QString& explanation);

// ShowMessageDialog's answers.
constexpr int kNoButton = 0;        // the question ended without a press of its buttons
constexpr int kActionButton = 1;    // the action button: the default, answers Return
constexpr int kCancelButton = 2;    // the cancel button: answers Escape
constexpr int kAlternateButton = 3; // the alternate action button

// The version numbers the build sets.
struct VersionNumbers {
    int major;
    int minor;
    int stageCode; // 0 development, 1 alpha, 2 beta, 3 final
    int nonRelease;
};
VersionNumbers versionNumbers();
// Tests put other numbers in place; nullptr restores the build's.
void setVersionNumbersForTesting(const VersionNumbers* numbers);

} // namespace UtilsModule
