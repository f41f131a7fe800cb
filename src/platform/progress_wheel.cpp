/*
 * Draws a ring of fading spokes and moves the darkest one on with a timer. The timer runs only
 * between the show and hide events, so a hidden wheel costs no wakeups; m_step carries the
 * position from the timer to the painting.
 */
#include "platform/progress_wheel.h"

#include <QPainter>
#include <QTimerEvent>

#include <cmath>

namespace platform {

namespace {
constexpr int kSpokes = 12;
// Twelve steps of 80 ms make one turn in 960 ms.
constexpr int kStepMs = 80;
} // namespace

ProgressWheel::ProgressWheel(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Clicks pass through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProgressWheel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double outer = side / 2.0 - 0.5;
    const double inner = outer * 0.45;
    QColor colour = palette().color(QPalette::WindowText);
    QPen pen;
    pen.setWidthF(std::max(1.0, side / 10.0));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the current step is darkest; the others fade behind it.
        const int age = (m_step - i + kSpokes) % kSpokes;
        // Age 0 is fully opaque and age 11 has an alpha of 0.2. At step 0, spoke 11 has age (0 -
        // 11 + 12) % 12 = 1.
        colour.setAlphaF(1.0 - 0.8 * age / double(kSpokes - 1));
        pen.setColor(colour);
        p.setPen(pen);
        const double angle = 2 * M_PI * i / kSpokes;
        // Spoke 0 points up and the rest follow clockwise, since y grows downwards: spoke 3 points
        // right.
        const QPointF dir(std::sin(angle), -std::cos(angle));
        p.drawLine(centre + dir * inner, centre + dir * outer);
    }
}

void ProgressWheel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A second show event must not start another timer.
    if (!m_timerId)
        m_timerId = startTimer(kStepMs);
}

void ProgressWheel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

void ProgressWheel::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    m_step = (m_step + 1) % kSpokes;
    update();
}

} // namespace platform
