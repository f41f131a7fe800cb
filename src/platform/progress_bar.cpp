/*
 * Keeps its own value and maximum and passes them to QProgressBar together.
 */
#include "platform/progress_bar.h"

#include <algorithm>

namespace platform {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setTextVisible(false);
    applyRange();
}

void ProgressBar::setMaximum(int maximum)
{
    m_maximum = std::max(0, maximum);
    applyRange();
}

void ProgressBar::setValue(int value)
{
    m_value = value;
    applyRange();
}

void ProgressBar::applyRange()
{
    QProgressBar::setRange(0, m_maximum);
    // QProgressBar ignores values outside its range, so 150 of 100 is passed as 100.
    if (m_maximum > 0)
        QProgressBar::setValue(std::clamp(m_value, 0, m_maximum));
}

} // namespace platform
