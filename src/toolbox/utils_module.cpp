#include "toolbox/utils_module.h"

#include "platform/cooperative_thread.h"
#include "platform/localized.h"
#include "platform/message_dialog.h"
#include "platform/text.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

#include <optional>

namespace UtilsModule {

namespace {

const QString kProductName = QStringLiteral("Velmo");
const QString kHomePage = QStringLiteral("http://velmo.example.org/");
const QString kContactEmail = QStringLiteral("support@velmo.example.org");

// Empty means that the build's own numbers apply. Keeping the static inside a function creates it
// on first use.
std::optional<VersionNumbers>& pinnedVersion()
{
    static std::optional<VersionNumbers> pinned;
    return pinned;
}

VersionNumbers buildVersion()
{
    // value() gives an empty string for a missing part and toInt() gives 0 for what is not a
    // number, so "2" yields 2 and 0.
    const QStringList parts = QStringLiteral(VELMO_VERSION).split('.');
    return {parts.value(0).toInt(), parts.value(1).toInt(), 3, 0};
}

// Compares ASCII ranges directly, so the result does not depend on the locale and the bytes of a
// multi-byte UTF-8 character are refused.
bool isPlainLetterOrDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

VersionNumbers versionNumbers()
{
    return pinnedVersion() ? *pinnedVersion() : buildVersion();
}

// Copies the numbers, so the caller's object may go away afterwards; null returns to the build's
// numbers.
void setVersionNumbersForTesting(const VersionNumbers* numbers)
{
    pinnedVersion() = numbers ? std::optional<VersionNumbers>(*numbers) : std::nullopt;
}

QString AppCopyright()
{
    return QStringLiteral("\u00A9 2012-2026 The Velmo Developers");
}

QString AppVersion_Short()
{
    const VersionNumbers v = versionNumbers();
    return QString::number(v.major) + '.' + QString::number(v.minor);
}

QString AppVersion_Long()
{
    const VersionNumbers v = versionNumbers();
    return AppVersion_Short() + " (" + QString::number(v.stageCode) + '-' + QString::number(v.nonRelease) + ')';
}

// Escapes each UTF-8 byte that is not an ASCII letter or digit, "/" and "." included, so it suits
// a single value within a URL and not a whole address. "a é" becomes "a%20%C3%A9".
QString encodeURL(const QString& text)
{
    static const char* const hex = "0123456789ABCDEF";
    QString result;
    for (const char byte : text.toUtf8()) {
        if (isPlainLetterOrDigit(byte)) {
            result += QLatin1Char(byte);
        } else {
            // char may be signed, and a negative value would give an index outside the digit
            // table.
            const auto b = static_cast<unsigned char>(byte);
            result += '%';
            result += QLatin1Char(hex[b >> 4]);
            result += QLatin1Char(hex[b & 0xF]);
        }
    }
    return result;
}

QString ReplaceAppStrings(const QString& text)
{
    if (!text.contains('{'))
        return text;
    // The closing brace is part of each placeholder, so "{AppVersion}" does not match the start of
    // "{AppVersion_Short}" and their order does not matter.
    const std::pair<QString, QString> placeholders[] = {
        {QStringLiteral("{AppName}"), kProductName},
        {QStringLiteral("{AppVersion}"), AppVersion_Short()},
        {QStringLiteral("{AppVersion_Short}"), AppVersion_Short()},
        {QStringLiteral("{AppVersion_Long}"), AppVersion_Long()},
        {QStringLiteral("{AppCopyright}"), AppCopyright()},
        {QStringLiteral("{AppURL}"), kHomePage},
        {QStringLiteral("{AppEmail}"), kContactEmail},
    };
    QString result = text;
    for (const auto& [placeholder, value] : placeholders)
        result = platform::text::replaceAll(result, placeholder, value);
    return result;
}

void ReplaceAppStrings(QWidget* window)
{
    if (!window)
        return;
    window->setWindowTitle(ReplaceAppStrings(window->windowTitle()));
    // The search is recursive, so controls nested in group boxes or tabs are reached too.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(control)) {
            label->setText(ReplaceAppStrings(label->text()));
        } else if (auto* area = qobject_cast<QTextEdit*>(control)) {
            const QString text = area->toPlainText();
            // Setting plain text discards formatting, cursor position and undo history, so an area
            // without placeholders is left alone.
            if (const QString replaced = ReplaceAppStrings(text); replaced != text)
                area->setPlainText(replaced);
        } else if (auto* plainArea = qobject_cast<QPlainTextEdit*>(control)) {
            const QString text = plainArea->toPlainText();
            if (const QString replaced = ReplaceAppStrings(text); replaced != text)
                plainArea->setPlainText(replaced);
        }
        platform::yieldToOthers();
    }
}

// Drops the characters instead of replacing them: "a/b: c" becomes "abc", or "ab c" with
// keepBlanks. The result can be empty. Of the white space, only the ordinary blank is removed.
QString StripInvalidForPathname(const QString& text, bool keepBlanks)
{
    QString result = text;
    if (!keepBlanks)
        result.remove(' ');
    for (const QChar c : QStringLiteral("/\\?%*:|<>()\""))
        result.remove(c);
    return result;
}

QString currentAppLanguage(const QString& /*language: only the running language is installed*/)
{
    return platform::localizedText(QStringLiteral("UtilsModule.currentAppLanguage"), QStringLiteral("eng"));
}

// Maps plain strings onto a platform dialog and its answer onto the module's button constants. An
// icon name that is not recognised leaves the dialog's own default icon in place.
int ShowMessageDialog(QWidget* parent, const QString& icon, const QString& actionCaption,
                      const QString& cancelCaption, const QString& alternateCaption, const QString& message,
                      const QString& explanation)
{
    using platform::MessageDialog;
    MessageDialog dialog;
    if (platform::text::equals(icon, "ask"))
        dialog.icon = MessageDialog::Icon::Question;
    else if (platform::text::equals(icon, "note"))
        dialog.icon = MessageDialog::Icon::Note;
    else if (platform::text::equals(icon, "stop"))
        dialog.icon = MessageDialog::Icon::Stop;

    // A caption counts only with two characters or more; a shorter one keeps the standard caption.
    const auto take = [](MessageDialog::ButtonSpec& button, const QString& caption) {
        if (caption.size() > 1)
            button.caption = caption;
    };
    take(dialog.actionButton, actionCaption);
    // Visibility depends on the caption being non-empty, not on take(): a one-character caption
    // shows the button with its standard caption, and an empty one hides it.
    dialog.cancelButton.visible = !cancelCaption.isEmpty();
    take(dialog.cancelButton, cancelCaption);
    dialog.alternateButton.visible = !alternateCaption.isEmpty();
    take(dialog.alternateButton, alternateCaption);
    dialog.message = message;
    dialog.explanation = explanation;

    // With a parent the dialog is modal within that window; a null parent selects the variant that
    // needs none.
    const MessageDialog::Button pressed = parent ? dialog.showModalWithin(parent) : dialog.showModal();
    switch (pressed) {
    case MessageDialog::Button::Action: return kActionButton;
    case MessageDialog::Button::Cancel: return kCancelButton;
    case MessageDialog::Button::Alternate: return kAlternateButton;
    case MessageDialog::Button::None: break;
    }
    return kNoButton;
}

} // namespace UtilsModule
