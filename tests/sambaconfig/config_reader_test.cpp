// Reading the configuration through the real testparm in a host root: the three models, the default
// road, and the refusals.
#include "loaded_configuration.h"
#include "support/samba_host_root.h"
#include "sambaconfig/parameter_rows.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace sambaconfig;

namespace {

// Its workgroup, TEMPLATE, differs from the one in the smb.conf fixture, which lets a test tell
// which of the two was loaded.
const QString kTemplate = QStringLiteral("[global]\n netbios name = ***HOSTNAME***\n server string = ***hostname*** server\n"
                                         " workgroup = TEMPLATE\n[Public]\n path = /tmp\n guest ok = yes\n");

} // namespace

TEST(ConfigReader, LoadsCatalogueEffectiveAndFullConfigurationFromSmbConf)
{
    // The host root comes before loading, because both testparm and smb.conf are looked up under
    // it.
    SambaHostRoot host;
    host.writeSmbConf(SambaHostRoot::fixtureBytes("smb.conf"));
    ConfigurationModels models;
    ASSERT_EQ(loadConfiguration(false, templateOnlyDefaults(kTemplate), models), LoadResult::Loaded);

    EXPECT_EQ(models.testParmPath, host.root() + "/opt/local/bin/testparm");
    EXPECT_EQ(models.configFile, host.smbConf());

    // Keys are written SECTION/parameter with the section in upper case, so the path of [Public]
    // is found as PUBLIC/path. The values here describe a parameter's type and synonyms, not its
    // setting.
    const platform::Dictionary& catalogue = *models.confParameters->INI_Data;
    EXPECT_EQ(catalogue.text("LOCAL/guest ok"), "P_BOOL, (synonyms: public)");
    EXPECT_TRUE(catalogue.text("GLOBAL/security").startsWith("P_ENUM,AUTO|USER|"));

    // Holds what testparm prints for this smb.conf, without the parameters that were left at their
    // defaults.
    const platform::Dictionary& effective = *models.thisConf->INI_Data;
    EXPECT_EQ(effective.text("GLOBAL/netbios name"), "FIXTUREHOST");
    EXPECT_EQ(effective.text("GLOBAL/idmap config * : range"), "3000-7999");
    EXPECT_EQ(effective.text("MUSIC/fruit:metadata"), "stream");
    EXPECT_EQ(effective.text("DOCS/guest ok"), "No");
    EXPECT_FALSE(effective.hasKey("MUSIC/guest ok")); // inherited from [global]: not printed by -s
    EXPECT_FALSE(effective.hasKey("GLOBAL/comment"));

    // Also holds parameters that smb.conf does not set: GLOBAL/comment, absent above, is here with
    // kPlaceholder as its value.
    const platform::Dictionary& full = *models.thisFullConf->INI_Data;
    EXPECT_EQ(full.text("GLOBAL/comment"), kPlaceholder);
    EXPECT_EQ(full.text("GLOBAL/guest ok"), "Yes");
    EXPECT_EQ(full.text("GLOBAL/workgroup"), "WORKGROUP");
    EXPECT_EQ(full.text("HOMES/browseable"), "No");
}

TEST(ConfigReader, MissingSmbConfTakesTheDefaultRoadAndStillNamesTheRealFile)
{
    SambaHostRoot host; // no smb.conf: Samba 4 says "Error loading services." and exits 1
    ConfigurationModels models;
    ASSERT_EQ(loadConfiguration(false, templateOnlyDefaults(kTemplate, "studio"), models), LoadResult::Loaded);
    // The models name the host's smb.conf although their content came from the template, and
    // loading must not create that file.
    EXPECT_EQ(models.configFile, host.smbConf());
    EXPECT_FALSE(QFile::exists(host.smbConf()));
    const platform::Dictionary& effective = *models.thisConf->INI_Data;
    // The name was given as "studio": netbios name comes back in upper case, while server string
    // keeps the case it was given in.
    EXPECT_EQ(effective.text("GLOBAL/netbios name"), "STUDIO");
    EXPECT_EQ(effective.text("GLOBAL/server string"), "studio server");
    EXPECT_EQ(effective.text("PUBLIC/path"), "/tmp");
}

TEST(ConfigReader, ResetTakesTheDefaultsWhileSmbConfIsReadable)
{
    SambaHostRoot host;
    host.writeSmbConf(SambaHostRoot::fixtureBytes("smb.conf"));
    ConfigurationModels models;
    // The first argument, true, asks for the defaults even though smb.conf could be read; the
    // missing MUSIC section shows that nothing of it was mixed in.
    ASSERT_EQ(loadConfiguration(true, templateOnlyDefaults(kTemplate), models), LoadResult::Loaded);
    EXPECT_EQ(models.configFile, host.smbConf());
    EXPECT_EQ(models.thisConf->INI_Data->text("GLOBAL/workgroup"), "TEMPLATE");
    EXPECT_FALSE(models.thisConf->INI_Data->hasKey("MUSIC/path"));
}

