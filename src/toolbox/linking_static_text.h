#pragma once
// A label that works as a link: underlined and blue while the pointer is over it or while a press that
// began on it stays inside it, and a release in that state opens its url with the system (a web
// address in the browser, a "mailto:" address in the mail program). The underline is its clickable
// state: a label laid out underlined starts clickable in its own colour.
//
// When the label opens (its window is first shown) mColorOrig takes the current text colour, then the
// owner's onOpen runs, where it sets url.

#include "platform/label.h"

#include <QColor>

class LinkingStaticText : public platform::Label {
public:
    explicit LinkingStaticText(const QString& text = {}, QWidget* parent = nullptr);

    // The colour the label returns to when it stops showing itself clickable.
    QColor mColorOrig{Qt::black};
    // The address opened on a click; empty until the owner sets it (an empty one is passed on as is).
    QString url;

    // True: underline on, text blue (0, 0, 255). False: underline off, text in mColorOrig.
    void ShowClickable(bool clickable);

protected:
    void open() override;
    void mouseEnter() override;
    void mouseExit() override;
    bool mouseDown(int x, int y) override;
    void mouseDrag(int x, int y) override;
    void mouseUp(int x, int y) override;

private:
    // The edges count as inside: x = width and y = height are in.
    bool isInside(int x, int y) const { return x >= 0 && x <= width() && y >= 0 && y <= height(); }
};
