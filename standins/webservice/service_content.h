// What the maker's web service stand-in answers: pages, the default smb.conf and the two launchd
// job files, all made for one host root.
#pragma once

#include <filesystem>
#include <string>

namespace standins {

struct HostSetup {
    std::filesystem::path root;  // the host root the answers are made for
    std::string baseUrl;         // http://127.0.0.1:PORT
    int smbPort = 0;
    int nmbPort = 0;
};

std::string defaultSmbConf(const HostSetup& host);
std::string smbdJobFile(const HostSetup& host);
std::string nmbdJobFile(const HostSetup& host);
std::string introductionPage(int number, const std::string& language);
std::string updatePage(const std::string& product);
std::string errorPage();

}  // namespace standins
