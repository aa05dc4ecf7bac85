/*
 * Tests the configuration peer by calling its answer() directly, with no network between. A read
 * hands out the value with its secrets replaced by markers, together with the version a later save
 * must name. save() sends that version back with the edited text, and write() repeats the post
 * with the code when a plan asks for one. The tests then look at the stored item, the history or
 * the count of writes, because a read would show markers in place of the secrets.
 */
#include "core/json_doc/json_doc.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/sys_config_peer.h"

#include <gtest/gtest.h>

namespace zk::test {
namespace {

const QString kAdminSn = QStringLiteral("100000000000000010");
const QString kPlainStaffSn = QStringLiteral("100000000000000011");

class SysConfigPeerTest : public ::testing::Test {
protected:
    // The clocks of auth and config read this member at each call, so a change to it would reach
    // both at once.
    qint64 now = 1767261600000;
    peer::AdminPeer staff;
    peer::AuthPeer auth{[this] { return now; }};
    // Takes the addresses of staff and auth, so it stays declared after them.
    peer::SysConfigPeer config{&staff, &auth, [this] { return now; }};

    void SetUp() override {
        staff.setStaff(kAdminSn, {}, {peer::AdminPeer::kStaffRole, peer::SysConfigPeer::kSysRole});
        staff.setStaff(kPlainStaffSn, {});
        config.seed();
    }
    // Without sn the caller is the administrator; an empty sn makes a guest. Nothing else of the
    // session is filled in.
    Json call(const char* path, const Json& body, const QString& sn = kAdminSn) {
        peer::PeerSession s;
        s.sn = sn;
        return config.answer(QString::fromLatin1(path), body, s).map;
    }
    // at() throws on a reply without a value, so a refused read ends the test here.
    Json get(const char* name) { return call("/admin/sys/config/get", Json{{"name", name}}).at("value"); }
    // A write through the plan: the first post asks for the code, the second answers it.
    Json write(const char* path, Json body) {
        // A reply other than the request for a code, be it a refusal or a success, goes back as it
        // is. body is the function's own copy, so the added step fields do not reach the caller.
        const Json first = call(path, body);
        if (first.value("key", "") != "verify.required") return first;
        body["stepname"] = "totpcode";
        body["stepvalue"] = peer::AuthPeer::kDemoCode;
        return call(path, body);
    }
    // The version is that of the read passed in, which is how a test saves against an old one.
    Json save(const char* name, const Json& detail, const QString& value) {
        return write("/admin/sys/config/save",
                     Json{{"name", name}, {"version", detail.at("version")}, {"value", value.toStdString()}});
    }
    static QString valueOf(const Json& detail) { return QString::fromStdString(detail.at("value").get<std::string>()); }
};

TEST_F(SysConfigPeerTest, SecretsLeaveAsFreshMarkersAndComeBackKeptReplacedOrCleared) {
    const Json first = get("GatewayConfig");
    EXPECT_EQ(first.at("secrets").size(), 3u);
    const auto doc = parseJsonDocument(valueOf(first));
    EXPECT_TRUE(doc->at("/tls/key")->kept());
    EXPECT_EQ(valueOf(first).indexOf("tls-key-1"), -1);
    // Markers are issued afresh on every read.
    EXPECT_NE(parseJsonDocument(valueOf(get("GatewayConfig")))->at("/tls/key")->text, doc->at("/tls/key")->text);

    // The port is a plain leaf, one token is replaced and one is cleared. /tls/key keeps its
    // marker, which must turn back into the stored secret.
    doc->at("/port")->text = "8443";
    doc->at("/upstreams/0/token")->text = "up-a-2";
    doc->at("/upstreams/1/token")->text = "";
    const Json saved = save("GatewayConfig", first, doc->render());
    ASSERT_EQ(saved.value("state", 0), 1) << saved.dump();
    EXPECT_NE(saved.at("value").at("version"), first.at("version"));
    const QString stored = config.item("GatewayConfig")->value;
    const auto back = parseJsonDocument(stored);
    EXPECT_EQ(back->at("/tls/key")->text, "tls-key-1");
    EXPECT_EQ(back->at("/upstreams/0/token")->text, "up-a-2");
    EXPECT_EQ(back->at("/upstreams/1/token")->text, "");
    EXPECT_EQ(back->at("/port")->text, "8443");
    // The history records the touched leaves, secrets by path only.
    const Json history = call("/admin/sys/config/history", Json{{"name", "GatewayConfig"}}).at("value");
    // The seeded entry and this save, newest first. /tls/key is absent from the paths, as a marker
    // sent back is no change.
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].at("paths"), (Json{"/port", "/upstreams/0/token", "/upstreams/1/token"}));
    EXPECT_EQ(history[0].at("operator").get<qint64>(), kAdminSn.toLongLong());
}

