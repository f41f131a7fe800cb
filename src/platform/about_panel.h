#pragma once
// The system's standard About panel: the application's name, its version, a description and the
// copyright line, in a small panel of its own that does not block the program. One panel at a time:
// showing it again brings the same panel to the front with the new texts.

#include <QString>

class QMessageBox;

namespace platform {

QMessageBox* showAboutPanel(const QString& name, const QString& version, const QString& copyright,
                            const QString& description);

// The panel that is open, or nullptr.
QMessageBox* aboutPanel();

} // namespace platform
