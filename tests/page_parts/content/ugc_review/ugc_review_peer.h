// The user-content peer in process for the review tests: accounts, a store's
// delivered order, and a client per account.
#pragma once

#include "peer/ugc_peer.h"
#include "repositories/content/ugc/ugc_repository.h"

#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

namespace zk::test {

// Clients made by as() share this one peer, its clock and its logs, and differ only in the account
// they call as. The peer's callbacks and those clients keep a pointer to this object, so it must
// not be copied or moved and has to outlive them. A call is logged first, then may throw, and only
// then reaches the peer's handler.
struct UgcReviewPeer {
    static inline const QString kAnn = QStringLiteral("5001");
    static inline const QString kBob = QStringLiteral("5002");
    static inline const QString kOwner = QStringLiteral("5009");
    static inline const QString kStore = QStringLiteral("1001");
    static inline const QString kOrder = QStringLiteral("o:1001:9001");

    peer::TestPeer api;
    peer::UgcPeer ugc;
    // Read through a callback at the moment the peer needs the time, so a test can move the clock
    // between calls.
    qint64 nowMs = 1'700'000'000'000;
    // A call that throws is in here too, because it is logged before the throw.
    QList<Json> bodies;  // every body asked, in order
    QStringList paths;
    // Set: the next call throws this instead of answering (not a server failure).
    QString throwNext;

    UgcReviewPeer() {
        ugc.install(api);
        ugc.nowMs = [this] { return nowMs; };
        ugc.accounts = [] {
            return QList<peer::UgcPeer::Account>{{kAnn, "Ann", ""}, {kBob, "Bob", ""}, {kOwner, "Olga", ""}};
        };
        ugc.ownerOf = [](int, const QString&) { return kOwner; };
        ugc.deliveredLines = [](const QString& sn,
                                const QString& ref) -> std::optional<QList<peer::UgcPeer::OrderLine>> {
            // The one delivered order is Ann's, with two products of the store. Another account or
            // another reference gets nullopt.
            if (sn != kAnn || ref != kOrder) return std::nullopt;
            return QList<peer::UgcPeer::OrderLine>{{kStore, "p1", "11"}, {kStore, "p2", "12"}};
        };
    }

    UgcRepository as(const QString& sn) {
        return UgcRepository([this, sn](QString path, Json body, bool) -> QCoro::Task<Result> {
            paths << path;
            bodies << body;
            if (!throwNext.isEmpty()) {
                // The text is copied and the member cleared before throwing, so exactly one call
                // fails and the next is answered.
                const std::string what = throwNext.toStdString();
                throwNext.clear();
                throw std::runtime_error(what);
            }
            peer::SealedCall call;
            call.body = std::move(body);
            // The account is set directly on each call, so tests need no sign-in step.
            call.session.sn = sn;
            call.request.path = QStringLiteral("/api/v1") + path;
            const peer::SealedCallHandler handler = api.sealedHandlerOf(call.request.path);
            // A path without a handler becomes an ordinary failed result with the key no.handler,
            // not a crash.
            co_return Result::fromMap(handler ? handler(call).map : Json{{"state", -1}, {"key", "no.handler"}});
        });
    }

    // n reviews on the store by Bob, the newest first by creation time, stars cycling 1..5.
    void seedStoreReviews(int n) {
        ugc.area(peer::UgcPeer::kStoreType, kStore);
        for (int i = 0; i < n; ++i) {
            peer::UgcPeer::Post p;
            p.postid = QStringLiteral("r%1").arg(i);
            p.type = peer::UgcPeer::kStoreType;
            p.target = kStore;
            p.form = 3;
            // Odd numbers are Bob's and even ones the owner's, so r0 is the owner's and r1 is
            // Bob's.
            p.authorSn = i % 2 ? kBob : kOwner;
            p.content = QStringLiteral("Review %1").arg(i);
            // For example r0 has 1 star, r4 has 5 and r5 has 1 again.
            p.stars = 1 + i % 5;
            // Each review is a minute older than the one before it, so newest first gives r0, r1,
            // r2.
            p.createMs = nowMs - i * 60'000;
            if (i % 3 == 0) p.tags << QStringLiteral("Fast delivery");
            ugc.posts.append(p);
        }
    }
    // Paths are logged before the /api/v1 prefix is added, so ask for /ugc/list, not for the full
    // path.
    int count(const QString& path) const { return int(paths.count(path)); }
};

}  // namespace zk::test
