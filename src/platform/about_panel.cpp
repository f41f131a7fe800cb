/*
 * Keeps one non-modal message box and reuses it while it exists. showAboutPanel builds the box on
 * demand, then sets the texts and raises it on every call, so an open panel is refreshed too.
 */
#include "platform/about_panel.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace platform {

namespace {

// Closing the box deletes it (WA_DeleteOnClose), which resets this pointer to null, so the next
// call builds a new box.
QPointer<QMessageBox> g_panel;

} // namespace

QMessageBox* showAboutPanel(const QString& name, const QString& version, const QString& copyright,
                            const QString& description)
{
    if (!g_panel) {
        g_panel = new QMessageBox();
        g_panel->setAttribute(Qt::WA_DeleteOnClose);
        g_panel->setObjectName(QStringLiteral("aboutPanel"));
        g_panel->setStandardButtons(QMessageBox::Ok);
        g_panel->setWindowModality(Qt::NonModal);
        g_panel->setTextFormat(Qt::PlainText);
        g_panel->setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    }
    g_panel->setWindowTitle(QObject::tr("About %1").arg(name));
    g_panel->setText(name + QStringLiteral("\n") + QObject::tr("Version %1").arg(version));
    QString details = description;
    if (!copyright.isEmpty())
        details += (details.isEmpty() ? QString() : QStringLiteral("\n\n")) + copyright;
    g_panel->setInformativeText(details);
    g_panel->show();
    g_panel->raise();
    g_panel->activateWindow();
    return g_panel;
}

QMessageBox* aboutPanel()
{
    return g_panel;
}

} // namespace platform
