#pragma once
// The padlock button: locked and unlocked, each at rest, pressed and with the pointer over it, and
// fifteen frames of the opening padlock. A click raises Action and never changes the locked state by
// itself: the owner decides in its handler and calls ToggleAnimated (or sets Locked).
//
// Picture states: -2 locked pressed, -1 locked rollover, 0 locked; 1..15 the opening frames; 16
// unlocked, 17 unlocked pressed, 18 unlocked with the pointer dragged off after a press. Locked reads
// True for states 0 and below. Every state change repaints the button at once.
//
// The pictures and sounds are the system's security framework's when that folder holds them (under
// the host root); otherwise the bundle's own pictures in Resources/LockButton/. The lock sounds are not
// shipped: without them the button toggles silently.

#include "platform/canvas.h"
#include "platform/picture.h"
#include "platform/sound.h"

#include <functional>

class MacLockButton : public platform::Canvas {
public:
    explicit MacLockButton(QWidget* parent = nullptr);

    bool Locked() const { return pLockState <= 0; }
    // An equal value does nothing; otherwise the resting state of the new side, without sound,
    // animation or Action.
    void setLocked(bool locked);

    // Flips the locked state with sound and animation: sixteen steps of one repaint and a 10 ms pause
    // each, yielding to the other cooperative threads. Returns when the animation is over, with Locked
    // reading the other side. Raises no event.
    void ToggleAnimated();

    // Raised when the mouse button is released inside the button after a press on it, while the
    // button still shows its pressed look.
    std::function<void()> onAction;

    int LockState() const { return pLockState; }

    // The picture file of a state; empty for a state without one. Decided at every call.
    static QString LockPicturePath(int state);
    static platform::PictureRef LockPicture(int state);
    static platform::SoundRef LockSoundOpening();
    static platform::SoundRef LockSoundClosing();
    // The system framework's folder of lock pictures and sounds (under the host root).
    static QString SystemResourcesFolder();

protected:
    void paint(platform::Graphics& g) override;
    void mouseEnter() override;
    void mouseExit() override;
    bool mouseDown(int x, int y) override;
    void mouseDrag(int x, int y) override;
    void mouseUp(int x, int y) override;

private:
    void setLockState(int state);
    bool IsOverButton(int x, int y) const { return x >= 0 && x < width() && y >= 0 && y < height(); }

    int pLockState = 0;
    bool Pressed = false;
};
