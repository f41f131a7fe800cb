// VelmoPasswordPrompt: asks for the administrator password on behalf of Velmo's authorization service.
// Prints the password on standard output and exits with 0, or exits with 1 when cancelled. Velmo
// waits for it without running an event loop of its own, as for a system dialog. It is not dumpable,
// and the copies of the password it makes are wiped.

#include "platform/child_signal.h"
#include "platform/secret_memory.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    // No core file and no tracer of the account sees the password.
    if (!platform::makeProcessUndumpable())
        return 2;
    platform::restoreDefaultChildSignal();
    QApplication app(argc, argv);

    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Authenticate"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* message = new QLabel(QStringLiteral("Velmo requires that you type your password."), &dialog);
    message->setWordWrap(true);
    layout->addWidget(message);

    auto* form = new QFormLayout();
    const passwd* account = ::getpwuid(::getuid());
    auto* name = new QLabel(account ? QString::fromLocal8Bit(account->pw_name) : QString(), &dialog);
    auto* password = new QLineEdit(&dialog);
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Name:"), name);
    form->addRow(QStringLiteral("Password:"), password);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    password->setFocus();

    if (dialog.exec() != QDialog::Accepted)
        return 1;
    // Setting the text drops the field's buffer and its undo history; the copies this code takes are
    // wiped in place (buffers the field freed while the password was typed are beyond its reach).
    QString text = password->text();
    password->setText(QString());
    QByteArray utf8 = text.toUtf8();
    platform::wipeBytes(text.data(), size_t(text.size()) * sizeof(QChar));
    platform::SecretBytes line(size_t(utf8.size()) + 1);
    std::memcpy(line.data(), utf8.constData(), size_t(utf8.size()));
    line.data()[utf8.size()] = '\n';
    platform::wipeBytes(utf8.data(), size_t(utf8.size()));
    // Written straight to the pipe: no stream buffer keeps a copy.
    size_t written = 0;
    while (written < line.view().size()) {
        const ssize_t n = ::write(STDOUT_FILENO, line.view().data() + written, line.view().size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 2;
        written += size_t(n);
    }
    return 0;
}
