/*
 * Shows a padlock whose whole look is one number, pLockState; setLockState changes it and
 * repaints. The mouse handlers move between the looks of the current side, and mouseUp calls
 * onAction, whose handler may switch sides. ToggleAnimated walks the numbers between 0 and 16 one
 * by one. Painting turns the number into a picture path, looked up in the system's folder first
 * and then in the bundle.
 */
#include "toolbox/mac_lock_button.h"

#include "platform/cooperative_thread.h"
#include "platform/host_root.h"
#include "platform/special_folder.h"

#include <QFileInfo>

namespace {

QString pictureName(int state)
{
    switch (state) {
    case -2: return QStringLiteral("Lock_Locked State_Pressed");
    case -1: return QStringLiteral("Lock_Locked State_Rollover");
    case 0: return QStringLiteral("Lock_Locked State");
    case 16: return QStringLiteral("Lock_Unlocked State");
    case 17: return QStringLiteral("Lock_Unlocked State_Pressed");
    case 18: return QStringLiteral("Lock_Unlocked State_Rollover");
    default:
        // The frame number is padded to two digits: state 7 gives "Lock_Open Anim 07".
        if (state >= 1 && state <= 15)
            return QStringLiteral("Lock_Open Anim %1").arg(state, 2, 10, QLatin1Char('0'));
        return {};
    }
}

bool holdsLockedPicture(const QString& folder)
{
    // The resting locked picture stands for the whole set, as either file type.
    return QFileInfo::exists(folder + "Lock_Locked State.tif") || QFileInfo::exists(folder + "Lock_Locked State.png");
}

// The system's folder when it holds the pictures, else the bundle's own; the system's when neither does.
QString pictureFolder()
{
    const QString system = MacLockButton::SystemResourcesFolder();
    if (holdsLockedPicture(system))
        return system;
    // Callers append the file name directly, so the folder must end in a slash.
    const QString bundle = platform::SpecialFolder::resources().child("LockButton").path() + '/';
    return holdsLockedPicture(bundle) ? bundle : system;
}

platform::SoundRef lockSound(const QString& name)
{
    // Each sound falls back to the bundle by itself, whereas the pictures are taken from one
    // folder as a set.
    if (auto sound = platform::openSound(MacLockButton::SystemResourcesFolder() + name))
        return sound;
    return platform::openSound(platform::SpecialFolder::resources().child("LockButton").child(name).path());
}

} // namespace

MacLockButton::MacLockButton(QWidget* parent) : Canvas(parent) {}

QString MacLockButton::SystemResourcesFolder()
{
    return platform::hostPath(QStringLiteral("/System/Library/Frameworks/SecurityInterface.framework/Versions/A/Resources/"));
}

QString MacLockButton::LockPicturePath(int state)
{
    const QString name = pictureName(state);
    if (name.isEmpty())
        return {};
    const QString folder = pictureFolder();
    // One probe on the locked picture decides the extension for all of them.
    QString extension = QStringLiteral("tif");
    if (!QFileInfo::exists(folder + "Lock_Locked State.tif") && QFileInfo::exists(folder + "Lock_Locked State.png"))
        extension = QStringLiteral("png");
    return folder + name + '.' + extension;
}

platform::PictureRef MacLockButton::LockPicture(int state)
{
    return platform::openPicture(LockPicturePath(state));
}

platform::SoundRef MacLockButton::LockSoundOpening()
{
    return lockSound(QStringLiteral("lockOpening.aif"));
}

platform::SoundRef MacLockButton::LockSoundClosing()
{
    return lockSound(QStringLiteral("lockClosing.aif"));
}

void MacLockButton::setLockState(int state)
{
    if (state == pLockState)
        return;
    pLockState = state;
    refreshNow();
}

void MacLockButton::setLocked(bool locked)
{
    // Compares sides, not states: setLocked(false) during state 17 leaves the pressed look alone.
    if (locked == Locked())
        return;
    setLockState(locked ? 0 : 16);
}

void MacLockButton::ToggleAnimated()
{
    // Read once before the first change, because Locked() turns false as soon as the opening
    // reaches state 1.
    const bool opening = Locked();
    const int step = opening ? 1 : -1;
    // Starts from the resting state, since sixteen steps lead from 0 to 16 or back; starting from
    // the pressed state -2 they would end at 14.
    setLockState(opening ? 0 : 16);
    if (const platform::SoundRef sound = opening ? LockSoundOpening() : LockSoundClosing())
        sound->play();
    for (int i = 0; i < 16; ++i) {
        setLockState(pLockState + step);
        platform::sleepCurrentThread(10);
        platform::yieldToOthers();
    }
}

void MacLockButton::paint(platform::Graphics& g)
{
    g.drawPicture(LockPicture(pLockState), 0, 0);
}

void MacLockButton::mouseEnter()
{
    // An unlocked button ignores the pointer entering or leaving; its state 18 comes only from a
    // drag.
    if (Locked())
        setLockState(Pressed ? -2 : -1);
}

void MacLockButton::mouseExit()
{
    // Leaving while pressed gives -1, the same look mouseDrag gives outside the button.
    if (Locked())
        setLockState(Pressed ? -1 : 0);
}

bool MacLockButton::mouseDown(int, int)
{
    Pressed = true;
    setLockState(Locked() ? -2 : 17);
    return true;
}

void MacLockButton::mouseDrag(int x, int y)
{
    const bool inside = IsOverButton(x, y);
    if (Locked())
        setLockState(inside ? -2 : -1);
    else
        setLockState(inside ? 17 : 18);
}

void MacLockButton::mouseUp(int x, int y)
{
    // Cleared before the handler runs, so an enter or exit event during its animation does not
    // pick a pressed look.
    Pressed = false;
    if (IsOverButton(x, y) && onAction)
        onAction();
    // Locked() is asked again here because the handler may have toggled it: pressed at -2 and
    // toggled to 16, the button stays at 16.
    setLockState(Locked() ? 0 : 16);
}
