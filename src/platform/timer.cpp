/*
 * Wraps a QTimer in a mode, a period and one callback. m_mode says what is wanted and the QTimer
 * does the counting; start() carries mode and period over to it, and whatever switches the timer
 * on or restarts it goes through there.
 */
#include "platform/timer.h"

#include <algorithm>

namespace platform {

Timer::Timer(QObject* parent) : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Timer::fire);
}

void Timer::setMode(int mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    if (m_mode == ModeOff)
        m_timer.stop();
    else
        start();
}

void Timer::setPeriod(int milliseconds)
{
    m_period = std::max(0, milliseconds);
    if (m_timer.isActive())
        start();
}

void Timer::reset()
{
    if (m_mode != ModeOff)
        start();
}

void Timer::start()
{
    m_timer.setSingleShot(m_mode == ModeSingle);
    m_timer.start(m_period);
}

void Timer::fire()
{
    // The mode is off before the callback runs, so that a handler can set mode 1 again; otherwise
    // setMode() would see no change and return without starting.
    if (m_mode == ModeSingle)
        m_mode = ModeOff;
    if (onAction)
        onAction();
}

} // namespace platform
