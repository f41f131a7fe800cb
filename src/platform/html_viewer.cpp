/*
 * Reduces QTextBrowser to a passive page display: the constructor switches off links and
 * interaction, loadPage swaps the document, and loadResource answers each request with nothing.
 */
#include "platform/html_viewer.h"

#include <QPalette>

namespace platform {

HtmlViewer::HtmlViewer(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setTextInteractionFlags(Qt::NoTextInteraction);
    // Disabled or not, the page reads the same.
    QPalette colours = palette();
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::Base, QPalette::Link})
        colours.setColor(QPalette::Disabled, role, colours.color(QPalette::Active, role));
    // palette() gave a copy, so the colours take effect only here.
    setPalette(colours);
}

void HtmlViewer::loadPage(const QString& html)
{
    clearHistory();
    document()->setBaseUrl(QUrl());
    setHtml(html);
}

QVariant HtmlViewer::loadResource(int type, const QUrl& name)
{
    Q_UNUSED(type);
    Q_UNUSED(name);
    // Skipping the base class matters: its version would read local files.
    return {};
}

} // namespace platform
