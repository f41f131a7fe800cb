/*
 * Shows a selection of packages and extra files, then removes what is ticked, one command at a
 * time. Clicks change m_selection and the check boxes are redrawn from it. The removal run passes
 * one RemovalReport through its steps, and a cancelled password request keeps the later ones from
 * starting. Privileged steps go through runTool, which polls myShell while the shell's handlers
 * gather output in shellresults and set continueShell. Those members are shared, so one command
 * must end before the next begins. m_progress exists only during a receipt's removal, and its
 * presence makes the handlers move the bar.
 */
#include "uninstaller/uninstallw.h"

#include "platform/anchor_layout.h"
#include "platform/cooperative_thread.h"
#include "platform/host_root.h"
#include "platform/message_dialog.h"
#include "platform/progress_wheel.h"
#include "platform/system_log.h"
#include "service/authorization_shell.h"
#include "service/forced_quit.h"
#include "service/main_window_host.h"
#include "service/program_state.h"
#include "service/run_authenticated.h"
#include "toolbox/layout_fonts.h"
#include "toolbox/string_helpers.h"
#include "toolbox/translation_strings.h"
#include "uninstaller/cached_images.h"
#include "uninstaller/macports_ports.h"
#include "uninstaller/removal_output.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

using uninstaller::Box;

