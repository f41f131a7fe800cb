#pragma once
// The pages of the main window's details panel and what showing each does to the panel's box caption
// and to the "Advanced Server Configuration" button.

#include <QString>

#include <optional>

namespace sambaconfig {

enum DetailsPage {
    HelpPage = 0,            // the help text, no share shown
    BasicSharePage = 1,      // the basic fields of the share shown
    ShareParametersPage = 2, // the share's parameter list
    ServerParametersPage = 3,
    EmptyPage = 4,
};

// The box caption on the page; nullopt where the caption stays as it was.
std::optional<QString> detailsBoxCaption(int page);

// "Advanced Server Configuration" can be used on every page but the one it shows.
bool advancedServerButtonEnabled(int page);

// The button Escape presses on the page: the basic page's "Cancel", the share parameter page's
// "Basic Config", none elsewhere.
enum class EscapeButton { None, Cancel, BasicConfig };
EscapeButton escapeButton(int page);

// Whether "Advanced Shared Disk Settings" shows the share's parameter page: the button usable and a
// share shown whose row (the text of its "myRow", counted from 1) is above 0.
bool opensShareParameters(bool buttonEnabled, bool shareShown, const QString& myRow);

} // namespace sambaconfig
