// The maker's web service stand-in: its answers, its request log and its failure switches.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <pugixml.hpp>

#include "host_root_fixture.h"
#include "toolbox/own_job_files.h"

namespace {

// The two agents differ only in the space before the bracket. The log test looks for each string
// exactly, so that space must stay as it is.
const QString kPageAgent = "Velmo/1.0.0(Macintosh; 10.6.8)";
const QString kInstallerAgent = "Velmo/1.0.0 (Macintosh; 10.6.8)";

// The result is 32 lowercase hex digits, which is why callers put the service's digest in lower
// case before comparing. A file that can't be read gives an empty string.
QString md5OfFile(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(in.readAll(), QCryptographicHash::Md5).toHex());
}

QStringList programArguments(const QString& plist)
{
    pugi::xml_document doc;
    QStringList arguments;
    if (!doc.load_string(plist.toUtf8().constData()))
        return arguments;
    // Takes the strings of the first array after the ProgramArguments key, in document order, so
    // the program itself comes first.
    for (const auto& hit : doc.select_nodes("/plist/dict/key[.='ProgramArguments']/following-sibling::array[1]/string"))
        arguments << QString::fromUtf8(hit.node().text().as_string());
    return arguments;
}

// Malformed XML and a missing Label both give an empty string, since pugixml answers an empty text
// for a node that was not found.
QString labelOf(const QString& plist)
{
    pugi::xml_document doc;
    if (!doc.load_string(plist.toUtf8().constData()))
        return {};
    return QString::fromUtf8(
        doc.select_node("/plist/dict/key[.='Label']/following-sibling::string[1]").node().text().as_string());
}

class WebService : public ::testing::Test {
protected:
    // The service is started for the finished root, so the layout is checked first. The version
    // given here is the one the version document has to repeat.
    void SetUp() override
    {
        ASSERT_TRUE(host.laidOut());
        ASSERT_TRUE(host.startWebService({"--version=2.3.4"}));
    }

    // Asks as the installer does, with its user agent; the log test depends on that.
    QString api(const QString& query, int* code = nullptr)
    {
        return host.fetch("/Velmo/api.php?" + query, code, kInstallerAgent);
    }

    HostRoot host;
};

// Takes the installer's path: ask for the address, download from it, then compare the digest the
// service announces with that of the file received.
TEST_F(WebService, AnswersTheInstallerItsImageAndDigest)
{
    int code = 0;
    const QString address = api("get=installURL&lang=eng", &code);
    EXPECT_EQ(code, 200);
    EXPECT_TRUE(address.startsWith(host.serviceUrl() + "/Velmo/samba3")) << address.toStdString();
    EXPECT_TRUE(address.endsWith(".dmg"));

    const QString image = host.at("/private/tmp/samba3.dmg");
    ASSERT_TRUE(host.download(address, image));
    const QString digest = api("get=installerMD5&lang=eng").trimmed();
    EXPECT_EQ(digest.size(), 32);
    EXPECT_EQ(digest.toLower(), md5OfFile(image));
    // The image must also arrive unchanged from the build folder, not merely agree with the
    // announced digest.
    EXPECT_EQ(md5OfFile(image), md5OfFile(HostRoot::standinsDir() + "/samba3-3.6.25.dmg"));
}

TEST_F(WebService, AnswersPagesNoticesAndTheVersionDocument)
{
    for (const QString& page : {QString("getPage1"), QString("getPage2")}) {
        int code = 0;
        const QString html = host.fetch("/Velmo/api.php?get=" + page + "&lang=eng", &code, kPageAgent);
        EXPECT_EQ(code, 200);
        EXPECT_TRUE(html.startsWith("<html")) << page.toStdString();
    }
    int code = 0;
    EXPECT_FALSE(api("get=notifyDonation&lang=eng", &code).isEmpty());
    EXPECT_EQ(code, 200);
    EXPECT_TRUE(host.fetch("/Velmo/api.php?get=getFile&q=Velmo", &code).contains("Velmo"));
    EXPECT_EQ(code, 200);
    // An unknown request must be refused with 400 and not answered with an empty success.
    api("get=somethingElse&lang=eng", &code);
    EXPECT_EQ(code, 400);

    const QJsonDocument version = QJsonDocument::fromJson(host.fetch("/Velmo/VelmoVersion.json").toUtf8());
    EXPECT_EQ(version.object().value("version").toString(), "2.3.4");
}

