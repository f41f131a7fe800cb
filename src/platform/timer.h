#pragma once
// The framework's timer: off (mode 0), firing once (mode 1, after which it is off) or firing every
// period (mode 2); the period in milliseconds. Its Action runs on the GUI thread from the event loop.

#include <QObject>
#include <QTimer>

#include <functional>

namespace platform {

class Timer : public QObject {
    Q_OBJECT
public:
    static constexpr int ModeOff = 0;
    static constexpr int ModeSingle = 1;
    static constexpr int ModeMultiple = 2;

    explicit Timer(QObject* parent = nullptr);

    int mode() const { return m_mode; }
    // Switching a timer on starts its period now; setting the mode it already has changes nothing.
    void setMode(int mode);
    int period() const { return m_period; }
    // A running timer starts its new period now.
    void setPeriod(int milliseconds);
    // Starts the period again from now, so the next Action comes a whole period later. An off timer
    // stays off.
    void reset();
    bool isRunning() const { return m_timer.isActive(); }

    std::function<void()> onAction;

private:
    void start();
    void fire();

    QTimer m_timer;
    int m_mode = ModeOff;
    int m_period = 1000;
};

} // namespace platform
