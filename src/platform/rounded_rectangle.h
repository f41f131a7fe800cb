#pragma once
// The framework's rounded rectangle: a filled shape with a border and rounded corners. Controls may
// sit inside it; they are shown only while it is.

#include <QColor>
#include <QWidget>

namespace platform {

class RoundRectangle : public QWidget {
    Q_OBJECT
public:
    explicit RoundRectangle(QWidget* parent = nullptr);

    void setFillColor(const QColor& colour);
    void setBorderColor(const QColor& colour);
    void setBorderWidth(int pixels);
    // The corner's width and height, as the framework gives them (the diameter of the rounding).
    void setCornerSize(int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill = Qt::white;
    QColor m_border = Qt::black;
    int m_borderWidth = 1;
    int m_cornerWidth = 16;
    int m_cornerHeight = 16;
};

} // namespace platform
