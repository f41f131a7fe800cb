#include "platform/async_shell.h"

#include "platform/child_process.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <type_traits>

#include <sys/wait.h>

namespace platform {

namespace {

// Switches a notifier or timer off at once and deletes it once control is back in the event loop:
// poll() often runs inside that very object's signal.
template <typename T>
void retire(T*& object)
{
    if (!object)
        return;
    if constexpr (std::is_same_v<T, QTimer>)
        object->stop();
    else
        object->setEnabled(false);
    object->deleteLater();
    object = nullptr;
}

} // namespace

AsyncShell::AsyncShell(QObject* parent) : QObject(parent) {}

AsyncShell::~AsyncShell()
{
    const bool reap = running_ && !childEnded_;
    closeChannels();
    if (reap)
        reapWhenEnded(static_cast<pid_t>(pid_));
}

bool AsyncShell::start(const QString& command)
{
    return launch(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}, {});
}

bool AsyncShell::startProgram(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    return launch(program, arguments, input);
}

bool AsyncShell::launch(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    if (running_) {
        error_ = QStringLiteral("a command is still running");
        return false;
    }
    SpawnedChild child = spawnChild(program, arguments, !input.isEmpty());
    if (!child.started()) {
        error_ = child.error;
        return false;
    }
    error_.clear();
    running_ = true;
    childEnded_ = false;
    exitCode_ = -1;
    pid_ = child.pid;
    outputFd_ = child.outputFd;
    inputFd_ = child.inputFd;
    exitFd_ = child.exitFd;
    pendingInput_ = input;
    decoder_.reset();

    outputNotifier_ = new QSocketNotifier(outputFd_, QSocketNotifier::Read, this);
    connect(outputNotifier_, &QSocketNotifier::activated, this, [this] { poll(); });
    if (inputFd_ >= 0) {
        inputNotifier_ = new QSocketNotifier(inputFd_, QSocketNotifier::Write, this);
        connect(inputNotifier_, &QSocketNotifier::activated, this, [this] { poll(); });
    }
    if (exitFd_ >= 0) {
        exitNotifier_ = new QSocketNotifier(exitFd_, QSocketNotifier::Read, this);
        connect(exitNotifier_, &QSocketNotifier::activated, this, [this] { poll(); });
    } else {
        exitPoller_ = new QTimer(this);
        connect(exitPoller_, &QTimer::timeout, this, [this] { poll(); });
        exitPoller_->start(20);
    }
    return true;
}

bool AsyncShell::poll()
{
    if (!running_)
        return false;

    if (inputFd_ >= 0 && (!writeAvailable(inputFd_, pendingInput_) || pendingInput_.isEmpty())) {
        retire(inputNotifier_);
        closeFd(inputFd_);
    }

    const qsizetype before = output_.size();
    // One piece a poll while the child runs, so a fast writer's output arrives in pieces and the
    // event loop gets its turn between them.
    constexpr qsizetype kPiece = 64 * 1024;
    if (outputFd_ >= 0 && !readAvailable(outputFd_, output_, kPiece)) {
        // End of output: stop the notifier, which would otherwise fire on every loop turn.
        retire(outputNotifier_);
        closeFd(outputFd_);
    }

    if (!childEnded_) {
        int status = 0;
        const pid_t r = ::waitpid(static_cast<pid_t>(pid_), &status, WNOHANG);
        if (r == pid_ || (r < 0 && errno == ECHILD)) {
            childEnded_ = true;
            exitCode_ = r == pid_ ? exitCodeFromWaitStatus(status) : -1;
        }
    }

    bool finished = false;
    if (childEnded_) {
        // What the child wrote before it ended is in the pipe now; a process it left behind with the
        // pipe open is not waited for.
        if (outputFd_ >= 0)
            readAvailable(outputFd_, output_);
        closeChannels();
        running_ = false;
        finished = true;
    }

    // A sequence the end cut short is output too: it reads as its bytes once no piece can follow.
    const bool newData = output_.size() > before || (finished && decoder_.holdsBytes());
    QPointer<AsyncShell> self(this);
    if (newData)
        emit dataAvailable();
    if (self && finished)
        emit completed();
    return newData || finished;
}

QString AsyncShell::readAll()
{
    // Once the child has ended no piece follows: a sequence left cut short reads as its bytes.
    QString text = decoder_.decode(output_, !running_);
    output_.clear();
    return text;
}

void AsyncShell::kill()
{
    if (!running_ || childEnded_)
        return;
    ::kill(-static_cast<pid_t>(pid_), SIGKILL);
    ::kill(static_cast<pid_t>(pid_), SIGKILL);
}

void AsyncShell::closeChannels()
{
    retire(outputNotifier_);
    retire(inputNotifier_);
    retire(exitNotifier_);
    retire(exitPoller_);
    closeFd(outputFd_);
    closeFd(inputFd_);
    closeFd(exitFd_);
}

} // namespace platform
