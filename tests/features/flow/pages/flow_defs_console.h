// The flow definitions' calls answered in process by the test peer's flow
// engine, with holds that keep a definition list or a step-up post waiting.
#pragma once

#include "features/flow/pages/flow_defs_controller.h"

#include "core/keep_captures.h"
#include "core/net/not_known.h"
#include "models/flow/common/flow_read.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"

#include <QDateTime>
#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace zk::test::flow_defs_console {


// A reply held until released.
struct Hold {
    // Null means nothing is held. Copies share the promise, so a test can keep a copy and release
    // the wait after the console has cleared its own.
    std::shared_ptr<QPromise<void>> promise;

    void arm() {
        promise = std::make_shared<QPromise<void>>();
        promise->start();
    }
    void release() {
        // Releasing a hold that was never armed, or releasing it twice, does nothing.
        if (promise && !promise->future().isFinished()) promise->finish();
    }
    QCoro::Task<> pass() {
        if (!promise) co_return;
        // The future is kept in the coroutine's own frame and the Hold is not touched after the
        // wait, so clearing or re-arming it meanwhile does no harm.
        QFuture<void> gate = promise->future();
        co_await gate;
    }
};

// Stands in for the server side of the definitions page. The flow engine holds pointers to staff
// and auth, so both are declared before it and destroyed after it. The functions from api() and
// deps() point back to this object, which must outlive every controller built on them.
struct Console {
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer staff;
    peer::FlowPeer flow{&staff, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    FlowZoneNames names;
    QString sn = QStringLiteral("100000000000000010");
    bool leaveStepUp = false;
    bool failZones = false;
    Hold defsHold;   // the next definition list waits
    Hold stepHold;   // the next step-up post waits
    QStringList posted;  // step-up paths in order

    Console() {
        staff.setStaff(sn, {}, {peer::AdminPeer::kStaffRole, peer::FlowPeer::kDefsRole});
        flow.seedCatalogue();
    }

    Result call(const QString& path, const Json& body) {
        // Each call gets a new session carrying only the account number, so whatever lasts between
        // calls is kept by the peers.
        peer::PeerSession session;
        session.sn = sn;
        return Result::fromMap(flow.answer(path, body, session).map);
    }

    FlowDefsApi api() {
        FlowDefsApi a;
        a.bizList = [this]() -> QCoro::Task<Reply<QList<FlowBiz>>> {
            Reply<QList<FlowBiz>> r = Reply<QList<FlowBiz>>::of(
                call(QStringLiteral("/admin/flow/biz/list"), Json::object()), [](const std::optional<Json>& v) {
                    std::optional<QList<FlowBiz>> out;
                    if (!v || !v->is_object()) return out;
                    // Filled before the loop, so a reply with no items is an empty list, while a
                    // reply that is not an object gives no list at all.
                    out.emplace();
                    for (const Json& m : flow_read::objects(v->value("items", Json()))) out->append(FlowBiz::fromMap(m));
                    return out;
                });
            co_return r;
        };
        a.defs = keepCaptures([this]() -> QCoro::Task<Reply<FlowDefList>> {
            // Read now, answered when released: the reply of that moment.
            const Result now = call(QStringLiteral("/admin/flow/def/list"), Json{{"biztype", ""}});
            Hold hold = defsHold;
            // Cleared before waiting, so the hold catches one request only. In the test of a load
            // begun before a save, the refresh reads version 2 and waits here, the save's own
            // reload passes straight through with version 3, and releasing the hold then delivers
            // the older list last.
            defsHold = {};
            co_await hold.pass();
            Reply<FlowDefList> r = Reply<FlowDefList>::of(now, [](const std::optional<Json>& v) {
                std::optional<FlowDefList> out;
                if (!v || !v->is_object()) return out;
                out.emplace();
                for (const Json& m : flow_read::objects(v->value("items", Json()))) out->defs.append(FlowDef::fromMap(m));
                for (const Json& l : v->value("langs", Json::array())) out->langs << toQString(l.get<std::string>());
                return out;
            });
            co_return r;
        });
        a.roles = [this]() -> QCoro::Task<Result> { co_return call(QStringLiteral("/admin/role/list"), Json::object()); };
        a.zones = [this](FlowFailed onFail) -> QCoro::Task<std::optional<QList<FlowZone>>> {
            std::optional<QList<FlowZone>> out;
            if (failZones) {
                if (onFail) onFail(Result::fromMap(Json{{"state", -1}, {"key", "flow.zones_down"}, {"message", "zones down"}}));
                co_return out;
            }
            const Result r = call(QStringLiteral("/admin/flow/zones"), Json::object());
            out = FlowZone::listFrom(r.value().value_or(Json()).value("items", Json()));
            // The same object that deps() hands out as zoneNames, so the page sees the names once
            // the zones have loaded. A zones failure returns earlier and leaves them as they were.
            names.replace(*out);
            co_return out;
        };
        // The step-up as the dialog runs it: the plan, then the code.
        a.stepUp = keepCaptures([this](QString path, Json body) -> QCoro::Task<WriteOutcome<Json>> {
            // Recorded before the hold, so a test can count a post that is still waiting. A
            // verification counts once here, although it may call the engine twice.
            posted << path;
            Hold hold = stepHold;
            stepHold = {};
            co_await hold.pass();
            Result first = call(path, body);
            if (first.isSuccess()) co_return WriteOutcome<Json>::done(first.value().value_or(Json::object()));
            if (leaveStepUp) co_return WriteOutcome<Json>::left();
            // A reply without a plan, such as a version conflict, skips the second call and is
            // reported below as it came.
            Result second = first;
            // An sn in an unsuccessful reply marks it as a verification plan. The same body is
            // then sent again with the code added, which is why one verified save leaves two
            // entries in saves().
            if (first.value() && first.value()->is_object() && first.value()->contains("sn")) {
                body["stepname"] = "totpcode";
                body["stepvalue"] = peer::AuthPeer::kDemoCode;
                second = call(path, body);
            }
            if (second.isSuccess()) co_return WriteOutcome<Json>::done(second.value().value_or(Json::object()));
            // Asked before refusing, because an unknown outcome is also not a success and would
            // otherwise be reported as a refusal.
            if (outcomeNotKnown(second)) co_return WriteOutcome<Json>::unknown(second);
            co_return WriteOutcome<Json>::refused(second);
        });
        return a;
    }

    FlowDefsDeps deps() {
        FlowDefsDeps d;
        d.api = [this] { return api(); };
        d.zoneNames = &names;
        return d;
    }

    QList<Json> saves() const { return flow.bodies.value(QStringLiteral("/admin/flow/def/save")); }
};

}  // namespace zk::test::flow_defs_console
