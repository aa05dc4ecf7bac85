/*
 * Checks how device records are read from JSON, written back and shown. DeviceRecord and
 * DeviceSession demand the right type for a field and throw ModelTypeError otherwise, while
 * PendingApproval accepts numbers for texts but not texts for its counters. TrustedDevice converts
 * more freely and settles its last-seen text during parsing, which is why its fromJson also takes
 * a TimeBasis. Missing fields fall back to defaults throughout.
 */
#include "core/translator.h"
#include "models/common/json_read.h"
#include "models/account/device/device_record.h"
#include "models/account/device/pending_approval.h"
#include "models/account/device/trusted_device.h"

#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace zk::test {

TEST(DeviceRecord, ParsesTypedFieldsWithDefaults) {
    // The keys stand in the order toJson() writes them, because the dumps are compared as strings
    // further down; a new field has to take the same place in both.
    const Json full = Json::parse(R"({"deviceid":"d1","devicetype":3,"platform":"linux","osname":"Debian",
        "brand":"Dell","model":"XPS","ip":"10.0.0.1","isprimary":true,"updatetime":"2026-01-01 10:00:00"})");
    const DeviceRecord r = DeviceRecord::fromJson(full);
    EXPECT_EQ(r.deviceid, QStringLiteral("d1"));
    EXPECT_TRUE(r.isprimary);
    EXPECT_EQ(r.toJson().dump(), full.dump());
    EXPECT_EQ(r.toString(), QStringLiteral("DeviceRecord(deviceid: d1, devicetype: 3, platform: linux, osname: Debian, "
                                           "brand: Dell, model: XPS, ip: 10.0.0.1, isprimary: true, "
                                           "updatetime: 2026-01-01 10:00:00)"));

    // A fraction is cut, 2.7 to 2, and null counts as missing, so the result equals a default
    // record with just the type set.
    const DeviceRecord sparse = DeviceRecord::fromJson(Json::parse(R"({"devicetype":2.7,"brand":null})"));
    EXPECT_EQ(sparse.devicetype, 2);
    EXPECT_FALSE(sparse.isprimary);
    EXPECT_EQ(sparse.brand, QString());
    DeviceRecord expected;
    expected.devicetype = 2;
    EXPECT_EQ(sparse, expected);

    // Nothing is converted here: the text "3" is no number, 5 no text and 1 no boolean. A list in
    // place of the record fails as well.
    for (const Json& bad : {Json{{"devicetype", "3"}}, Json{{"deviceid", 5}}, Json{{"isprimary", 1}},
                            Json{{"updatetime", Json::object()}}, Json::array()}) {
        EXPECT_THROW(DeviceRecord::fromJson(bad), ModelTypeError) << bad.dump();
    }

    DeviceRecord other = r;
    other.ip = QStringLiteral("10.0.0.2");
    EXPECT_NE(other, r);
    // Two of the three values are equal, so the set keeps two. That needs qHash to agree with
    // operator==, or the re-read record would be stored again.
    EXPECT_EQ(QSet<DeviceRecord>({r, DeviceRecord::fromJson(full), other}).size(), 2);
}

TEST(DeviceSession, ParsesTypedFieldsWithDefaults) {
    const Json full = Json::parse(
        R"({"devicetype":1,"platform":"ios","osname":"iOS","brand":"Apple","model":"iPhone","ip":"::1","iscurrent":true})");
    const DeviceSession s = DeviceSession::fromJson(full);
    EXPECT_TRUE(s.iscurrent);
    EXPECT_EQ(s.toJson().dump(), full.dump());
    EXPECT_EQ(s.toString(), QStringLiteral("DeviceSession(devicetype: 1, platform: ios, osname: iOS, brand: Apple, "
                                           "model: iPhone, ip: ::1, iscurrent: true)"));
    EXPECT_EQ(DeviceSession::fromJson(Json::object()), DeviceSession{});
    EXPECT_THROW(DeviceSession::fromJson(Json{{"iscurrent", "true"}}), ModelTypeError);
    // Unequal values may share a hash in general; this pair just shows that the fields take part
    // in it.
    EXPECT_NE(qHash(s), qHash(DeviceSession{}));
}

