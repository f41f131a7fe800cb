// The asynchronous shell: runs a command while the program goes on, delivering its output piecewise.
//
// The event loop drives it by itself (notifiers on the output pipe and on the child's end); owners
// that wait in a loop of their own call poll() on every pass. Each call of poll() reads what has
// arrived without blocking, then emits dataAvailable() when new output came, and completed() once,
// after the last output, when the child has ended. Signals are emitted after the shell has updated
// its state, so a handler may call poll(), readAll() or even delete the shell.
#pragma once

#include "platform/text.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QSocketNotifier;
class QTimer;

namespace platform {

class AsyncShell : public QObject {
    Q_OBJECT
public:
    explicit AsyncShell(QObject* parent = nullptr);
    // A child still running is not stopped: it runs on unread and is collected when it ends.
    ~AsyncShell() override;

    // Starts `/bin/sh -c command`. False when a child still runs or the start failed (errorText()).
    bool start(const QString& command);
    // Starts `program` with `arguments` without a shell; `input`, when given, is fed to its standard
    // input, which is then closed (otherwise standard input is /dev/null).
    bool startProgram(const QString& program, const QStringList& arguments, const QByteArray& input = {});

    // True from a successful start until the child has ended and its output has been read.
    bool isRunning() const { return running_; }
    // Reads what has arrived and emits the signals. True when anything was delivered.
    bool poll();
    // Takes the output read and not yet taken (standard output and error together), read as
    // text::fromBytes reads bytes; a character split between two reads is returned whole with the
    // later piece.
    QString readAll();
    // The exit code once completed (128 + N for signal N); -1 before.
    int exitCode() const { return exitCode_; }
    // Ends the child and everything it started (its process group). completed() follows as usual.
    void kill();
    qint64 processId() const { return pid_; }
    QString errorText() const { return error_; }

signals:
    void dataAvailable();
    void completed();

private:
    bool launch(const QString& program, const QStringList& arguments, const QByteArray& input);
    void closeChannels();

    bool running_ = false;
    qint64 pid_ = -1;
    int outputFd_ = -1;
    int inputFd_ = -1;
    int exitFd_ = -1;
    bool childEnded_ = false;
    int exitCode_ = -1;
    QByteArray pendingInput_;
    QByteArray output_;
    text::BytesDecoder decoder_;
    QString error_;
    QSocketNotifier* outputNotifier_ = nullptr;
    QSocketNotifier* inputNotifier_ = nullptr;
    QSocketNotifier* exitNotifier_ = nullptr;
    QTimer* exitPoller_ = nullptr; // where the system gives no pidfd
};

} // namespace platform
