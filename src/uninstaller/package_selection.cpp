/*
 * Keeps the ticks and enabled states of the boxes in step while clicks arrive. A click changes one
 * box, after which setTicked, packageRule and allInstalledRule call one another until the
 * dependants have followed. The flag arrays are indexed by the value of Box, but the tick of "All
 * Installed" lives in m_all alone. open must come first on a fresh object, because it clears no
 * earlier managed marks.
 */
#include "uninstaller/package_selection.h"

namespace uninstaller {

void PackageSelection::open(const QList<Box>& managedByMacPorts, bool shiftHeld)
{
    for (Box box : managedByMacPorts) {
        m_managed[int(box)] = true;
        m_ticked[int(box)] = false;
        m_enabled[int(box)] = false;
    }
    if (managedByMacPorts.isEmpty()) {
        // Set directly, without allInstalledRule, so the package boxes stay unticked and enabled
        // although "All Installed" shows ticked.
        m_all = AllState::Ticked;
    } else {
        m_all = AllState::Unticked;
        m_enabled[int(Box::AllInstalled)] = shiftHeld;
    }
    m_ticked[int(Box::LaunchctlFiles)] = true;
    m_ticked[int(Box::SmbConf)] = false;
    m_ticked[int(Box::InstallerFiles)] = true;
}

bool PackageSelection::ticked(Box box) const
{
    if (box == Box::AllInstalled)
        return m_all == AllState::Ticked;
    return m_ticked[int(box)];
}

bool PackageSelection::enabled(Box box) const
{
    return m_enabled[int(box)];
}

void PackageSelection::click(Box box)
{
    if (!m_enabled[int(box)] || m_managed[int(box)])
        return;
    if (box == Box::AllInstalled) {
        m_all = m_all == AllState::Ticked ? AllState::Unticked : AllState::Ticked;
        allInstalledRule();
        return;
    }
    setTicked(box, !m_ticked[int(box)]);
}

QList<Box> PackageSelection::packagesToRemove() const
{
    QList<Box> packages;
    for (Box box : kAllBoxes) {
        // m_all is not consulted: straight after open the list is empty even while "All Installed"
        // is ticked.
        if (isPackage(box) && m_ticked[int(box)] && !m_managed[int(box)])
            packages << box;
    }
    return packages;
}

// A change of tick runs the box's rule, as a program's tick of a box raises its Action.
void PackageSelection::setTicked(Box box, bool ticked)
{
    if (box == Box::AllInstalled) {
        if (ticked != (m_all == AllState::Ticked)) {
            m_all = ticked ? AllState::Ticked : AllState::Unticked;
            allInstalledRule();
        }
        return;
    }
    // An unchanged tick runs no rule, which ends the recursion where two paths meet, as openssl
    // and cyrus-sasl2 do at samba.
    if (m_ticked[int(box)] == ticked)
        return;
    m_ticked[int(box)] = ticked;
    if (isPackage(box))
        packageRule(box);
}

// With nothing managed, ticking zlib also ticks cyrus-sasl2, openssl and samba and disables those
// three. Unticking zlib then enables only its direct dependants, cyrus-sasl2 and openssl; samba
// stays disabled until one of the packages it hangs on is unticked.
void PackageSelection::packageRule(Box box)
{
    const QList<Box> dependants = dependantsOf(box);
    if (m_ticked[int(box)]) {
        for (Box dependant : dependants) {
            if (m_managed[int(dependant)])
                continue;
            setTicked(dependant, true);
            m_enabled[int(dependant)] = false;
        }
        m_all = AllState::Mixed;
        return;
    }
    m_all = AllState::Unticked;
    for (Box dependant : dependants) {
        if (!m_managed[int(dependant)])
            m_enabled[int(dependant)] = true;
    }
}

void PackageSelection::allInstalledRule()
{
    if (m_all == AllState::Ticked) {
        for (bool tickedOne = true; tickedOne;) {
            tickedOne = false;
            for (Box box : kAllBoxes) {
                if (box == Box::AllInstalled || m_managed[int(box)])
                    continue;
                m_enabled[int(box)] = false;
                if (!m_ticked[int(box)]) {
                    setTicked(box, true);
                    tickedOne = true;
                }
            }
        }
        // Each package ticked in the loop ran packageRule, which left Mixed here, so Ticked has to
        // be set again afterwards.
        m_all = AllState::Ticked;
        // The loop disabled these boxes along with the packages.
        for (Box extra : {Box::LaunchctlFiles, Box::SmbConf, Box::InstallerFiles})
            m_enabled[int(extra)] = true;
        return;
    }
    for (bool untickedOne = true; untickedOne;) {
        untickedOne = false;
        for (Box box : kAllBoxes) {
            if (m_managed[int(box)])
                continue;
            m_enabled[int(box)] = true;
            if (ticked(box)) {
                setTicked(box, false);
                untickedOne = true;
            }
        }
    }
}

} // namespace uninstaller
