// dscacheutil stand-in: "-q user" prints every account of the account database as a record of
// "attribute: value" lines, records separated by an empty line. Home folders under /home are
// reported under /Users, where the original system keeps them; an account without a full name is
// reported with its short name in its place.
#include <pwd.h>

#include <iostream>
#include <string>

namespace {

std::string macHome(const std::string& dir)
{
    if (dir == "/home")
        return "/Users";
    if (dir.rfind("/home/", 0) == 0)
        return "/Users/" + dir.substr(6);
    return dir;
}

// The account's full name: the first comma-separated field of the GECOS text. The directory service
// always knows one: an account made without it (useradd's default) is named by its short name.
std::string realName(const char* gecos, const std::string& shortName)
{
    const std::string text = gecos ? gecos : "";
    const std::string name = text.substr(0, text.find(','));
    return name.find_first_not_of(" \t") == std::string::npos ? shortName : name;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || std::string(argv[1]) != "-q" || std::string(argv[2]) != "user") {
        std::cerr << "Usage: dscacheutil -q user\n";
        return 1;
    }
    setpwent();
    bool first = true;
    while (const passwd* account = getpwent()) {
        if (!first)
            std::cout << '\n';
        first = false;
        std::cout << "name: " << account->pw_name << '\n'
                  << "password: ********\n"
                  << "uid: " << account->pw_uid << '\n'
                  << "gid: " << account->pw_gid << '\n'
                  << "dir: " << macHome(account->pw_dir ? account->pw_dir : "") << '\n'
                  << "shell: " << (account->pw_shell ? account->pw_shell : "") << '\n'
                  << "gecos: " << realName(account->pw_gecos, account->pw_name) << '\n';
    }
    endpwent();
    if (!first)
        std::cout << '\n';
    return 0;
}
