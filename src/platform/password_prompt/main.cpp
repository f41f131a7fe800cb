// VelmoPasswordPrompt: asks for the administrator password on behalf of Velmo's authorization service.
// Prints the password on standard output and exits with 0, or exits with 1 when cancelled. Velmo
// waits for it without running an event loop of its own, as for a system dialog.

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstdio>
#include <pwd.h>
#include <unistd.h>

int main(int argc, char** argv)
{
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
    const QByteArray typed = password->text().toUtf8() + '\n';
    std::fwrite(typed.constData(), 1, size_t(typed.size()), stdout);
    std::fflush(stdout);
    password->clear();
    return 0;
}