TEST_F(WebService, DefaultConfigurationIsAValidSmbConfInsideTheHostRoot)
{
    const QString address = api("get=defaultConfig&lang=eng");
    ASSERT_TRUE(address.startsWith("http")) << address.toStdString();
    QString conf = host.fetch(address.mid(host.serviceUrl().size()));
    ASSERT_TRUE(conf.startsWith("[global]"));
    // The port must be the one the service printed at its start, as clients of this root connect
    // there.
    EXPECT_TRUE(conf.contains(QString("smb ports = %1\n").arg(host.smbPort())));
    EXPECT_TRUE(conf.contains("interfaces = 127.0.0.1"));
    for (const char* parameter : {"state directory", "lock directory", "cache directory", "pid directory",
                                  "private dir", "log file"}) {
        SCOPED_TRACE(parameter);
        // The slash after the root's path makes sure that the folder lies inside it and not in a
        // neighbour whose name merely begins the same way.
        EXPECT_TRUE(conf.contains(QString("\t") + parameter + " = " + host.path() + "/"));
    }

    // Samba's own folders come with the package; testparm insists on them.
    for (const char* folder : {"state", "lock", "cache", "run", "private", "log"})
        ASSERT_TRUE(QDir().mkpath(host.at(QString("/opt/local/var/samba3/") + folder)));
    // The served text holds a placeholder for the host name, which is filled in before testparm
    // reads the file.
    conf.replace("***HOSTNAME***", "TESTHOST");
    QFile file(host.at("/private/tmp/default.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(conf.toUtf8());
    file.close();
    const CommandResult checked = host.run("/usr/bin/testparm", {"-s", file.fileName()});
    EXPECT_EQ(checked.exitCode, 0) << checked.err.toStdString();
    EXPECT_TRUE(checked.out.contains("[Shared]"));
}

// Checks each served job file on its own terms and then with the toolbox's comparison, so the
// service and that code have to change together.
TEST_F(WebService, JobFilesStartTheHostRootsDaemons)
{
    const struct {
        const char* path;
        const char* label;
        const char* program;
    } jobs[] = {{"/Velmo/org.samba.smbd.plist", "org.samba.smbd", "/opt/local/sbin/smbd"},
                {"/Velmo/org.samba.nmbd.plist", "org.samba.nmbd", "/opt/local/sbin/nmbd"}};
    for (const auto& job : jobs) {
        SCOPED_TRACE(job.path);
        const QString plist = host.fetch(job.path);
        EXPECT_EQ(labelOf(plist), job.label);
        const QStringList arguments = programArguments(plist);
        ASSERT_FALSE(arguments.isEmpty());
        EXPECT_EQ(arguments.first(), job.program);
        EXPECT_TRUE(arguments.contains("-F")) << "runs in the foreground under the job runner";
        EXPECT_TRUE(arguments.contains("--configfile=" + host.at("/opt/local/etc/samba3/smb.conf")));
        // An empty string means that no difference was found; otherwise the text shows up in the
        // failure message.
        EXPECT_EQ(ownjobs::jobFileMismatch(plist.toStdString(), *ownjobs::jobOfLabel(job.label), host.path().toStdString()),
                  "")
            << "Velmo and its tool take it as it is served";
    }
}

// fetch returns only after curl has ended, and the log is read straight afterwards, so a request
// has to be written by the time its answer is complete.
TEST_F(WebService, LogsEveryRequestWithItsUserAgent)
{
    host.fetch("/Velmo/api.php?get=getPage1&lang=eng", nullptr, kPageAgent);
    api("get=installURL&lang=eng");
    QFile log(host.at("/private/var/log/velmo-webservice.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("GET\t/Velmo/api.php\tget=getPage1&lang=eng\t" + kPageAgent + "\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("GET\t/Velmo/api.php\tget=installURL&lang=eng\t" + kInstallerAgent + "\n"));
}

// Switches are changed in the running service through /_control and stay set until a later call
// resets them, so the order of the blocks matters.
TEST_F(WebService, SwitchesProvokeTheFailuresTestsNeed)
{
    int code = 0;
    const QString image = host.at("/private/tmp/image.dmg");
    // Fetched before any switch is set, because later blocks make installURL fail or answer
    // another address while they still need the real image.
    const QString address = api("get=installURL&lang=eng");

    host.fetch("/_control?not-found=installURL,smbd.plist", &code);
    ASSERT_EQ(code, 200);
    api("get=installURL&lang=eng", &code);
    EXPECT_EQ(code, 404);
    host.fetch("/Velmo/org.samba.smbd.plist", &code);
    EXPECT_EQ(code, 404);
    host.fetch("/Velmo/org.samba.nmbd.plist", &code);
    EXPECT_EQ(code, 200) << "other answers are untouched";

    host.fetch("/_control?reset=1&error-page=image&wrong-md5=1", &code);
    ASSERT_EQ(code, 200);
    // The download succeeds although the body is an HTML page: the page comes with a success
    // status, so only its content or the digest gives it away.
    ASSERT_TRUE(host.download(address, image));
    QFile body(image);
    ASSERT_TRUE(body.open(QIODevice::ReadOnly));
    EXPECT_TRUE(body.readAll().startsWith("<html"));
    // The wrong digest still has the right length, so a check of its form alone would not notice
    // it.
    const QString wrong = api("get=installerMD5&lang=eng").trimmed();
    EXPECT_EQ(wrong.size(), 32);
    EXPECT_NE(wrong.toLower(), md5OfFile(HostRoot::standinsDir() + "/samba3-3.6.25.dmg"));

    host.fetch("/_control?reset=1&slow=all&delay-ms=50&version=9.0.0", &code);
    ASSERT_EQ(code, 200);
    EXPECT_TRUE(api("get=installURL&lang=eng", &code).startsWith("http")) << "a slow answer still arrives";
    EXPECT_TRUE(host.fetch("/Velmo/VelmoVersion.json").contains("\"9.0.0\""));

    host.fetch("/_control?reset=1&chunk-delay-ms=5", &code);
    ASSERT_EQ(code, 200);
    ASSERT_TRUE(host.download(address, image));
    EXPECT_EQ(md5OfFile(image), md5OfFile(HostRoot::standinsDir() + "/samba3-3.6.25.dmg"))
        << "a trickled image arrives whole";

    // The replaced address is only compared as text and never opened. The download below uses the
    // address kept from the start.
    host.fetch("/_control?reset=1&install-url=http://127.0.0.1:1/Velmo/other.dmg&cut-image=1000", &code);
    ASSERT_EQ(code, 200);
    EXPECT_EQ(api("get=installURL&lang=eng"), "http://127.0.0.1:1/Velmo/other.dmg");
    // curl reports an error when fewer bytes arrive than were announced, but keeps what it got,
    // hence the file of exactly 1000 bytes.
    EXPECT_FALSE(host.download(address, image)) << "a cut image ends before its announced length";
    EXPECT_EQ(QFileInfo(image).size(), 1000);

    // An unknown answer name, an unknown switch and a value that is no number are all refused, so
    // a misspelt switch can't leave a test running without the failure it asked for.
    host.fetch("/_control?not-found=nothing", &code);
    EXPECT_EQ(code, 400);
    host.fetch("/_control?no-such-switch=1", &code);
    EXPECT_EQ(code, 400);
    host.fetch("/_control?delay-ms=soon", &code);
    EXPECT_EQ(code, 400);
}

}  // namespace
