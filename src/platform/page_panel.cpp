#include "platform/page_panel.h"

#include "platform/anchor_layout.h"

namespace platform {

PagePanel::PagePanel(int pageCount, QWidget* parent) : QWidget(parent)
{
    for (int i = 0; i < pageCount; ++i) {
        auto* page = new QWidget(this);
        page->setObjectName(QStringLiteral("page%1").arg(i));
        page->setVisible(i == 0);
        // Every page covers the panel and stretches with it.
        anchors::place(page, this, rect(), AnchorLeft | AnchorTop | AnchorRight | AnchorBottom);
        m_pages.append(page);
    }
}

QWidget* PagePanel::page(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages.at(index) : nullptr;
}

void PagePanel::setValue(int index)
{
    if (index == m_value || index < 0 || index >= m_pages.size())
        return;
    // Show the new page before hiding the old one, so the focus does not wander out of the panel.
    m_pages.at(index)->setVisible(true);
    m_pages.at(m_value)->setVisible(false);
    m_value = index;
    if (onChange)
        onChange();
}

} // namespace platform
