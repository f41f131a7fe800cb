/*
 * Makes a file in a new folder of its own, keeps it open for the object's life and removes both at
 * the end. The constructor either succeeds fully or leaves the descriptor at -1 and the paths
 * empty; write and the destructor test that descriptor first.
 */
#include "toolbox/private_temporary_file.h"

#include "platform/host_root.h"
#include "toolbox/identity.h"

#include <QFile>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace toolbox {

PrivateTemporaryFile::PrivateTemporaryFile(const QString& purpose, const QString& fileName)
{
    QByteArray folder = QFile::encodeName(platform::hostPath(QStringLiteral("/private/tmp/"))
                                          + identity::reverseDomainIdentifier() + u'.' + purpose
                                          + QStringLiteral(".XXXXXX"));
    // mkdtemp replaces the X's inside this buffer, so the real folder name is read back from it
    // afterwards.
    if (!::mkdtemp(folder.data())) // 0700, a new name
        return;
    m_folder = QFile::decodeName(folder);
    const QString path = m_folder + u'/' + fileName;
    m_descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The destructor does nothing without a descriptor, so the empty folder has to be removed
    // here.
    if (m_descriptor < 0) {
        ::rmdir(folder.constData());
        m_folder.clear();
        return;
    }
    m_path = path;
}

PrivateTemporaryFile::~PrivateTemporaryFile()
{
    if (m_descriptor < 0)
        return;
    ::close(m_descriptor);
    ::unlink(QFile::encodeName(m_path).constData());
    // A folder that holds something else (the save's backup copy) stays.
    ::rmdir(QFile::encodeName(m_folder).constData());
}

bool PrivateTemporaryFile::write(const QByteArray& bytes)
{
    // Emptied first, so that shorter contents leave no tail of the earlier ones.
    if (m_descriptor < 0 || ::ftruncate(m_descriptor, 0) != 0)
        return false;
    qsizetype written = 0;
    while (written < bytes.size()) {
        // A short write continues where it stopped: after 4 of 10 bytes, the next call writes 6 at
        // offset 4.
        const ssize_t n = ::pwrite(m_descriptor, bytes.constData() + written, size_t(bytes.size() - written), off_t(written));
        if (n < 0 && errno == EINTR)
            continue;
        // After a failure here the file may hold only the first part of the bytes.
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

} // namespace toolbox