TEST_F(SysConfigPeerTest, WritesAreRefusedForStaleVersionsMovedMarkersAndReadOnlyOrSuspectItems) {
    const Json first = get("GatewayConfig");
    auto doc = parseJsonDocument(valueOf(first));
    const QString marker = doc->at("/tls/key")->text;
    struct Case {
        const char* name;
        std::function<QString()> value;
        const char* key;
    };
    // The lambdas run inside the loop and work on a clone, so doc keeps the untouched value that
    // the stale save below sends.
    const QList<Case> cases = {
        {"GatewayConfig", [&] {
             auto d = doc->clone();
             d->at("/tls/cert")->text = marker;  // moved
             return d->render();
         }, "sysadmin.config_marker"},
        {"GatewayConfig", [&] {
             auto d = doc->clone();
             d->at("/tls/key")->text = QStringLiteral("\u00abkeep:999999\u00bb");  // never issued
             return d->render();
         }, "sysadmin.config_marker"},
        {"GatewayConfig", [] { return QStringLiteral("{\"a\":1,\"a\":2}"); }, "sysadmin.config_bad_value"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(save(c.name, first, c.value()).value("key", ""), c.key) << c.key;
    }
    EXPECT_EQ(config.item("GatewayConfig")->version, 1);
    // The version is freshly read, so staleness is not what refuses these saves.
    for (const char* name : {"TokenKeyRing", "KMSServerConfig"}) {
        EXPECT_EQ(save(name, get(name), "{}").value("key", ""), "sysadmin.config_readonly") << name;
    }
    EXPECT_EQ(save(peer::SysConfigPeer::kSuspectItem, get(peer::SysConfigPeer::kSuspectItem), "{}").value("key", ""),
              "sysadmin.config_suspect");
    // A colleague's save makes the version read before it stale.
    ASSERT_TRUE(config.otherAdminSaves("GatewayConfig"));
    EXPECT_EQ(save("GatewayConfig", first, doc->render()).value("key", ""), "sysadmin.config_stale");
    EXPECT_EQ(save("GatewayConfig", get("GatewayConfig"), "{}").value("state", 0), 1);
    // The colleague's save and the last one; the refused saves do not count.
    EXPECT_EQ(config.writes, 2);
}

TEST_F(SysConfigPeerTest, SecretItemsAndRollbackAndWhoMayCall) {
    const Json secret = get("SessionSigningKey");
    EXPECT_TRUE(isKeepMarker(valueOf(secret)));
    // Here the whole value is one secret, so the marker itself is saved and the stored text stays.
    EXPECT_EQ(save("SessionSigningKey", secret, valueOf(secret)).value("state", 0), 1);
    EXPECT_EQ(config.item("SessionSigningKey")->value, "signing-secret-1");
    EXPECT_EQ(save("SessionSigningKey", get("SessionSigningKey"), "new-secret").value("state", 0), 1);
    EXPECT_EQ(config.item("SessionSigningKey")->value, "new-secret");
    EXPECT_EQ(valueOf(get("WebhookSecret")), "");

    // Rolling back to the seeded entry restores its value as a new entry.
    const Json entries = call("/admin/sys/config/history", Json{{"name", "SessionSigningKey"}}).at("value");
    const Json seeded = entries.back();
    const Json rolled = write("/admin/sys/config/rollback", Json{{"name", "SessionSigningKey"},
                                                                {"version", get("SessionSigningKey").at("version")},
                                                                {"id", seeded.at("id")}});
    ASSERT_EQ(rolled.value("state", 0), 1) << rolled.dump();
    EXPECT_EQ(config.item("SessionSigningKey")->value, "signing-secret-1");
    EXPECT_EQ(call("/admin/sys/config/history", Json{{"name", "SessionSigningKey"}}).at("value")[0].at("action"), 2);

    // Staff without the right and a caller with no sn are told apart by their keys.
    EXPECT_EQ(call("/admin/sys/config/list", Json::object(), kPlainStaffSn).value("key", ""), "system.permission_denied");
    EXPECT_EQ(call("/admin/sys/config/list", Json::object(), QString()).value("key", ""), "auth.no_auth");
    EXPECT_GE(call("/admin/sys/config/list", Json::object()).at("value").size(), 18u);
}

}  // namespace
}  // namespace zk::test
