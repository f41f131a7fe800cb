// The share list prepared on other threads while the start-up goes on: handed over only while it was
// made of what the window holds, and then the same as the list made on the spot.
#include "loaded_configuration.h"
#include "support/samba_host_root.h"
#include "sambaconfig/prepared_share_list.h"

#include <gtest/gtest.h>

#include <functional>

using namespace sambaconfig;

namespace {

QList<QStringList> contentOf(const ShareListContent& content)
{
    QList<QStringList> shares {content.names};
    for (const platform::DictionaryRef& share : content.shares)
        shares << entriesOf(*share);
    return shares;
}

class PreparedShares : public ::testing::Test {
public:
    void SetUp() override
    {
        users = kLocalUsers;
        host.writeSmbConf(SambaHostRoot::fixtureBytes("smb.conf"));
        ASSERT_EQ(loadConfiguration(false, templateOnlyDefaults(), models), LoadResult::Loaded);
    }
    // As the window gives it: the models' own dictionaries, which a copy shares until one changes.
    ShareListSource source() const
    {
        return {models.thisConf->INI_Data->entries(), *models.confParameters->INI_Data,
                *models.thisFullConf->INI_Data, users};
    }

    SambaHostRoot host;
    ConfigurationModels models;
    QStringList users;
};

} // namespace

TEST_F(PreparedShares, AreHandedOverOnlyWhileMadeOfWhatTheWindowHolds)
{
    struct Case {
        const char* change;
        std::function<void(PreparedShares&)> apply;
        bool handedOver;
    };
    const Case cases[] = {
        {"nothing", [](PreparedShares&) {}, true},
        {"a [global] value",
         [](PreparedShares& t) { t.models.thisConf->Put("global", "netbios name", "ELSEWHERE"); }, true},
        {"a share's value", [](PreparedShares& t) { t.models.thisConf->Put("docs", "comment", "changed"); }, false},
        {"a new share", [](PreparedShares& t) { t.models.thisConf->Put("new", "path", "/srv/new"); }, false},
        {"a removed share", [](PreparedShares& t) { t.models.thisConf->Remove_Section("docs"); }, false},
        {"the catalogue",
         [](PreparedShares& t) { t.models.confParameters->Put("global", "made up", "yes"); }, false},
        {"the full configuration",
         [](PreparedShares& t) { t.models.thisFullConf->Put("global", "comment", "other"); }, false},
        {"the local users", [](PreparedShares& t) { t.users << QStringLiteral("carol"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        SetUp();
        PreparedShareList prepared;
        prepared.prepare(source());
        c.apply(*this); // while the preparation may still run
        const std::optional<ShareListContent> taken = prepared.take(source());
        ASSERT_EQ(taken.has_value(), c.handedOver);
        if (taken) {
            EXPECT_EQ(contentOf(*taken), contentOf(shareListOf(source())));
        }
        EXPECT_FALSE(prepared.take(source()).has_value()) << "handed out twice";
    }
}

TEST_F(PreparedShares, ASectionSpeltOtherwiseIsAnotherList)
{
    // Share names on the list keep the spelling of the configuration's keys.
    PreparedShareList prepared;
    prepared.prepare(source());
    const QString key = models.thisConf->INI_Data->keys().constLast();
    const platform::Variant value = models.thisConf->INI_Data->value(key);
    models.thisConf->INI_Data->remove(key);
    models.thisConf->INI_Data->setValue(key.toLower(), value);
    ASSERT_NE(key, key.toLower());
    EXPECT_FALSE(prepared.take(source()).has_value());
}

TEST_F(PreparedShares, ALaterPreparationReplacesTheEarlierOne)
{
    PreparedShareList prepared;
    prepared.prepare(source());
    models.thisConf->Put("docs", "comment", "changed");
    prepared.prepare(source());
    const std::optional<ShareListContent> taken = prepared.take(source());
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(contentOf(*taken), contentOf(shareListOf(source())));
}
