// A staff platform coupon client over scripted replies: reads answer from a
// queue per path (held while a gate is closed), writes from their own queue,
// and every call is logged with its body.
#pragma once

#include "core/keep_captures.h"
#include "core/net/not_known.h"
#include "core/result.h"
#include "repositories/shop/promo/shop_pcoupon_admin_api.h"
#include "support/kit_fakes.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <memory>

namespace zk::test {

// The client built here answers through two callbacks that share one PcouponScript by shared_ptr,
// so a test can change queues, gate or writeFail after building it and later calls see the change.
// Both callbacks log path and body before choosing a reply, so refused calls and calls still held
// at the gate are in the log too.
inline Result pcOk(Json value) {
    return Result::fromMap(Json{{"state", 1}, {"value", std::move(value)}});
}
inline Result pcFail(const char* key, const char* message = "") {
    return Result::fromMap(Json{{"state", -1}, {"key", key}, {"message", message}});
}

inline Json pcCoupon(const char* id, qint64 state, qint64 kind = 1, qint64 ver = 1) {
    return Json{{"pcouponid", id},
                {"kind", kind},
                {"name", std::string("Coupon ") + id},
                {"rule", {{"off", {{"asset", "PTS"}, {"amount", "10"}}}}},
                {"per_user", 1},
                {"start_ms", 1000},
                {"end_ms", 4'000'000'000'000},
                {"state", state},
                {"ver", ver}};
}

struct PcouponScript {
    QMap<QString, QList<Result>> reads;  // by path; the last one repeats
    QList<std::optional<Json>> writes;   // none: failed with writeFail
    QString writeFail;
    QList<QPair<QString, Json>> log;
    std::shared_ptr<ReplyGate> gate = std::make_shared<ReplyGate>();
};

inline ShopPCouponAdminApi pcouponApi(std::shared_ptr<PcouponScript> s) {
    auto post = keepCaptures([s](QString path, Json body, bool) -> QCoro::Task<Result> {
        s->log << qMakePair(path, body);
        // Gate and reply are both taken before the wait, so swapping either while this call is
        // held affects later calls only, and the queue reference is not used after the suspension.
        std::shared_ptr<ReplyGate> gate = s->gate;
        QList<Result>& queue = s->reads[path];
        // With A and B queued, three calls get A, B and B. A path without replies fails with
        // test.no_reply.
        const Result r =
            queue.isEmpty() ? pcFail("test.no_reply") : (queue.size() > 1 ? queue.takeFirst() : queue.first());
        co_await gate->pass();
        co_return r;
    });
    auto stepUp = [s](QString path, Json body) -> QCoro::Task<WriteOutcome<Json>> {
        s->log << qMakePair(path, body);
        // Unlike reads, a write entry answers one call and is gone; an empty queue acts like a
        // none entry.
        const std::optional<Json> r = s->writes.isEmpty() ? std::optional<Json>() : s->writes.takeFirst();
        if (r) co_return WriteOutcome<Json>::done(*r);
        const Result failed = pcFail(s->writeFail.toUtf8().constData());
        // A writeFail equal to kNotKnownKey gives an unknown outcome, other texts a refusal.
        if (failed.key() == kNotKnownKey) co_return WriteOutcome<Json>::unknown(failed);
        co_return WriteOutcome<Json>::refused(failed);
    };
    return ShopPCouponAdminApi(std::move(post), std::move(stepUp));
}

inline QStringList pcPaths(const PcouponScript& s) {
    QStringList out;
    for (const auto& [path, body] : s.log) out << path;
    return out;
}

}  // namespace zk::test