TEST(ConfigReader, InvalidSmbConfIsReportedAndNeverReplacedByTheDefaults)
{
    SambaHostRoot host;
    // "maybe" is no boolean value, which makes testparm reject the file and gives the message
    // checked below.
    const QByteArray invalid = "[global]\n netbios name = X\n[data]\n path = /tmp\n read only = maybe\n";
    host.writeSmbConf(invalid);
    ConfigurationModels models;
    QString problem;
    EXPECT_EQ(loadConfiguration(false, templateOnlyDefaults(kTemplate), models, &problem),
              LoadResult::InvalidConfiguration);
    EXPECT_TRUE(problem.contains("not boolean")) << problem.toStdString();
    // A refused load leaves this model null, so a caller has to look at the result before using
    // it. The template was at hand and still not used, and the file keeps its bytes.
    EXPECT_EQ(models.thisConf, nullptr);
    EXPECT_EQ(host.readSmbConf(), invalid);
}

TEST(ConfigReader, MissingTestparmIsReportedBeforeAnyFileIsMade)
{
    SambaHostRoot host;
    host.removeTestparm();
    ConfigurationModels models;
    EXPECT_EQ(loadConfiguration(false, templateOnlyDefaults(kTemplate), models), LoadResult::TestparmMissing);
    // Temporary files would go to this folder, so finding it empty shows that testparm is looked
    // for before anything is written.
    EXPECT_TRUE(QDir(host.root() + "/private/tmp").isEmpty());
}

TEST(ConfigReader, DefaultTextFromTheWebServiceOrTheTemplate)
{
    // In these cases the service's text is taken when the first answer is a web address and the
    // second begins with [global], in either case, on its first line. Plain http is accepted for
    // this machine alone, both for the base and for the address given. Otherwise the template is
    // used.
    struct Case {
        const char* first;  // the answer to get=defaultConfig
        const char* second; // the answer at the address it gives
        bool fromService;
        // Rows that leave this out ask a base on this machine.
        const char* base = "http://127.0.0.1:1";
    } cases[] = {
        {"http://127.0.0.1/default.conf", "[global]\n netbios name = ***HOSTNAME***\n", true},
        {"HTTP://127.0.0.1/default.conf", "[GLOBAL]\n netbios name = ***HOSTNAME***\n", true},
        {"", "", false},                                                  // no answer (time-out)
        {"not an address", "[global]\n", false},
        {"http://127.0.0.1/default.conf", "\n[global]\n", false},         // a blank line first
        {"http://127.0.0.1/default.conf", "# comment\n[global]\n", false},
        {"https://velmo.example.org/default.conf", "[global]\n netbios name = ***HOSTNAME***\n", true,
         "https://velmo.example.org"},
        // Plain http beyond this machine: anyone on the way could send the text smb.conf gets.
        {"http://192.0.2.7/default.conf", "[global]\n root preexec = /bin/sh\n", false},
        {"http://127.0.0.1/default.conf", "[global]\n root preexec = /bin/sh\n", false, "http://velmo.example.org"},
    };
    for (const Case& c : cases) {
        // The "from = template" line marks this text, so a fallback cannot be mistaken for the
        // service's answer.
        DefaultConfigurationSource source = templateOnlyDefaults("[global]\n from = template ***HOSTNAME***\n", "mac");
        source.serviceBase = c.base;
        source.language = "eng";
        QStringList asked;
        // Answers by the count of requests: the address is noted first, so the size is 1 during
        // the first request, which gets the first answer, and later ones get the second.
        source.httpGet = [&](const QString& url, const QString&) {
            asked << url;
            return QString::fromUtf8(asked.size() == 1 ? c.first : c.second);
        };
        const QString text = defaultConfigurationText(source);
        // No request at all is allowed, as a base that is refused need not be asked; if one was
        // made, its address has to carry the language.
        if (!asked.isEmpty())
            EXPECT_EQ(asked.first(), QString::fromLatin1(c.base) + "/Velmo/api.php?get=defaultConfig&lang=eng");
        // The host name is filled in whichever text is used: with "mac" the service's line becomes
        // "netbios name = mac", in the case it was given.
        if (c.fromService)
            EXPECT_EQ(text, QString::fromUtf8(c.second).replace("***HOSTNAME***", "mac")) << c.first;
        else
            EXPECT_EQ(text, "[global]\n from = template mac\n") << c.first;
    }
}
