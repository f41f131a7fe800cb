#include "service_content.h"

#include <vector>

#include "common/host_root.h"
#include "common/plist.h"
#include "toolbox/own_job_files.h"

namespace standins {

namespace {

std::string inRoot(const HostSetup& host, const std::string& macPath)
{
    return underRoot(host.root, macPath).string();
}

// Calls on the writer must nest: the array is closed before the dictionary, and finish() comes
// last. The arguments keep their order, which matters because launchd takes the first one as the
// program to run when the job has no Program key.
std::string jobFile(const std::string& label, const std::vector<std::string>& arguments)
{
    PlistWriter plist;
    plist.beginDict();
    plist.string("Label", label);
    plist.beginArray("ProgramArguments");
    for (const std::string& argument : arguments)
        plist.arrayString(argument);
    plist.endArray();
    plist.endDict();
    return plist.finish();
}

}  // namespace

std::string defaultSmbConf(const HostSetup& host)
{
    // One base for the state, lock, cache, pid, private and log folders, so that they all stay
    // below the host root and not in the machine's own /opt/local.
    const std::string var = inRoot(host, "/opt/local/var/samba3");
    // The ***HOSTNAME*** marks go out as they stand; nothing here replaces them. The interfaces
    // line takes effect together with "bind interfaces only", which holds Samba to loopback.
    // smbPort is written unchecked, so 1445 gives "smb ports = 1445", and it must be set before
    // this call because HostSetup starts it at 0.
    return "[global]\n"
           "\tworkgroup = WORKGROUP\n"
           "\tnetbios name = ***HOSTNAME***\n"
           "\tserver string = Samba on ***HOSTNAME***\n"
           "\tsecurity = user\n"
           "\tpassdb backend = tdbsam\n"
           "\tmap to guest = Bad User\n"
           "\tinterfaces = 127.0.0.1\n"
           "\tbind interfaces only = yes\n"
           "\tsmb ports = " + std::to_string(host.smbPort) + "\n"
           "\tnmbd bind explicit broadcast = no\n"
           "\tlocal master = no\n"
           "\tpreferred master = no\n"
           "\tdomain master = no\n"
           "\twins support = no\n"
           "\tdns proxy = no\n"
           "\tstate directory = " + var + "/state\n"
           "\tlock directory = " + var + "/lock\n"
           "\tcache directory = " + var + "/cache\n"
           "\tpid directory = " + var + "/run\n"
           "\tprivate dir = " + var + "/private\n"
           "\tncalrpc dir = " + var + "/run/ncalrpc\n"
           "\tbinddns dir = " + var + "/private/bind-dns\n"
           "\tlog file = " + var + "/log/log.%m\n"
           "\tmax log size = 1000\n"
           "\tload printers = no\n"
           "\tprinting = bsd\n"
           "\tprintcap name = /dev/null\n"
           "\tdisable spoolss = yes\n"
           "\n"
           "[Shared]\n"
           "\tcomment = Shared folder\n"
           "\tpath = " + inRoot(host, "/Users/Shared") + "\n"
           "\tread only = no\n"
           "\tguest ok = yes\n";
}

// Velmo's own description of the two jobs, so that what is served is what Velmo and its tool accept.
std::string smbdJobFile(const HostSetup& host)
{
    // Passes 0 where the nmbd job passes its port; the port for smbd stands in the "smb ports"
    // line of defaultSmbConf.
    return jobFile(ownjobs::kSmbdJob.label, ownjobs::programArguments(ownjobs::kSmbdJob, host.root.string(), 0));
}

std::string nmbdJobFile(const HostSetup& host)
{
    return jobFile(ownjobs::kNmbdJob.label,
                   ownjobs::programArguments(ownjobs::kNmbdJob, host.root.string(), host.nmbPort));
}

std::string introductionPage(int number, const std::string& language)
{
    const std::string lang = xmlEscape(language);
    // Only 1 selects the first page; every other number, 0 and negatives included, gets the
    // second.
    if (number == 1)
        return "<html lang=\"" + lang + "\"><head><title>Samba 3</title></head><body>"
               "<h2>Install Samba 3</h2>"
               "<p>Velmo will download the Samba 3 package, install it under /opt/local and set up the "
               "launchd jobs that run it. The system's own file sharing service will be switched off.</p>"
               "</body></html>\n";
    return "<html lang=\"" + lang + "\"><head><title>Samba 3</title></head><body>"
           "<h2>Before you go on</h2>"
           "<p>The installation asks for an administrator password. Your existing Samba configuration, "
           "if any, is kept unless you choose to reset it.</p>"
           "</body></html>\n";
}

std::string updatePage(const std::string& product)
{
    const std::string name = xmlEscape(product);
    return "<html><head><title>" + name + "</title></head><body><h2>Download " + name + "</h2>"
           "<p>The newest version of " + name + " is ready.</p></body></html>\n";
}

// Returns the body alone: the 500 is only text in it, and the HTTP status is left to the caller.
std::string errorPage()
{
    return "<html><head><title>500 Internal Server Error</title></head><body>"
           "<h1>Internal Server Error</h1><p>The server encountered an internal error.</p>"
           "</body></html>\n";
}

}  // namespace standins
