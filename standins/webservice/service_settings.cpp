#include "service_settings.h"

#include <sstream>

namespace standins {

namespace {

// "all" is listed so that it passes parseTargets; it is ServiceSwitches::applies that makes it
// match every target.
const std::set<std::string> kTargets = {"defaultConfig", "installURL", "installerMD5", "getPage1",
                                        "getPage2", "notifyDonation", "getFile", "version",
                                        "smbd.plist", "nmbd.plist", "image", "smb.conf", "all"};

// Names must match exactly, blanks included: "image,,version" gives image and version, while
// "image, version" fails on ' version'. An empty text gives an empty set, which clears the switch.
bool parseTargets(const std::string& text, std::set<std::string>& out, std::string& error)
{
    std::set<std::string> targets;
    std::istringstream in(text);
    std::string target;
    while (std::getline(in, target, ',')) {
        if (target.empty())
            continue;
        if (!kTargets.count(target)) {
            error = "unknown target '" + target + "'";
            return false;
        }
        targets.insert(target);
    }
    // Assigned only once every name has passed, so a bad list leaves the earlier targets in force.
    // The new list replaces the old one and does not add to it.
    out = targets;
    return true;
}

std::string join(const std::set<std::string>& targets)
{
    std::string text;
    for (const std::string& target : targets)
        text += (text.empty() ? "" : ",") + target;
    return text;
}

}  // namespace

ServiceSettings::ServiceSettings(std::string defaultVersion) : defaultVersion_(std::move(defaultVersion))
{
    // Reads the member, since the parameter has already been moved from.
    switches_.version = defaultVersion_;
}

bool ServiceSettings::set(const std::string& key, const std::string& value, std::string& error)
{
    std::lock_guard lock(mutex_);
    if (key == "version") {
        switches_.version = value;
        return true;
    }
    if (key == "not-found")
        return parseTargets(value, switches_.notFound, error);
    if (key == "error-page")
        return parseTargets(value, switches_.errorPage, error);
    if (key == "slow")
        return parseTargets(value, switches_.slow, error);
    if (key == "delay-ms" || key == "chunk-delay-ms") {
        int milliseconds = 0;
        try {
            milliseconds = std::stoi(value);
        } catch (...) {
            // Text without a leading number and numbers too large for an int make stoi throw; -1
            // sends them to the same refusal as negative input.
            milliseconds = -1;
        }
        if (milliseconds < 0) {
            error = key + " needs a number of milliseconds";
            return false;
        }
        (key == "delay-ms" ? switches_.delayMs : switches_.chunkDelayMs) = milliseconds;
        return true;
    }
    if (key == "install-url") {
        switches_.installUrl = value;
        return true;
    }
    if (key == "cut-image") {
        long long bytes = -1;
        try {
            bytes = std::stoll(value);
        } catch (...) {
            // The failure mark is -2 here because -1 is a valid value meaning the whole image.
            bytes = -2;
        }
        if (bytes < -1) {
            error = "cut-image needs a number of bytes (-1: whole)";
            return false;
        }
        switches_.cutImageAt = bytes;
        return true;
    }
    if (key == "wrong-md5") {
        // A bare key switches it on. Any other word, such as "0" or "on", switches it off without
        // an error.
        switches_.wrongDigest = value.empty() || value == "1" || value == "yes" || value == "true";
        return true;
    }
    error = "unknown switch '" + key + "'";
    return false;
}

void ServiceSettings::reset()
{
    std::lock_guard lock(mutex_);
    switches_ = ServiceSwitches{};
    // Fresh switches have an empty version, so the one given at construction is put back.
    switches_.version = defaultVersion_;
}

ServiceSwitches ServiceSettings::current() const
{
    std::lock_guard lock(mutex_);
    return switches_;
}

std::string ServiceSettings::describe() const
{
    // current() takes the lock itself, and std::mutex is not recursive, so this method must not
    // hold it when calling.
    const ServiceSwitches s = current();
    return "version=" + s.version + "\nnot-found=" + join(s.notFound) + "\nerror-page=" + join(s.errorPage)
           + "\nslow=" + join(s.slow) + "\ndelay-ms=" + std::to_string(s.delayMs)
           + "\nchunk-delay-ms=" + std::to_string(s.chunkDelayMs)
           + "\nwrong-md5=" + (s.wrongDigest ? "1" : "0") + "\ninstall-url=" + s.installUrl
           + "\ncut-image=" + std::to_string(s.cutImageAt) + "\n";
}

}  // namespace standins
