#pragma once
// The uninstaller's selection rules, without a window: which boxes are ticked and enabled, and the
// three states of "All Installed".
//
// Ticking a package ticks (running their rules in turn) and disables the packages that depend on it
// and shows "All Installed" mixed; unticking it shows "All Installed" unticked and enables its
// dependants, which keep their ticks. Ticking "All Installed" ticks every box, disables the package
// boxes and leaves the extra-file boxes enabled; unticking it unticks and enables every box.
//
// Packages that MacPorts manages are left alone: their boxes stay unticked and disabled whatever
// happens to the others, so no rule can bring them into a removal.

#include "uninstaller/packages.h"

#include <QList>

namespace uninstaller {

class PackageSelection {
public:
    enum class AllState { Unticked, Ticked, Mixed };

    // The state in which the sheet opens. Without MacPorts packages: "All Installed" ticked (no
    // package box ticked), "Installer files" and "launchctl files" ticked. With them: their boxes
    // unticked and disabled, "All Installed" unticked and disabled unless Shift was held.
    void open(const QList<Box>& managedByMacPorts, bool shiftHeld);

    // The user's click on a box: its tick changes and its rule runs. A click on "All Installed" while
    // it shows mixed ticks it. A disabled box does not take clicks.
    void click(Box box);

    bool ticked(Box box) const;
    bool enabled(Box box) const;
    bool managedByMacPorts(Box box) const { return m_managed[int(box)]; }
    AllState allInstalled() const { return m_all; }

    // The receipts of the ticked package boxes, in removal order.
    QList<Box> packagesToRemove() const;

private:
    void setTicked(Box box, bool ticked);
    void packageRule(Box box);
    void allInstalledRule();

    bool m_ticked[kBoxCount] = {};
    bool m_enabled[kBoxCount] = {true, true, true, true, true, true, true, true, true, true, true, true, true};
    bool m_managed[kBoxCount] = {};
    AllState m_all = AllState::Unticked;
};

} // namespace uninstaller
