#pragma once
// The framework's progress wheel: a small indeterminate busy sign that turns while it is shown.

#include <QWidget>

namespace platform {

class ProgressWheel : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWheel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int m_timerId = 0;
    int m_step = 0;
};

} // namespace platform
