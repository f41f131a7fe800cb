#include "file_copy.h"

#include "calling_user.h"
#include "folder_walk.h"
#include "host_root.h"
#include "platform/shown_text.h"
#include "test_seam.h"
#include "toolbox/own_job_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tool {

namespace {

const char* const kTemporaryFolder = "/private/tmp";
const char* const kJobFileSuffix = ".plist";

ToolOutcome refused(const std::string& path, const std::string& why)
{
    ToolOutcome outcome;
    outcome.status = 2;
    outcome.refusal = "cp refuses " + platform::shownText(path) + ": " + why;
    return outcome;
}

ToolOutcome failed(const std::string& target, const std::string& what, int error)
{
    ToolOutcome outcome;
    outcome.status = 1;
    outcome.output = "ERROR - cp could not replace " + platform::shownText(target) + ": " + what + ": " + std::strerror(error) + '\n';
    return outcome;
}

// The group "wheel" of the account database, root's group when there is none (its number on the
// system whose layout the host root copies).
gid_t wheelGroup()
{
    std::ifstream groups("/etc/group");
    for (std::string line; std::getline(groups, line);) {
        // name:password:gid:members
        const size_t first = line.find(':');
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        const size_t third = second == std::string::npos ? second : line.find(':', second + 1);
        if (third == std::string::npos || line.compare(0, first, "wheel") != 0 || first != 5)
            continue;
        const std::string number = line.substr(second + 1, third - second - 1);
        if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos)
            return static_cast<gid_t>(std::stoul(number));
    }
    return 0;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

struct Source {
    Descriptor file;
    std::string refusal;
};

// R/private/tmp/FOLDER/FILE, opened as the header says.
Source openSource(const std::string& path)
{
    Source source;
    const std::string below = path.substr(hostRoot().size() + std::strlen(kTemporaryFolder) + 1);
    const size_t slash = below.find('/');
    const std::string folderName = below.substr(0, slash), fileName = below.substr(slash + 1);

    const Descriptor temporary = openFolderBelowRoot(kTemporaryFolder);
    if (!temporary.valid()) {
        source.refusal = "the temporary folder cannot be opened without following a link";
        return source;
    }
    const Descriptor folder(
        ::openat(temporary.get(), folderName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!folder.valid() || ::fstat(folder.get(), &status) != 0) {
        source.refusal = "its folder is missing or a link";
        return source;
    }
    if (status.st_uid != callingUser() || (status.st_mode & 077) != 0) {
        source.refusal = "its folder is not a private folder of the calling user";
        return source;
    }
    Descriptor file(::openat(folder.get(), fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid()) {
        source.refusal = errno == ELOOP ? "it is a link" : std::string("it cannot be opened: ") + std::strerror(errno);
        return source;
    }
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        source.refusal = "not a plain file";
        return source;
    }
    if (status.st_uid != callingUser() && status.st_uid != 0) {
        source.refusal = "it belongs to another account";
        return source;
    }
    if (status.st_nlink != 1) {
        source.refusal = "it has more than one link";
        return source;
    }
    source.file = std::move(file);
    return source;
}

// Everything the descriptor holds, at most kMaxCopiedBytes; false when it is more or a read fails.
bool readAll(int fd, std::string& bytes)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (bytes.size() + size_t(n) > kMaxCopiedBytes)
            return false;
        bytes.append(buffer, size_t(n));
    }
}

bool writeAllTo(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

ToolOutcome copyIntoPlace(const std::vector<std::string>& arguments)
{
    // The policy took exactly "-f|-fv TEMP TARGET".
    const bool verbose = arguments.at(0) == "-fv";
    const std::string& from = arguments.at(1);
    const std::string& to = arguments.at(2);

    // The paths were checked as written; from here on only descriptors count.
    testSeam("cp-paths-checked");
    const Source source = openSource(from);
    if (!source.file.valid())
        return refused(from, source.refusal);
    testSeam("cp-source-opened");
    std::string bytes;
    if (!readAll(source.file.get(), bytes))
        return refused(from, "it cannot be read whole (at most 16 MB)");

    const size_t slash = to.rfind('/');
    const std::string folderSteps = to.substr(hostRoot().size(), slash - hostRoot().size());
    const std::string name = to.substr(slash + 1);
    const bool jobFile = endsWith(name, kJobFileSuffix);
    const std::string label = jobFile ? name.substr(0, name.size() - std::strlen(kJobFileSuffix)) : std::string();
    if (jobFile) {
        // The bytes read from the descriptor are the ones checked and the ones installed.
        const ownjobs::JobDescription* job = ownjobs::jobOfLabel(label);
        const std::string mismatch = job ? ownjobs::jobFileMismatch(bytes, *job, hostRoot()) : "no job of Velmo's";
        if (!mismatch.empty())
            return refused(from, "not the job file of " + label + ": " + mismatch);
    }

    // The folder was reached without links and is written through its descriptor, so root's writes
    // stay in it; nobody but root and the calling user may write in it or in a folder above it.
    const CheckedFolder checked = openCheckedFolderBelowRoot(folderSteps);
    if (!checked.problem.empty())
        return refused(to, checked.problem);
    const Descriptor& folder = checked.folder;
    struct stat status {};

    mode_t mode = 0644;
    uid_t owner = 0;
    gid_t group = jobFile ? wheelGroup() : 0;
    if (::fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(status.st_mode))
            return refused(to, "it is a link");
        if (!S_ISREG(status.st_mode))
            return refused(to, "not a plain file");
        // A job file is always root:wheel 644, as launchd wants it; smb.conf keeps what it had.
        if (!jobFile) {
            mode = status.st_mode & 07777;
            owner = status.st_uid;
            group = status.st_gid;
        }
    } else if (errno != ENOENT) {
        return refused(to, std::string("it cannot be examined: ") + std::strerror(errno));
    }
    testSeam("cp-target-checked");

    // The new file beside the target: only root and the calling user can write in this folder, so no
    // other account can take the name or change the file before it is renamed.
    std::string fresh;
    Descriptor out;
    for (unsigned attempt = 0; attempt < 100 && !out.valid(); ++attempt) {
        fresh = '.' + name + ".velmo." + std::to_string(::getpid()) + '.' + std::to_string(attempt);
        out = Descriptor(::openat(folder.get(), fresh.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.valid() && errno != EEXIST)
            break;
    }
    if (!out.valid())
        return failed(to, "no new file can be made beside it", errno);
    const auto discard = [&](const char* what) {
        const int error = errno;
        ::unlinkat(folder.get(), fresh.c_str(), 0);
        return failed(to, what, error);
    };
    if (!writeAllTo(out.get(), bytes))
        return discard("writing the new file");
    // Owner before mode: a change of owner clears the set-id bits that the mode may hold.
    if (::fchown(out.get(), owner, group) != 0)
        return discard("giving the new file its owner");
    if (::fchmod(out.get(), mode) != 0)
        return discard("giving the new file its mode");
    if (::fsync(out.get()) != 0)
        return discard("flushing the new file");
    testSeam("cp-new-file-written");
    if (::renameat(folder.get(), fresh.c_str(), folder.get(), name.c_str()) != 0)
        return discard("renaming the new file over it");
    ::fsync(folder.get());

    ToolOutcome outcome;
    if (verbose)
        outcome.output = '\'' + from + "' -> '" + to + "'\n";
    return outcome;
}

} // namespace tool
