#pragma once
// The framework's page panel: a number of pages of which one is shown. Controls are made on a page
// (page(i) is their parent) and appear only while that page is shown, whatever their own visibility.
// The pages always cover the whole panel.

#include <QList>
#include <QWidget>

#include <functional>

namespace platform {

class PagePanel : public QWidget {
    Q_OBJECT
public:
    explicit PagePanel(int pageCount, QWidget* parent = nullptr);

    int panelCount() const { return int(m_pages.size()); }
    // The page's widget, to make controls on; nullptr out of range.
    QWidget* page(int index) const;

    // The shown page, counted from 0.
    int value() const { return m_value; }
    // Shows the page and raises Change before returning; the same page again, or one out of range,
    // changes nothing and raises nothing.
    void setValue(int index);

    // Change: the shown page has changed (by the user or by code).
    std::function<void()> onChange;

private:
    QList<QWidget*> m_pages;
    int m_value = 0;
};

} // namespace platform
