#pragma once
// The framework's progress bar: a value between 0 and its maximum. A maximum of 0 draws the bar as a
// busy (indeterminate) bar. The value is kept as set and drawn clamped to the bar's range.

#include <QProgressBar>

namespace platform {

class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    int maximum() const { return m_maximum; }
    void setMaximum(int maximum);
    int value() const { return m_value; }
    void setValue(int value);
    bool isBusy() const { return m_maximum <= 0; }

private:
    void applyRange();

    int m_maximum = 100;
    int m_value = 0;
};

} // namespace platform
