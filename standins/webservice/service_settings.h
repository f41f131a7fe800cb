// The switches of the maker's web service stand-in, which tests set to provoke failures. Each
// switch is a key=value pair, given as --key=value at start or as a query of /_control while it
// runs. Targets name the answers a switch acts on (see docs/standins.md):
//   defaultConfig installURL installerMD5 getPage1 getPage2 notifyDonation getFile
//   version smbd.plist nmbd.plist image smb.conf, or all.
#pragma once

#include <mutex>
#include <set>
#include <string>

namespace standins {

struct ServiceSwitches {
    std::string version;                 // "version" of VelmoVersion.json
    std::set<std::string> notFound;      // answered 404
    std::set<std::string> errorPage;     // answered 200 with an HTML error page instead
    std::set<std::string> slow;          // answered after delayMs
    int delayMs = 0;
    int chunkDelayMs = 0;                // pause after each block of the image, so a download shows progress
    bool wrongDigest = false;            // installerMD5 announces a digest the image does not have
    std::string installUrl;              // installURL announces this address instead of the image's
    long long cutImageAt = -1;           // the image is cut off after this many bytes (its full
                                         // length still announced); -1 sends it whole

    bool applies(const std::set<std::string>& targets, const std::string& target) const
    {
        return targets.count(target) || targets.count("all");
    }
};

class ServiceSettings {
public:
    explicit ServiceSettings(std::string defaultVersion);

    // Applies one switch; false (and an error text) for an unknown key or a bad value.
    bool set(const std::string& key, const std::string& value, std::string& error);
    void reset();
    ServiceSwitches current() const;
    std::string describe() const;

private:
    mutable std::mutex mutex_;
    std::string defaultVersion_;
    ServiceSwitches switches_;
};

}  // namespace standins
