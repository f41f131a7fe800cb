// The donation scheme: the reminder rule at start, the sheet's close step and check box, the address.
#include "support/main_window_fixture.h"
#include "platform/scoped_env.h"

#include "mainwindow/donate_plea_window.h"
#include "toolbox/donation.h"
#include "mainwindow/main_config.h"
#include "platform/anchor_layout.h"
#include "platform/loopback_http_server.h"
#include "platform/message_dialog.h"
#include "platform/system_version.h"
#include "toolbox/utils_module.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <mutex>

using namespace window_test;

namespace {

// Tests when the donation reminder is due, what the donation sheet stores, and the address its
// button opens. The plain TESTs call the donation functions directly; the DonationTest ones act on
// the sheet or the start rule, with the tick counter fixed where time matters, and most then read
// the donation keys back from the preferences. The sheet's notice is watched through a loopback
// server, and its thanks through the message dialog responder. kDay is the program's own interval,
// so the tables follow it when it changes.
constexpr std::int32_t kDay = donation::kReminderIntervalTicks;

TEST(DonationReminder, DueByTheStoredTickCount)
{
    struct Case {
        const char* name;
        // An invalid QVariant stands for a missing key; otherwise the tick count is stored as
        // decimal text.
        QVariant lastReminded;
        std::int32_t now;
        bool due;
    };
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    const std::int32_t min = std::numeric_limits<std::int32_t>::min();
    // The limit is strict: stored 1000 is not due at 1000 + kDay but is one tick later. Across the
    // wrap the age still counts on: from max - 1000 to min + 1000 is 1000 + 1 + 1000 = 2001 ticks,
    // within a day.
    const Case cases[] = {
        {"no key", QVariant(), 100, true},
        {"within a day", QStringLiteral("1000"), 1000 + kDay - 1, false},
        {"exactly a day", QStringLiteral("1000"), 1000 + kDay, false},
        {"past a day", QStringLiteral("1000"), 1000 + kDay + 1, true},
        // The system restarted since: a stored value ahead of now keeps the reminder away.
        {"restart, stored ahead", QStringLiteral("900000000"), 200, false},
        // Stored just before the counter's top: the sum must not overflow into "due at once".
        {"just before the top, minutes later", QString::number(max - 1000), max - 900, false},
        {"across the wrap, within a day", QString::number(max - 1000), min + 1000, false},
        {"across the wrap, past a day", QString::number(max - 1000), platform::wrapTicks(std::int64_t(max) - 1000 + kDay + 1), true},
        {"negative stored value", QString::number(min + 5), platform::wrapTicks(std::int64_t(min) + 5 + kDay + 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(donation::reminderDue(c.lastReminded, c.now), c.due);
    }
}

TEST(DonationReminder, StoredDonatedValues)
{
    EXPECT_TRUE(donation::donatedValue(true));
    EXPECT_FALSE(donation::donatedValue(false));
    EXPECT_FALSE(donation::donatedValue(QVariant()));
    // A number 1 counts as donated too, while a missing value, the text "false" and a list holding
    // true do not.
    EXPECT_TRUE(donation::donatedValue(qlonglong(1)));
    EXPECT_FALSE(donation::donatedValue(QStringLiteral("false")));
    EXPECT_FALSE(donation::donatedValue(QVariantList{true}));
}

class DonationTest : public AppShellTest {};

TEST_F(DonationTest, StartRuleWritesDonatedAndDecides)
{
    // With the counter fixed, the ages below are exact: 216000 ticks are the hour of the fourth
    // case, at 60 ticks a second.
    platform::setTicksForTesting(50000000);
    struct Case {
        const char* name;
        QVariant donated;
        QVariant lastReminded;
        bool due;
        bool donatedAfter;
    };
    // A stored donation outranks the clock: tick 1 is long past at 50000000, yet the third case is
    // not due. A fresh domain is due and gets donated written as false.
    const Case cases[] = {
        {"fresh domain", QVariant(), QVariant(), true, false},
        {"donated", true, QVariant(), false, true},
        {"donated, long ago reminded", true, QStringLiteral("1"), false, true},
        {"reminded an hour ago", false, QString::number(50000000 - 216000), false, false},
        {"reminded two days ago", false, QString::number(50000000 - 2 * kDay), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearDonationKeys();
        if (c.donated.isValid())
            platform::setAppValue(QStringLiteral("donated"), c.donated);
        if (c.lastReminded.isValid())
            platform::setAppValue(QStringLiteral("lastReminded"), c.lastReminded);
        // The keys set above are written out first, so that values pending afterwards could only
        // come from decideReminderAtStart.
        platform::appSynchronize();
        EXPECT_EQ(donation::decideReminderAtStart(), c.due);
        EXPECT_EQ(platform::copyAppValue(QStringLiteral("donated")), QVariant(c.donatedAfter));
        EXPECT_FALSE(platform::appValuesPending());
    }
}

TEST_F(DonationTest, CancelStoresWhenTheSheetWasAnsweredAndNothingElse)
{
    // Two different tick counts tell the two sheets apart: a value stored at the start would be
    // 123456, one from the later Cancel 777777.
    platform::setTicksForTesting(123456);
    Velmo* app = startVelmo();
    app->raiseOpen(); // fresh: the sheet shows and the hook presses Cancel
    modalWindows.clear();
    // The reference cast throws if another window is shown, so a wrong window fails the test
    // instead of being clicked.
    onModal = [](platform::Window& shown) {
        auto& sheet = dynamic_cast<DonatePleaW&>(shown);
        EXPECT_FALSE(sheet.CheckBox1->isChecked());
        sheet.PushButton1->click();
    };
    platform::setTicksForTesting(777777);
    MainConfig::instance()->ActionsDonate_Action();
    EXPECT_EQ(modalWindows, QStringList({"DonatePleaW"}));
    EXPECT_EQ(platform::copyAppValue(QStringLiteral("lastReminded")), QVariant(QStringLiteral("777777")));
    EXPECT_EQ(platform::copyAppValue(QStringLiteral("donated")), QVariant(false));
    EXPECT_FALSE(platform::copyAppValue(QStringLiteral("notifiedDonation")).isValid());
    EXPECT_FALSE(platform::appValuesPending());
}

TEST_F(DonationTest, SheetIsNewEachTimeAndItsDonateButtonOpensThePage)
{
    // A QPointer turns null if the sheet is deleted, so comparing with it after close() uses no
    // dangling pointer.
    QPointer<DonatePleaW> first = DonatePleaW::instance();
    EXPECT_EQ(DonatePleaW::instance(), first.data());
    EXPECT_EQ(first->contentSize(), QSize(336, 328));
    // The signature sits inside the letter, at its place in window coordinates.
    EXPECT_EQ(first->Canvas2->parentWidget(), first->Label1);
    EXPECT_EQ(platform::anchors::windowRect(first->Canvas2, first->contentArea()), QRect(118, 224, 100, 44));
    EXPECT_FALSE(first->Canvas1_MouseDown());
    EXPECT_EQ(opened.urls, QStringList({QUrl(DonationURL()).toString(QUrl::FullyEncoded)}));
    EXPECT_FALSE(first->isClosed()); // the sheet stays open
    // The box is ticked before closing so that the clear box of the second sheet shows that
    // nothing was carried over.
    first->CheckBox1->setChecked(true);
    first->close();
    DonatePleaW* second = DonatePleaW::instance();
    EXPECT_NE(second, first.data());
    EXPECT_FALSE(second->CheckBox1->isChecked());
}

// The notice goes out once, on the first change of the box, to the service the environment names,
// with the program's User-Agent; every change stores the box's value and thanks the user.
TEST_F(DonationTest, FirstTickSendsTheOneNoticeLaterChangesNone)
{
    struct Request {
        std::string target;
        std::string userAgent;
    };
    // httplib answers on threads of its own, so both the handler and the final checks hold this
    // lock while they use requests.
    std::mutex mutex;
    std::vector<Request> requests;
    platform_test::LoopbackHttpServer service;
    // The pattern takes every GET path, so a second notice or one to a wrong path would be
    // recorded as well.
    service.server.Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        requests.push_back({request.target, request.get_header_value("User-Agent")});
        response.set_content("OK", "text/plain");
    });
    service.start();
    ScopedEnv serviceUrl("VELMO_SERVICE_URL", service.url("/").c_str());
    QStringList thanked;
    platform::setMessageDialogResponder([&](const platform::ShownMessageDialog& shown) {
        thanked << shown.dialog.message;
        return platform::MessageDialog::Button::Action;
    });

    DonatePleaW* sheet = DonatePleaW::instance();
    struct Step {
        const char* name;
        bool ticked;
    };
    // Each step differs from the state before it, because setChecked with an unchanged value emits
    // no signal.
    for (const Step& step : {Step{"first tick", true}, Step{"untick", false}, Step{"tick again", true}}) {
        SCOPED_TRACE(step.name);
        sheet->CheckBox1->setChecked(step.ticked);
        EXPECT_EQ(platform::copyAppValue(QStringLiteral("donated")), QVariant(step.ticked));
        EXPECT_EQ(platform::copyAppValue(QStringLiteral("notifiedDonation")), QVariant(true));
        EXPECT_FALSE(platform::appValuesPending());
    }
    // The responder refers to the local list, so it is withdrawn before that list goes out of
    // scope.
    platform::setMessageDialogResponder(nullptr);
    sheet->close();

    EXPECT_EQ(thanked, QStringList({"Thank you!", "Thank you!", "Thank you!"}));
    std::lock_guard lock(mutex);
    // Three changes gave three thanks but one request; with another count the test stops here,
    // before requests[0] is read.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/Velmo/api.php?get=notifyDonation&lang=eng");
    const QString expectedAgent = "Velmo/" + UtilsModule::AppVersion_Long() + "(Macintosh; " +
                                  platform::systemVersionText() + ")";
    EXPECT_EQ(QString::fromStdString(requests[0].userAgent), expectedAgent);
}

// A service that cannot be reached changes nothing of what the box stores, and the notice is not
// tried again.
TEST_F(DonationTest, UnreachableServiceStillStoresTheNotice)
{
    // The test rests on nobody answering at this address, so the precondition is checked first.
    ASSERT_EQ(qgetenv("VELMO_SERVICE_URL"), "http://127.0.0.1:1"); // the fixture's closed port
    int thanks = 0;
    platform::setMessageDialogResponder([&](const platform::ShownMessageDialog&) {
        ++thanks;
        return platform::MessageDialog::Button::Action;
    });
    DonatePleaW* sheet = DonatePleaW::instance();
    sheet->CheckBox1->setChecked(true);
    platform::setMessageDialogResponder(nullptr);
    sheet->close();
    EXPECT_EQ(thanks, 1);
    EXPECT_EQ(platform::copyAppValue(QStringLiteral("donated")), QVariant(true));
    EXPECT_EQ(platform::copyAppValue(QStringLiteral("notifiedDonation")), QVariant(true));
}

TEST(DonationAddress, IsTheFixedFormAddressWithItsEncodedQuery)
{
    // The addresses are compared as text, so the lower-case escapes such as %2e and %3a are part
    // of the expectation.
    EXPECT_EQ(DonationURL(),
              QStringLiteral("https://www.paypal.com/cgi-bin/webscr?cmd=_donations&business=donations%40velmo%2eexample%2eorg"
                             "&lc=US&item_name=Tolm&item_number=Velmo%2d1&no_note=1&no_shipping=2&rm=1"
                             "&return=http%3a%2f%2fvelmo%2eexample%2eorg%2fVelmo%2fapi%2ephp%3fget%3dsuccessDonation"
                             "&cancel_return=http%3a%2f%2fvelmo%2eexample%2eorg%2fVelmo%2fapi%2ephp%3fget%3dcancelDonation"
                             "&currency_code=USD&bn=PP%2dDonationsBF%3abtn_donateCC_LG%2egif%3aNonHosted"));
    EXPECT_TRUE(QUrl(DonationURL(), QUrl::StrictMode).isValid());
}

} // namespace
