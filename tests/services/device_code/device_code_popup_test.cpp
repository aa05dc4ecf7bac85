/*
 * Checks how a pushed verification code becomes a banner. DeviceCodePopup::read turns the message
 * into data, or into nothing if it is malformed or meant for another account, and durationMs works
 * out how long to show it. The host tests run the whole path through handleVerifyCode, with a fake
 * session, a clock set by hand and a host that records banners.
 */
#include "core/net/net_test_doubles.h"
#include "services/device_code/device_code_popup.h"

#include "support/manual_time.h"

#include <gtest/gtest.h>

#include <vector>

namespace zk::test {

namespace device_code_popup_test {

// A message that passes every check; the cases change one field at a time. It expires 100 seconds
// after the start of the manual clock below.
Json codeMap() {
    return Json{{"code", "012345"}, {"reqcode", "54321"}, {"sn", "sn-1"}, {"action", "withdraw"},
                {"exp", 1700000100}, {"field", nullptr}, {"txline", nullptr}};
}

TEST(DeviceCodePopupTest, ShowsOnlyAWellFormedCodeOfTheActiveAccount) {
    struct Case {
        const char* name;
        Json map;
        bool loggedIn;
        bool shown;
    };
    // Works on a fresh copy, so each case can fail for one reason only.
    auto with = [](const char* key, Json v) {
        Json m = codeMap();
        m[key] = std::move(v);
        return m;
    };
    // The code needs exactly six digits and the request code five. A numeric code is accepted
    // because it is judged by its text: 123456 has six digits.
    const std::vector<Case> cases = {
        {"valid", codeMap(), true, true},
        {"signed out", codeMap(), false, false},
        {"other account", with("sn", "sn-2"), true, false},
        {"no account", with("sn", ""), true, false},
        {"missing sn", with("sn", nullptr), true, false},
        {"five-digit code", with("code", "12345"), true, false},
        {"seven-digit code", with("code", "1234567"), true, false},
        {"code with a letter", with("code", "12345a"), true, false},
        {"code as a number", with("code", 123456), true, true},
        {"six-digit request code", with("reqcode", "654321"), true, false},
        {"missing request code", with("reqcode", nullptr), true, false},
        {"not a map", Json::array({"012345"}), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeviceCodePopup::read(c.map, c.loggedIn, "sn-1").has_value(), c.shown);
    }
}

TEST(DeviceCodePopupTest, ReadsTheChannelAndExpiry) {
    struct Case {
        Json field;
        DeviceCodePopupData::Channel channel;
    };
    // An unknown or null field does not refuse the message; it falls back to the device channel.
    for (const auto& c : std::vector<Case>{{"emailcode", DeviceCodePopupData::Channel::email},
                                          {"mobilecode", DeviceCodePopupData::Channel::mobile},
                                          {"other", DeviceCodePopupData::Channel::device},
                                          {nullptr, DeviceCodePopupData::Channel::device}}) {
        SCOPED_TRACE(c.field.dump());
        Json m = codeMap();
        m["field"] = c.field;
        const auto d = DeviceCodePopup::read(m, true, "sn-1");
        ASSERT_TRUE(d);
        EXPECT_EQ(d->channel, c.channel);
    }
    Json m = codeMap();
    // The expiry may also come as digits in a string.
    m["exp"] = "1700000200";
    const auto d = DeviceCodePopup::read(m, true, "sn-1");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->code, "012345");  // leading zero kept
    EXPECT_EQ(d->expSec, 1700000200);
    // 1700000200 - 1700000000 leaves 200 seconds, or 200000 ms. A distant expiry is capped at the
    // maximum, and one already past gives the default, not a negative time.
    EXPECT_EQ(DeviceCodePopup::durationMs(*d, 1700000000), 200000);
    EXPECT_EQ(DeviceCodePopup::durationMs(*d, 1699000000), DeviceCodePopup::kMaxDurationMs);
    EXPECT_EQ(DeviceCodePopup::durationMs(*d, 1700000300), DeviceCodePopup::kDefaultDurationMs);
    // An unreadable expiry is left empty, but the code itself is still read.
    m["exp"] = "later";
    EXPECT_FALSE(DeviceCodePopup::read(m, true, "sn-1")->expSec);
}

class DeviceCodePopupHostTest : public ::testing::Test {
protected:
    // Records banner messages alone; toasts are ignored, so a code sent as a toast would fail the
    // count.
    class Banners : public SnackbarHost {
    public:
        void toast(const QString&, int) override {}
        void banner(const QString& message, const QString&, BannerOptions) override { messages << message; }
        void dismissTag(const QString&) override {}
        QStringList messages;
    };

    void SetUp() override {
        Registry::instance().bind<Translator>(&translator);
        session.loggedIn = true;
        Registry::instance().bind<SessionGateway>(&session);
    }

    KeyEchoTranslator translator;
    FakeSession session;
    Banners banners;
    // In milliseconds, while the expiry in the message is in seconds: this is second 1700000000.
    test::ManualClock clock{1'700'000'000'000};
};

TEST_F(DeviceCodePopupHostTest, ShowsTheCodeInABannerAndNeverWithoutOne) {
    DeviceCodePopup::handleVerifyCode(codeMap(), clock);  // no window: not shown, not logged

    // Bound only now, so that the call above ran with no host at all.
    Registry::instance().bind<SnackbarHost>(&banners);
    Json other = codeMap();
    other["sn"] = "sn-2";
    DeviceCodePopup::handleVerifyCode(other, clock);
    EXPECT_TRUE(banners.messages.isEmpty());

    DeviceCodePopup::handleVerifyCode(codeMap(), clock);
    ASSERT_EQ(banners.messages.size(), 1);
    // The translator echoes each key with its parameters, which makes the values visible. The null
    // field gives the device channel, and 1700000100 - 1700000000 gives 100 seconds.
    EXPECT_EQ(banners.messages[0], QStringList({"devcode_popup_code(code=012345,reqcode=54321)",
                                                "devcode_popup_channel(channel=channel_device)", "withdraw",
                                                "devcode_popup_expires(seconds=100)", "verify_code_pushed_warn"})
                                       .join('\n'));

    // The same message that was shown before is now dropped, so the count stays at one.
    session.loggedIn = false;
    DeviceCodePopup::handleVerifyCode(codeMap(), clock);
    EXPECT_EQ(banners.messages.size(), 1);
}

}  // namespace device_code_popup_test

}  // namespace zk::test