namespace {

// These are system paths. File checks use them through platform::hostPath, while the unload
// command takes the job file's path as it stands.
const QString kJobFolder = QStringLiteral("/Library/LaunchDaemons/");
const QStringList kJobLabels = {QStringLiteral("org.samba.smbd"), QStringLiteral("org.samba.nmbd")};
const QString kSmbConf = QStringLiteral("/opt/local/etc/samba3/smb.conf");

// A function-local static is built on first use, so the hook can be set at any time without
// depending on the order of static initialisation.
std::function<bool()>& shiftStateHook()
{
    static std::function<bool()> hook;
    return hook;
}

bool shiftHeld()
{
    if (const auto& hook = shiftStateHook())
        return hook();
    // queryKeyboardModifiers asks the window system for the keys as they are now;
    // keyboardModifiers would give the state at the last event received, which may be out of date
    // when the sheet opens.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

// A path for a tool command line: blanks escaped, as the command-line splitter reads them.
QString shellPath(const QString& path)
{
    return platform::FolderItem(path).shellPath();
}

} // namespace

// The QPointer turns null when the sheet is deleted, but a closed sheet may still exist as an
// object, so both cases are tested before the old one is handed out again.
uninstallw* uninstallw::instance()
{
    static QPointer<uninstallw> sheet;
    if (!sheet || sheet->isClosed())
        sheet = platform::Window::create<uninstallw>();
    return sheet;
}

void uninstallw::setShiftStateForTesting(std::function<bool()> shiftHeld)
{
    shiftStateHook() = std::move(shiftHeld);
}

uninstallw::uninstallw() : platform::Window(Frame::Sheet)
{
    setTitle(QStringLiteral("Untitled"));
    setContentSize(315, 314);
    setContentSizeLimits(QSize(64, 64), QSize(32000, 32000));
    createControls();
    myShell = new service::AuthorizationShell(this);
    connect(myShell, &service::AuthorizationShell::DataAvailable, this, [this] { myShell_DataAvailable(); });
    connect(myShell, &service::AuthorizationShell::Completed, this, [this] { myShell_Completed(); });
}

// Defined here because the header only forward-declares RemovalProgress, and the unique_ptr in
// m_progress needs the complete type to delete it.
uninstallw::~uninstallw() = default;

void uninstallw::createControls()
{
    using platform::anchors::place;
    const auto LT = platform::AnchorLeft | platform::AnchorTop;
    QWidget* content = contentArea();

    GroupBox1 = new QGroupBox(translationStrings::SambaPackages(), content);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    place(GroupBox1, content, QRect(20, 14, 275, 203), LT);

    // boxPlaces, boxes and the first entries of kAllBoxes run in parallel: index i must mean the
    // same box in all three. The order is not the visual one: index 6 is gettextc at (173, 85),
    // just below ncursesc, which is index 8 at (173, 64). A new box needs an entry in each, and in
    // checkBox and the focus order below.
    const QRect boxPlaces[] = {{33, 64, 122, 20},  {33, 85, 122, 20},   {33, 106, 122, 20}, {33, 127, 122, 20},
                               {33, 149, 122, 20}, {33, 170, 122, 20},  {173, 85, 111, 20}, {33, 190, 125, 20},
                               {173, 64, 111, 20}, {170, 190, 114, 20}, {170, 169, 114, 20}, {170, 148, 114, 20}};
    QCheckBox** boxes[] = {&sambac, &cyrusc,   &libiconvc,  &opensslc,  &poptc,    &zlibc,
                           &gettextc, &expatc, &ncursesc, &installedc, &smbconfc, &launchctlc};
    // The last box, AllInstalled, is left out of the loop: it is made further down with three
    // states and a bold font.
    for (int i = 0; i < uninstaller::kBoxCount - 1; ++i) {
        const Box box = uninstaller::kAllBoxes[size_t(i)];
        auto* check = new QCheckBox(uninstaller::caption(box), GroupBox1);
        check->setObjectName(uninstaller::controlName(box));
        place(check, content, boxPlaces[i], LT);
        // The signal is clicked, not toggled: clicked is not sent when code sets the state, so
        // showSelection can update the boxes without calling back into boxClicked.
        connect(check, &QCheckBox::clicked, this, [this, box] { boxClicked(box); });
        *boxes[i] = check;
    }

    Label2 = new QLabel(translationStrings::ExtraPackages(), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    place(Label2, content, QRect(170, 127, 114, 20), LT);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);

    allinstc = new QCheckBox(translationStrings::AllInstalled(), GroupBox1);
    allinstc->setObjectName(QStringLiteral("allinstc"));
    allinstc->setTristate(true);
    allinstc->setFont(bold);
    place(allinstc, content, QRect(76, 40, 163, 20), LT);
    connect(allinstc, &QCheckBox::clicked, this, [this] { boxClicked(Box::AllInstalled); });

    PushButton1 = new QPushButton(translationStrings::UninstallRemove(), content);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setDefault(true); // drawn as the default button
    place(PushButton1, content, QRect(121, 274, 176, 20), LT);
    setDefaultButton(PushButton1);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    PushButton2 = new QPushButton(translationStrings::cancelPrompt(), content);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setAutoDefault(false);
    place(PushButton2, content, QRect(19, 274, 80, 20), LT);
    setCancelButton(PushButton2);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    removeLabel = new QLabel(QStringLiteral("\u2026"), content);
    removeLabel->setObjectName(QStringLiteral("removeLabel"));
    removeLabel->setFont(toolbox::fonts::smallSystem());
    removeLabel->setAlignment(Qt::AlignCenter);
    place(removeLabel, content, QRect(20, 244, 275, 20), LT);

    // As a child of removeLabel the wheel can be seen only while the label is visible, so the
    // label is emptied when idle, not hidden.
    ProgressWheel1 = new platform::ProgressWheel(removeLabel);
    ProgressWheel1->setObjectName(QStringLiteral("ProgressWheel1"));
    place(ProgressWheel1, content, QRect(21, 248, 16, 16), LT);
    ProgressWheel1->setVisible(false);

    ProgressBar1 = new QProgressBar(content);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setEnabled(false);
    place(ProgressBar1, content, QRect(20, 227, 275, 18), LT);

    // Focus order: the boxes as they stand in the group, then Cancel and Uninstall/Remove.
    QWidget* order[] = {allinstc, sambac, ncursesc, cyrusc, gettextc, libiconvc, opensslc, poptc, launchctlc,
                        zlibc,    smbconfc, expatc, installedc, PushButton2, PushButton1};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// The array is indexed by the numeric value of Box, so its order must follow the enum, with
// allinstc last.
QCheckBox* uninstallw::checkBox(Box box) const
{
    QCheckBox* const boxes[] = {sambac,   cyrusc, libiconvc,  opensslc, poptc,      zlibc,   gettextc,
                                expatc,   ncursesc, installedc, smbconfc, launchctlc, allinstc};
    return boxes[int(box)];
}

void uninstallw::onOpen()
{
    // Shift is read before MacPorts is asked, so letting go of the key during that query does not
    // change how the sheet opens.
    const bool shift = shiftHeld();
    const QList<Box> managed = uninstaller::packagesManagedByMacPorts(uninstaller::activeMacPorts());
    m_selection.open(managed, shift);
    showSelection();
    if (!managed.isEmpty()) {
        platform::showMessage(StringHelpers::MacPortsInstalledText(), {}, this);
    }
    removeLabel->setText(QString());
    // Cleared last: until then boxClicked drops clicks, so nothing changes the selection before it
    // has been opened and shown.
    stillOpening = false;
}

void uninstallw::boxClicked(Box box)
{
    if (stillOpening)
        return;
    m_selection.click(box);
    showSelection();
}

// Writes the whole selection to the controls after every change, since one click can alter other
// boxes too. It also overrides the state Qt gave the clicked box itself, which matters for
// allinstc, where Qt steps through three states by its own order.
void uninstallw::showSelection()
{
    for (Box box : uninstaller::kAllBoxes) {
        QCheckBox* check = checkBox(box);
        check->setEnabled(m_selection.enabled(box));
        if (box != Box::AllInstalled) {
            check->setChecked(m_selection.ticked(box));
            continue;
        }
        switch (m_selection.allInstalled()) {
        case uninstaller::PackageSelection::AllState::Unticked: check->setCheckState(Qt::Unchecked); break;
        case uninstaller::PackageSelection::AllState::Ticked: check->setCheckState(Qt::Checked); break;
        case uninstaller::PackageSelection::AllState::Mixed: check->setCheckState(Qt::PartiallyChecked); break;
        }
    }
}

void uninstallw::PushButton2_Action()
{
    close();
}

// ------------------------------------------------------------------------------------------------
// The removal run

void uninstallw::PushButton1_Action()
{
    // The run yields while commands are working, so both buttons are disabled first; otherwise a
    // click could start a second run on the same shell or close the sheet in the middle of this
    // one.
    PushButton2->setEnabled(false);
    PushButton1->setEnabled(false);

    service::MainWindowHost* main = service::MainWindowHost::current();
    bool anythingTicked = false;
    for (Box box : uninstaller::kAllBoxes)
        anythingTicked = anythingTicked || (box != Box::AllInstalled && m_selection.ticked(box));
    // Samba is stopped only when something is ticked and it is running. The result is kept so that
    // a run that does not end in quitting restarts Samba only if it was stopped here.
    const bool stoppedSamba = anythingTicked && main && main->isSambaRunning();
    if (stoppedSamba)
        main->stopSamba();

    const uninstaller::ClosingMessage closing = uninstaller::closingMessageOf(uninstallChecked());

    if (closing.quits) {
        if (main)
            main->noteSambaRemoved();
    } else if (stoppedSamba) {
        main->startSamba();
    }

    platform::showMessage(closing.message, closing.explanation, this);

    if (closing.quits) {
        // What stays installed is found again rather than assumed gone; the user need not wait for
        // the probe to read the message.
        if (main)
            main->populateBaseData();
        service::forcedQuit();
    }
    PushButton2->setEnabled(true);
    PushButton1->setEnabled(true);
}

// Job files go first, then smb.conf, the packages and the cached images. The steps share the
// report: each adds its failures and may set cancelled, which the next step checks before it
// starts.
uninstaller::RemovalReport uninstallw::uninstallChecked()
{
    ProgressWheel1->setVisible(true);
    uninstaller::RemovalReport report;
    if (m_selection.ticked(Box::LaunchctlFiles))
        removeJobFiles(report);
    if (!report.cancelled && m_selection.ticked(Box::SmbConf))
        removeSmbConf(report);
    // The loop goes on after a cancel so that every package left is named in the report. With
    // three packages and a cancel at the first, removeReceipt reports that one and the branch here
    // adds the other two as not started.
    for (Box package : m_selection.packagesToRemove()) {
        const QString receipt = uninstaller::receiptOf(package);
        if (report.cancelled)
            report.failures << receipt + QStringLiteral(": not started");
        else
            removeReceipt(receipt, report);
        platform::yieldToOthers();
    }
    // After the privileged steps, so that a cancelled password request leaves everything in place.
    if (!report.cancelled && m_selection.ticked(Box::InstallerFiles) && uninstaller::deleteCachedInstallerImages() > 0)
        report.removedSomething = true;
    ProgressWheel1->setVisible(false);
    return report;
}

// Both jobs are unloaded before either file is deleted, because unloading needs the job file. A
// cancel at the second label returns before removeFiles, so both files stay on disk even if the
// first job was already unloaded.
void uninstallw::removeJobFiles(uninstaller::RemovalReport& report)
{
    QStringList files;
    for (const QString& label : kJobLabels) {
        const QString jobFile = kJobFolder + label + QStringLiteral(".plist");
        // launchctl takes the job file's system path; a job that is not loaded is no failure.
        const PrivilegedRun run = runTool(QStringLiteral(" unload -w ") + jobFile);
        if (run.cancelled) {
            report.cancelled = true;
            return;
        }
        report.startedAny = report.startedAny || run.started;
        files << platform::hostPath(jobFile);
    }
    removeFiles(files, report);
}

void uninstallw::removeSmbConf(uninstaller::RemovalReport& report)
{
    removeFiles({platform::hostPath(kSmbConf)}, report);
}

void uninstallw::removeFiles(const QStringList& files, uninstaller::RemovalReport& report)
{
    QStringList present;
    for (const QString& file : files) {
        // exists follows symbolic links and is false for a link whose target is gone; isSymLink
        // keeps such a link in the list.
        if (QFileInfo::exists(file) || QFileInfo(file).isSymLink())
            present << file;
    }
    // With nothing on disk no command is run, so the user is not asked for a password needlessly,
    // and absent files count neither as removed nor as failed.
    if (present.isEmpty())
        return;
    QString words = QStringLiteral(" rm -f");
    for (const QString& file : present)
        words += u' ' + shellPath(file);
    const PrivilegedRun run = runTool(words);
    if (run.cancelled) {
        report.cancelled = true;
        return;
    }
    report.startedAny = report.startedAny || run.started;
    // Only the first output line is kept as the reason, and it is given for each file that
    // remains. Without output, or when the command did not start, the text is "not removed".
    const QString why = run.started ? shellresults.section(u'\n', 0, 0).trimmed() : QString();
    // Success is judged by looking at the disk again, file by file. If one of two files is gone,
    // the report holds both a removal and a failure.
    for (const QString& file : present) {
        if (QFileInfo::exists(file) || QFileInfo(file).isSymLink())
            report.failures << file + QStringLiteral(": ") + (why.isEmpty() ? QStringLiteral("not removed") : why);
        else
            report.removedSomething = true;
    }
}

void uninstallw::removeReceipt(const QString& receipt, uninstaller::RemovalReport& report)
{
    pkg = receipt;
    totallines = 0;
    counter = 0;
    // Must exist before the command starts, since myShell_DataAvailable passes output on only when
    // m_progress is set. It is reset at the end so that output of other commands is not read as
    // removal progress.
    m_progress = std::make_unique<uninstaller::RemovalProgress>(receipt);
    ProgressBar1->setValue(0);
    // With minimum and maximum both 0, QProgressBar shows a busy indicator; this lasts until
    // showProgress knows the number of entries.
    ProgressBar1->setMaximum(0);

    const PrivilegedRun run = runTool(QStringLiteral(" pkgDelete ") + receipt);
    if (run.cancelled) {
        report.cancelled = true;
        report.failures << receipt + QStringLiteral(": not started");
    } else if (!run.started) {
        report.failures << receipt + QStringLiteral(": not started");
    } else {
        report.startedAny = true;
        // The output must be finished before the last display and before outcome is read. An
        // outcome that is neither Removed nor Failed leaves the report's failures and
        // removedSomething unchanged.
        m_progress->finish();
        showProgress();
        ProgressBar1->setValue(ProgressBar1->maximum());
        const uninstaller::ReceiptOutcome outcome = m_progress->outcome();
        if (outcome.result == uninstaller::ReceiptOutcome::Result::Removed)
            report.removedSomething = true;
        else if (outcome.result == uninstaller::ReceiptOutcome::Result::Failed)
            report.failures << receipt + QStringLiteral(": ") + outcome.failure;
    }
    m_progress.reset();
}

bool uninstallw::RunAuthenticated(const QString& commandLine)
{
    return service::runAuthenticated(service::RunAuthenticatedOwner::Uninstaller, *myShell, commandLine, {});
}

// The words must begin with a blank, as they are joined straight to the tool's path. Output and
// end mark are cleared before the start, so leftovers of an earlier command can neither end this
// wait nor show up in its result.
uninstallw::PrivilegedRun uninstallw::runTool(const QString& words)
{
    const QString commandLine = service::programState().wrapf.shellPath() + words;
    platform::systemLog(platform::kLogAlert, QStringLiteral("Velmo: ") + commandLine);
    shellresults.clear();
    continueShell = false;
    RunAuthenticated(commandLine);
    PrivilegedRun run;
    // The start is judged by the shell's state, not by RunAuthenticated's return value. Not live
    // with error number 0 means the user cancelled; not live with another number is a failed
    // start, which callers report without stopping the remaining steps.
    run.started = myShell->IsLive();
    run.cancelled = !run.started && myShell->ErrorNumber() == 0;
    // The wait polls; the shell's handlers only take what each poll brought.
    while (myShell->IsLive()) {
        const qsizetype before = shellresults.size();
        myShell->Poll();
        if (continueShell)
            break;
        platform::yieldToOthers();
        // Waits only if the poll and the yield brought no new text, so a burst of output is taken
        // in without pauses and a quiet command does not keep the processor busy.
        if (shellresults.size() == before)
            myShell->WaitForOutput(5); // ends early when the tool writes or ends
    }
    continueShell = false;
    return run;
}

void uninstallw::myShell_DataAvailable()
{
    const QString text = myShell->ReadAll();
    shellresults += text;
    if (!m_progress)
        return;
    m_progress->add(text);
    showProgress();
}

void uninstallw::myShell_Completed()
{
    continueShell = true;
}

// Needs m_progress, which both callers ensure. The marker is sought in all the output so far,
// because one chunk may end in the middle of it; before it appears the bar stays busy.
void uninstallw::showProgress()
{
    if (!shellresults.contains(QLatin1String("LINES:")))
        return;
    totallines = m_progress->totalLines();
    counter = m_progress->counter();
    // The maximum is set first because QProgressBar ignores a value outside its range. With 40
    // entries and a counter of 10 the bar stands at a quarter.
    ProgressBar1->setMaximum(totallines);
    ProgressBar1->setValue(counter);
    removeLabel->setText(m_progress->label());
}
