/*
 * Makes a label act as a link, with the underline as the one record of whether a release opens the
 * address. Entering, pressing or dragging back inside sets it, leaving clears it, and mouseUp acts
 * on it.
 */
#include "toolbox/linking_static_text.h"

#include <QDesktopServices>
#include <QUrl>

LinkingStaticText::LinkingStaticText(const QString& text, QWidget* parent) : Label(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void LinkingStaticText::ShowClickable(bool clickable)
{
    setUnderline(clickable);
    setTextColor(clickable ? QColor(0, 0, 255) : mColorOrig);
}

void LinkingStaticText::open()
{
    mColorOrig = textColor();
    Label::open();
}

void LinkingStaticText::mouseEnter()
{
    ShowClickable(true);
}

void LinkingStaticText::mouseExit()
{
    ShowClickable(false);
}

bool LinkingStaticText::mouseDown(int, int)
{
    ShowClickable(true);
    return true;
}

void LinkingStaticText::mouseDrag(int x, int y)
{
    // Changes the look only when the pointer crosses the edge.
    if (underline() && !isInside(x, y))
        ShowClickable(false);
    else if (!underline() && isInside(x, y))
        ShowClickable(true);
}

void LinkingStaticText::mouseUp(int, int)
{
    // A press dragged off the label has lost its underline, so releasing it there opens nothing.
    if (!underline())
        return;
    QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode));
    ShowClickable(false);
}
