// The peer's feature switches: the system administrators' right, and the
// second administrator of "/dev/features", whose rule moves the revision on so
// that a write made against the old one meets "feature.stale".
#include "peer/admin_peer.h"
#include "peer/sys_feature_peer.h"
#include "peer/test_peer.h"
#include "support/test_util.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace zk::peer {
namespace sys_feature_peer_test {

// The fixture reaches the peer in two ways. post() calls a path's handler directly, as the app;
// dev() loads the second administrator's page over HTTP, which is why SetUp has to listen. Both
// act on the one features object, so the tests can look at its rules and revision afterwards.
class FeaturesPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        admin.setStaff(QString::fromLatin1(kAdmin), {}, {AdminPeer::kStaffRole, AdminPeer::kSysadminRole});
        admin.setStaff(QString::fromLatin1(kClerk), {}, {AdminPeer::kStaffRole});
        // The switches are seeded and installed before the peer listens, so no request can come in
        // ahead of them. Port 0 leaves the choice of port to the system; dev() builds its address
        // from baseUrl().
        features.seed();
        features.install(peer);
        installFeatureDevPage(peer, features);
        ASSERT_TRUE(peer.listen(0));
    }
    Json post(const QString& path, const Json& body, const char* sn) {
        SealedCall call;
        call.body = body;
        call.session.sn = QString::fromLatin1(sn);
        const SealedCallHandler handler = peer.sealedHandlerOf(QStringLiteral("/api/v1") + path);
        EXPECT_TRUE(handler) << path.toStdString();
        // An absent handler has been reported above; the empty object lets the test go on without
        // calling it.
        return handler ? handler(call).map : Json::object();
    }
    QString dev(const QList<std::pair<QString, QString>>& items) {
        QUrl url = peer.baseUrl().resolved(QUrl(QStringLiteral("/dev/features")));
        QUrlQuery q;
        for (const auto& [k, v] : items) q.addQueryItem(k, v);
        url.setQuery(q);
        // The reply is the caller's to delete. It finishes through the event loop, so the wait has
        // to keep events running, here for up to 15 seconds.
        std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(url)));
        EXPECT_TRUE(test::spinUntil([&] { return reply->isFinished(); }, 15000));
        return QString::fromUtf8(reply->readAll());
    }
    static std::string key(const Json& reply) { return reply.value("key", std::string()); }

    static constexpr const char* kAdmin = "10001";
    static constexpr const char* kClerk = "10002";
    TestPeer peer;
    AdminPeer admin;
    // Holds admin's address, so admin stays declared before it.
    FeaturesPeer features{&admin, nullptr};
    QNetworkAccessManager nam;
};

TEST_F(FeaturesPeerTest, OnlyASystemAdministratorReadsOrWritesTheSwitches) {
    // The same body goes to both paths. The write is complete, so that the clerk's missing right
    // is what refuses it, and no linux rule may appear afterwards.
    const Json write{{"fkey", "tip"}, {"platform", "linux"}, {"enable", 0}, {"min_build", 0}, {"rev", "1"}};
    for (const char* path : {"/admin/feature/list", "/admin/feature/rule/set"})
        EXPECT_EQ(key(post(QString::fromLatin1(path), write, kClerk)), "system.permission_denied") << path;
    EXPECT_FALSE(features.feature(QStringLiteral("tip"))->rules.contains(QStringLiteral("linux")));
    EXPECT_EQ(post(QStringLiteral("/admin/feature/list"), Json::object(), kAdmin).value("state", 0), 1);
}

TEST_F(FeaturesPeerTest, TheSecondAdministratorsRuleMovesTheRevisionAndStalesTheAppsWrite) {
    // Read before the colleague's change, so this revision is the old one by the time the app
    // writes.
    const std::string seen = post(QStringLiteral("/admin/feature/list"), Json::object(), kAdmin)["value"].value("rev", "");
    const QString saved = dev({{"fkey", "tip"}, {"platform", "linux"}, {"act", "on"}, {"build", "218"}});
    EXPECT_TRUE(saved.contains(QStringLiteral("saved by another administrator"))) << saved.toStdString();
    const FeaturesPeer::Rule rule = features.feature(QStringLiteral("tip"))->rules.value(QStringLiteral("linux"));
    EXPECT_TRUE(rule.enabled);
    EXPECT_EQ(rule.minBuild, 218);
    // Build 217 is one below the rule's 218, so the enabled switch is still off for it.
    EXPECT_EQ(features.onFor(QStringLiteral("tip"), QStringLiteral("linux"), 217), false);
    // The app still holds the revision it read.
    const Json stale = post(QStringLiteral("/admin/feature/rule/set"),
                            Json{{"fkey", "tip"}, {"platform", "ios"}, {"enable", 0}, {"min_build", 0}, {"rev", seen}}, kAdmin);
    EXPECT_EQ(key(stale), "feature.stale");
    EXPECT_FALSE(features.feature(QStringLiteral("tip"))->rules.contains(QStringLiteral("ios")));

    // What the app is refused, the colleague is refused too, and the revision stays.
    struct Case {
        const char* fkey;
        const char* platform;
        const char* act;
        const char* build;
        const char* says;
    };
    // The rule in force is linux from build 218. Asking for 217 is refused as too low, 12x is not
    // a whole number, and drop is not among the acts the page takes.
    const Case cases[] = {
        {"tip", "linux", "on", "217", "feature.min_build_low"},
        {"wallet_login", "ios", "clear", "", "feature.clear_denied"},
        {"nothing", "linux", "off", "", "param.invalid"},
        {"tip", "linux", "on", "12x", "param.invalid"},
        {"tip", "linux", "drop", "", "param.invalid"},
    };
    // Taken after the accepted rule, so each refusal is held against the same number.
    const qint64 rev = features.rev;
    for (const Case& c : cases) {
        const QString page = dev({{"fkey", QString::fromLatin1(c.fkey)}, {"platform", QString::fromLatin1(c.platform)},
                                  {"act", QString::fromLatin1(c.act)}, {"build", QString::fromLatin1(c.build)}});
        EXPECT_TRUE(page.contains(QString::fromLatin1(c.says))) << c.fkey << " " << c.act << page.toStdString();
        EXPECT_EQ(features.rev, rev) << c.fkey << " " << c.act;
    }
    EXPECT_EQ(features.feature(QStringLiteral("tip"))->rules.value(QStringLiteral("linux")).minBuild, 218);
    // Web has no released build, so its rule clears.
    EXPECT_TRUE(dev({{"fkey", "wallet"}, {"platform", "web"}, {"act", "clear"}}).contains(QStringLiteral("revision now")));
    // The page's wording alone would not prove it; the rule must be gone from the map.
    EXPECT_FALSE(features.feature(QStringLiteral("wallet"))->rules.contains(QStringLiteral("web")));
}

}  // namespace sys_feature_peer_test
}  // namespace zk::peer
