// The feature switches of the test server ("/api/v1/admin/feature/list",
// "/rule/set" and "/rule/clear"): a table with a revision, the released builds
// per platform, each feature's rules (off, or on from a minimum build) and the
// unit domains. A write made against another revision is refused with
// "feature.stale"; a minimum build at or below the platform's highest released
// build with "feature.min_build_low"; a clear that would open the feature to a
// released build without it with "feature.clear_denied". System
// administrators only; writes answer behind an AuthPeer plan when one is
// given. The rules drive AppPeer's "/app/features" answer for the asked
// platform and build, so a rule reaches the app at its next refresh.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace zk::peer {

class AdminPeer;
class AppPeer;
class AuthPeer;

class FeaturesPeer {
public:
    struct Rule {
        bool enabled = false;
        qint64 minBuild = 0;
    };
    struct Feature {
        QString fkey, name, remarks;
        qint64 seq = 0;
        QMap<QString, Rule> rules;  // by platform
    };

    FeaturesPeer(AdminPeer* staff, AuthPeer* auth);

    // A dozen features over the app's own keys, some with rules, and the released builds of each platform.
    void seed();
    Feature* feature(const QString& fkey);
    // Whether the feature is on for a client of platform and build; none for a key the table lacks.
    std::optional<bool> onFor(const QString& fkey, const QString& platform, qint64 build) const;

    qint64 rev = 1;
    QMap<QString, QList<qint64>> released;  // by platform
    QList<Feature> features;
    QMap<QString, QString> domains;  // unit to "on", "closed" or "none"
    QHash<QString, QList<Json>> bodies;

    // A second administrator's write against the current revision: act "on" (from build), "off" or "clear",
    // under the same rules as the app's. The failure key, "" when it went through.
    QString otherAdminWrites(const QString& act, const QString& fkey, const QString& platform, qint64 build = 0);

    SealedReply answer(const QString& path, const Json& body, const PeerSession& session);
    // The app's feature answer follows the rules when app is given.
    void install(TestPeer& api, AppPeer* app = nullptr);

private:
    Json table() const;
    SealedReply set(const Json& body);
    SealedReply clear(const Json& body);

    AdminPeer* m_staff;
    AuthPeer* m_auth;
};

// "/dev/features": the second administrator's rules on the current revision, so a sheet the app has open
// meets "feature.stale" (fkey, platform, act = on | off | clear, build for on).
void installFeatureDevPage(TestPeer& peer, FeaturesPeer& features);

}  // namespace zk::peer
