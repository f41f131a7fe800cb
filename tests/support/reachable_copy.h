#pragma once
// A program that a test runs as another account must lie where that account can reach it: a checkout
// under a folder only root may traverse (a root user's home is mode 700) is a normal place for a build.
// ReachableCopy copies one program into a fresh folder under the system's temporary folder, readable
// and runnable by every account, and removes it again with the copy.

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

namespace test_support {

class ReachableCopy {
public:
    explicit ReachableCopy(const QString& program)
        : m_folder(QStringLiteral("/tmp/velmo-reachable-XXXXXX"))
    {
        constexpr auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                  | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                  | QFileDevice::ExeOther;
        const QString copy = m_folder.filePath(QFileInfo(program).fileName());
        if (m_folder.isValid() && QFile::setPermissions(m_folder.path(), everyone)
            && QFile::copy(program, copy) && QFile::setPermissions(copy, everyone))
            m_path = copy;
    }

    // The copy's path; empty when it could not be made.
    const QString& path() const { return m_path; }

private:
    QTemporaryDir m_folder;
    QString m_path;
};

} // namespace test_support
