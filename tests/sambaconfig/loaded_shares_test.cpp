// The share dictionaries the share list holds after a load, made without the parameter rows and on
// several threads, against the road through the rows that selecting a share and pressing Update takes.
#include "loaded_configuration.h"
#include "support/samba_host_root.h"
#include "sambaconfig/loaded_shares.h"
#include "sambaconfig/parameter_rows.h"
#include "sambaconfig/share_dictionary.h"

#include <gtest/gtest.h>

using namespace sambaconfig;

namespace {

class LoadedShares : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.writeSmbConf(SambaHostRoot::fixtureBytes("smb.conf"));
        ASSERT_EQ(loadConfiguration(false, templateOnlyDefaults(), models), LoadResult::Loaded);
        shares = sharesOfConfiguration(*models.thisConf->INI_Data);
        // A share as a save or a drop leaves it: keys in other letter case, a value the list shows
        // as a check box, the old name of "guest ok", a parametric option and the row number.
        auto edited = platform::newDictionary();
        edited->setValue("Docs/Comment", "edited");
        edited->setValue("docs/read only", "Yes");
        edited->setValue("DOCS/public", "yes");
        edited->setValue("DOCS/fruit:metadata", "netatalk");
        edited->setValue("DOCS/myRow", 3);
        edited->setValue("OTHER/path", "/elsewhere"); // another section's key is no value of this share
        shares << edited;
    }
    ShareRowMaker rowMaker(const QStringList& users = kLocalUsers) const
    {
        return ShareRowMaker(*models.confParameters->INI_Data, *models.thisFullConf->INI_Data, users);
    }

    SambaHostRoot host;
    ConfigurationModels models;
    QList<platform::DictionaryRef> shares;
};

} // namespace

TEST_F(LoadedShares, EachIsTheShareTheRowsWouldGive)
{
    for (const QStringList& users : {kLocalUsers, QStringList()}) {
        const ShareRowMaker maker = rowMaker(users);
        for (const platform::DictionaryRef& share : shares) {
            const QString section = shareSection(*share);
            for (const QString& name : {section, QStringLiteral("Renamed")}) {
                const auto throughRows = shareFromRows(name, maker.rows(section, *share), share.get());
                EXPECT_EQ(entriesOf(*loadedShare(name, maker, *share)), entriesOf(*throughRows))
                    << section.toStdString() << " as " << name.toStdString();
            }
        }
    }
}

TEST_F(LoadedShares, ManyAreMadeInTheOrderGiven)
{
    // Enough shares for the helper threads to take part.
    QStringList names;
    QList<ShareEntries> loaded;
    for (int i = 0; i < 300; ++i) {
        names << QStringLiteral("share%1").arg(i);
        loaded << shares.at(i % shares.size())->entries();
    }
    const ShareRowMaker maker = rowMaker();
    const QList<platform::DictionaryRef> made = loadedShares(names, loaded, maker);
    ASSERT_EQ(made.size(), names.size());
    for (qsizetype i = 0; i < made.size(); ++i)
        ASSERT_EQ(entriesOf(*made.at(i)), entriesOf(*loadedShare(names.at(i), maker, *shares.at(i % shares.size()))))
            << i;
}

TEST(ShareListOf, ALargeConfigurationGivesEachLoadedShareUnderItsSectionName)
{
    // Enough entries for the row maker to be made on a thread of its own.
    QByteArray conf = "[global]\n\tworkgroup = WORKGROUP\n";
    for (int s = 0; s < 120; ++s)
        conf += "[share" + QByteArray::number(s) + "]\n\tpath = /srv/" + QByteArray::number(s)
            + "\n\tcomment = number " + QByteArray::number(s)
            + "\n\tread only = no\n\tguest ok = yes\n\tcreate mask = 0644\n\tforce user = nobody\n"
              "\tvalid users = alice\n\thide dot files = no\n\tfruit:metadata = stream\n";
    SambaHostRoot host;
    host.writeSmbConf(conf);
    ConfigurationModels models;
    ASSERT_EQ(loadConfiguration(false, templateOnlyDefaults(), models), LoadResult::Loaded);
    const ShareListSource source {models.thisConf->INI_Data->entries(), *models.confParameters->INI_Data,
                                  *models.thisFullConf->INI_Data, kLocalUsers};
    ASSERT_GE(source.effective.size(), 1024);

    const ShareListContent list = shareListOf(source);
    const ShareRowMaker maker(source.catalogue, source.fullConf, kLocalUsers);
    const QList<platform::DictionaryRef> loaded = sharesOfConfiguration(*models.thisConf->INI_Data);
    ASSERT_EQ(list.names.size(), loaded.size());
    ASSERT_EQ(list.shares.size(), loaded.size());
    EXPECT_EQ(list.names.first(), QStringLiteral("SHARE0"));
    EXPECT_EQ(list.names.last(), QStringLiteral("SHARE119"));
    for (qsizetype i = 0; i < loaded.size(); ++i)
        ASSERT_EQ(entriesOf(*list.shares.at(i)), entriesOf(*loadedShare(list.names.at(i), maker, *loaded.at(i)))) << i;
}

TEST_F(LoadedShares, EachAnswersLookUpsAsItsEntriesWithoutMakingThem)
{
    // A share list's dictionaries keep their entries unmade until one is changed or listed: what
    // the list's columns, the selection and a save read of them must be what the entries hold.
    const ShareRowMaker maker = rowMaker();
    for (const platform::DictionaryRef& share : shares) {
        const QString section = shareSection(*share);
        for (const QString& name : {section, QStringLiteral("Renamed"), QStringLiteral("Bücher")}) {
            const platform::DictionaryRef unmade = loadedShare(name, maker, *share);
            const platform::DictionaryRef made = loadedShare(name, maker, *share);
            const QList<platform::Dictionary::Entry> entries = made->entries();
            const std::string context = section.toStdString() + " as " + name.toStdString();
            ASSERT_EQ(unmade->count(), entries.size()) << context;
            EXPECT_EQ(unmade->key(0), entries.first().key) << context;
            for (const auto& entry : entries) {
                for (const QString& key : {entry.key, entry.key.toUpper(), entry.key.toLower()}) {
                    EXPECT_TRUE(unmade->hasKey(key)) << context << " " << key.toStdString();
                    EXPECT_EQ(unmade->value(key), entry.value) << context << " " << key.toStdString();
                }
            }
            for (const QString& key : {name + QStringLiteral("/nothing"), QStringLiteral("OTHER/path"), name,
                                       name + QStringLiteral("path"), QStringLiteral("/path")})
                EXPECT_FALSE(unmade->hasKey(key)) << context << " " << key.toStdString();
            QList<platform::Dictionary::Entry> walked;
            unmade->forEach([&](const QString& key, const platform::Variant& value) { walked.append({key, value}); });
            ASSERT_EQ(walked.size(), entries.size()) << context;
            for (qsizetype i = 0; i < walked.size(); ++i) {
                EXPECT_EQ(walked.at(i).key, entries.at(i).key) << context;
                EXPECT_EQ(walked.at(i).value, entries.at(i).value) << context;
            }
            EXPECT_TRUE(unmade->holdsDeferredEntries()) << context;
        }
    }
}
