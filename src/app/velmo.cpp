/*
 * Runs the application-wide part of the program: its version, the state shared by the windows,
 * four menu commands and the single help window. Construction empties the shared state,
 * AddMenuHandlers connects the commands, and onOpen then fills the state and starts a thread that
 * adds the account names later. Readers of that list must therefore cope with an empty one. The
 * file also holds a recursive copy routine that uses none of this state.
 */
#include "app/velmo.h"

#include "app/help_window.h"
#include "app/privileged_tool.h"
#include "mainwindow/main_config.h"
#include "platform/about_panel.h"
#include "platform/localized.h"
#include "platform/show_url.h"
#include "platform/text.h"
#include "toolbox/donation.h"
#include "toolbox/identity.h"
#include "toolbox/menu_items.h"
#include "toolbox/translation_strings.h"
#include "toolbox/utils_module.h"
#include "users/local_users.h"

namespace {

// Menu texts and the About panel name the product where the catalogue writes "^appName".
QString withAppName(const QString& text)
{
    return platform::text::replaceAll(text, QStringLiteral("^appName"), identity::appName());
}

} // namespace

Velmo* App()
{
    // Gives nullptr as well when the running application object is of another class.
    return qobject_cast<Velmo*>(platform::Application::instance());
}

Velmo::Velmo()
{
    // The build's version "major.minor.bug"; builds are final releases (stage 3), non-release 0.
    const QStringList parts = QStringLiteral(VELMO_VERSION).split(QLatin1Char('.'));
    // A missing or non-numeric part becomes 0, so "2.5" is stored as 2, 5, 0.
    setVersion({parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt(), 3, 0});
    service::programState() = {};
}

Velmo::~Velmo()
{
    // What this run found is not left for a later application object (tests make several).
    service::programState() = {};
}

HelpWindow* Velmo::helpWindow() const
{
    return m_helpWindow;
}

void Velmo::setHelpWindow(HelpWindow* window)
{
    m_helpWindow = window;
}

QString Velmo::kEditClear(const QString& language)
{
    // The argument has no effect on the text looked up.
    Q_UNUSED(language);
    return platform::localizedText(QStringLiteral("Velmo.kEditClear"), QStringLiteral("Delete"));
}

// startVelmo calls this after the menu bar is set. The strings must match the item names in
// MenuBar1 exactly.
void Velmo::AddMenuHandlers()
{
    addMenuHandler(QStringLiteral("itemHelp"), [this] { return itemHelp_Action(); });
    addMenuHandler(QStringLiteral("itemAbout"), [this] { return itemAbout_Action(); });
    addMenuHandler(QStringLiteral("WindowMainWindow"), [this] { return WindowMainWindow_Action(); });
    addMenuHandler(QStringLiteral("ActionsDonate"), [this] { return ActionsDonate_Action(); });
}

void Velmo::onOpen()
{
    // Done first, so the tool's location is known before the user-list thread starts. The lookup
    // may open a folder on the screen.
    service::programState().wrapf = locatePrivilegedTool(resourcesFolder());

    if (donation::decideReminderAtStart())
        service::programState().donatePlea = true;

    if (platform::MenuItem* about = itemAbout())
        about->setText(withAppName(translationStrings::AboutMenu()));
    if (platform::MenuItem* help = itemHelp())
        help->setText(withAppName(translationStrings::HelpMenu()));

    // The member keeps the thread object alive after this method returns. The work uses this
    // object, so the object must outlive it.
    m_userListThread = std::make_unique<platform::CooperativeThread>([this] { getUserList(); });
    m_userListThread->start();
}

void Velmo::onEnableMenuItems()
{
    // The QPointer turns null by itself if the window is deleted, and HelpWindow::onClose also
    // clears it.
    if (m_helpWindow) {
        if (platform::MenuItem* item = WindowHelpTitle())
            item->setEnabled(m_helpWindow->isVisible());
    }
}

bool Velmo::itemHelp_Action()
{
    ShowHelp();
    return true;
}

bool Velmo::itemAbout_Action()
{
    const QString version =
        QStringLiteral("%1.%2.%3").arg(majorVersion()).arg(minorVersion()).arg(bugVersion());
    platform::showAboutPanel(identity::appName(), version, UtilsModule::AppCopyright(),
                             withAppName(translationStrings::aboutBoxText()));
    return true;
}

bool Velmo::WindowMainWindow_Action()
{
    MainConfig::instance()->showInFront();
    return true;
}

bool Velmo::ActionsDonate_Action()
{
    platform::showURL(DonationURL());
    return true;
}

void Velmo::ShowHelp()
{
    // A window that is still open is reused, so asking for help twice only brings it forward.
    if (!m_helpWindow)
        m_helpWindow = platform::Window::create<HelpWindow>();
    m_helpWindow->showInFront();
    if (platform::MenuItem* item = WindowHelpTitle())
        item->setEnabled(true);
}

void Velmo::CopyFileOrFolder(const platform::FolderItem& source, const platform::FolderItem& destination)
{
    // A folder copied into itself or one of its own folders would grow while it is copied, forever.
    const QString from = source.path();
    const QString into = destination.path();
    // The added slash makes the match end at a folder name: copying /a/b into /a/b/c is refused,
    // while /a/b into /a/bc goes on. The paths are compared as text.
    if (source.isFolder() && (into == from || into.startsWith(from + QLatin1Char('/'))))
        return;
    if (!source.isFolder()) {
        source.copyFileTo(destination);
        return;
    }
    // The folder keeps its name inside the destination: /x/Docs copied into /y becomes /y/Docs. It
    // is created before its contents so that they have somewhere to go, even if the source is
    // empty.
    const platform::FolderItem copy = destination.child(source.name());
    copy.createAsFolder();
    // Items are counted from 1, so the last index is count() itself.
    for (int i = 1; i <= source.count(); ++i) {
        const platform::FolderItem item = source.item(i);
        if (item.isFolder())
            CopyFileOrFolder(item, copy);
        else
            item.copyFileTo(copy);
        // Gives other cooperative threads a turn after each item, so a large folder does not hold
        // them up until the end.
        platform::yieldToOthers();
    }
}

void Velmo::getUserList()
{
    // The list is gathered in a local first, so a reader that runs meanwhile sees the old list and
    // not a half-filled one.
    const QStringList names = localUsers::collect();
    service::programState().localusers = names;
}
