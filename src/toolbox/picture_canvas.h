#pragma once
// A canvas that shows a backdrop picture and reports a mouse press: the donate buttons and the
// signature.

#include "platform/picture.h"

#include <QWidget>

#include <functional>

class PictureCanvas : public QWidget {
public:
    PictureCanvas(QWidget* parent, platform::PictureRef backdrop);

    platform::PictureRef backdrop() const { return m_backdrop; }
    // The MouseDown handler; its answer (True: the canvas takes the press further) is not needed here.
    std::function<bool()> onMouseDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    platform::PictureRef m_backdrop;
};