TEST(PendingApproval, ParsingTickAndLabel) {
    // The id is 2^53 + 1, the first whole number a double cannot hold; a detour through one would
    // end in 992.
    const Json map = Json::parse(R"({"id":9007199254740993,"action":"login","device":"Mac","ip":"1.1.1.1",
        "location":null,"nonce":"abc","createat":1700000000,"expirein":2.5,
        "tx":{"text":"tx2|shoppay|MYR|1|shop|0123456789abcdef"}})");
    const PendingApproval p = PendingApproval::fromJson(map);
    EXPECT_EQ(p.id, QStringLiteral("9007199254740993"));  // exact, not rounded through a double
    EXPECT_EQ(p.location, QString());
    EXPECT_EQ(p.createat, QStringLiteral("1700000000"));
    EXPECT_EQ(p.expirein, 2);
    // No state was sent, so it defaults to 1. A sent 0 must stay 0, as checked below, so zero
    // cannot stand for missing.
    EXPECT_EQ(p.state, 1);
    ASSERT_TRUE(p.tx);
    EXPECT_EQ(p.tx->signedOp(), QStringLiteral("shoppay"));

    // A summary that is not an object is left out and the approval still parses, unlike a counter
    // of the wrong type.
    EXPECT_FALSE(PendingApproval::fromJson(Json{{"tx", "x"}}).tx);
    EXPECT_FALSE(PendingApproval::fromJson(Json{{"tx", Json::array()}}).tx);
    EXPECT_EQ(PendingApproval::fromJson(Json{{"state", 0}}).state, 0);
    EXPECT_THROW(PendingApproval::fromJson(Json{{"expirein", "30"}}), ModelTypeError);
    EXPECT_THROW(PendingApproval::fromJson(Json{{"state", "1"}}), ModelTypeError);

    // tick() returns a changed copy and leaves p alone. The count runs 2, 1, 0 and then stays at 0
    // instead of going negative.
    const PendingApproval once = p.tick();
    EXPECT_EQ(once.expirein, 1);
    EXPECT_EQ(once.id, p.id);
    EXPECT_EQ(once.tick().expirein, 0);
    EXPECT_EQ(once.tick().tick().expirein, 0);

    // Without a translation the label is the generic title's.
    EXPECT_EQ(p.actionLabel(), QStringLiteral("device_auth_title"));
}

TEST(TrustedDevice, LastSeenAndDisplay) {
    const TimeBasis utc{QDateTime::fromMSecsSinceEpoch(1'767'225'600'000, Qt::UTC), QTimeZone::utc()};
    struct Case {
        const char* name;
        Json map;
        QString lastseen;
        QString display;
    };
    // A last-seen of 0 ms counts as absent. Milliseconds may come as text: "1767225660000" is 60
    // seconds after the basis, so it shows 00:01. The display joins brand and model, leaving out
    // an empty one, then falls back to the platform and last to the device id.
    const std::vector<Case> cases = {
        {"zero ms falls back to text without seconds",
         Json::parse(R"({"deviceid":"d","brand":"Dell","model":"XPS","lastseen_ms":0,"lastseen":"2026-01-02 03:04:05"})"),
         "2026-01-02 03:04", "Dell XPS"},
        {"positive ms wins",
         Json::parse(R"({"model":"XPS","lastseen_ms":1767225600000,"lastseen":"2020-01-01 00:00:00"})"),
         "2026-01-01 00:00", "XPS"},
        {"ms as text", Json::parse(R"({"brand":"Dell","lastseen_ms":"1767225660000"})"), "2026-01-01 00:01", "Dell"},
        {"other text form is kept", Json::parse(R"({"platform":"linux","lastseen":"yesterday"})"), "yesterday", "linux"},
        {"all names empty shows the id", Json::parse(R"({"deviceid":"abc","brand":"","model":"","platform":""})"), "", "abc"},
        {"numbers become text", Json::parse(R"({"deviceid":42,"brand":7})"), "", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TrustedDevice d = TrustedDevice::fromJson(c.map, utc);
        EXPECT_EQ(d.lastseen, c.lastseen);
        EXPECT_EQ(d.display(), c.display);
    }
    // A real boolean true is needed to mark the current device; 1 and "true" read as false without
    // throwing.
    EXPECT_TRUE(TrustedDevice::fromJson(Json{{"current", true}}, utc).current);
    EXPECT_FALSE(TrustedDevice::fromJson(Json{{"current", 1}}, utc).current);
    EXPECT_FALSE(TrustedDevice::fromJson(Json{{"current", "true"}}, utc).current);
}

}  // namespace zk::test
