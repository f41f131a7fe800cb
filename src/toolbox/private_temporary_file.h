#pragma once
// A temporary file that no other account can reach: it is created in a
// folder of its own under the system's temporary folder, which mkdtemp makes for this file alone and
// only the program's account may enter (0700), exclusively, at 0600 and without following a link,
// and it is written only through the descriptor that created it. So nobody else can make the name
// first, swap it for a link or rewrite it between the writing and the reading: what the privileged
// tool copies (into smb.conf, or a job file) is what the program wrote. The file, and its folder once empty, are
// removed when the object ends.

#include <QByteArray>
#include <QString>

namespace toolbox {

class PrivateTemporaryFile {
public:
    // "/private/tmp/<identifier>.<purpose>.XXXXXX/<fileName>" under the host root; purpose and
    // fileName hold letters, digits, ".", "_" and "-" only (the privileged tool takes no other names).
    PrivateTemporaryFile(const QString& purpose, const QString& fileName);
    ~PrivateTemporaryFile();
    PrivateTemporaryFile(const PrivateTemporaryFile&) = delete;
    PrivateTemporaryFile& operator=(const PrivateTemporaryFile&) = delete;

    // Whether the folder and the file were made.
    bool isValid() const { return m_descriptor >= 0; }
    // The file's path; empty when it could not be made.
    QString path() const { return m_path; }
    QString folder() const { return m_folder; }

    // Replaces the file's contents with bytes, through its own descriptor.
    bool write(const QByteArray& bytes);

private:
    QString m_folder;
    QString m_path;
    int m_descriptor = -1;
};

} // namespace toolbox
