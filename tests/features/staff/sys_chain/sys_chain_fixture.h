// The chain catalogue's tests over the catalogue peer; the step-up answers
// the plan with the authenticator code, as the dialog would.
#pragma once

#include "core/ready_task.h"
#include "features/staff/sys_chain/sys_chain_model.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/sys_chain_peer.h"
#include "services/account/step_up/step_up_rules.h"
#include "support/test_util.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <utility>

namespace zk::test {

inline const QString kAdminSn = QStringLiteral("100000000000000010");
inline const QString kOperatorSn = QStringLiteral("100000000000000011");

class SysChainModelTest : public ::testing::Test {
protected:
    qint64 now = 1767261600000;
    peer::AdminPeer staff;
    peer::AuthPeer auth{[this] { return now; }};
    peer::ChainCatalogPeer chain{&staff, &auth, [this] { return now; }};
    QString caller = kAdminSn;
    QStringList errors;
    QStringList sentPaths;
    // Replaces the reply of the next write when set.
    std::optional<Json> forcedReply;
    // The next write is made, but its answer never comes back.
    bool loseAnswer = false;
    // While held, list reads wait.
    bool listHeld = false;
    RxNotifier listGate;

    void SetUp() override {
        staff.setStaff(kAdminSn, {}, {peer::AdminPeer::kStaffRole, peer::AdminPeer::kSysadminRole});
        staff.setStaff(kOperatorSn, {}, {peer::AdminPeer::kStaffRole});
        chain.seed();
    }
    Result call(const QString& path, const Json& body) {
        peer::PeerSession s;
        s.sn = caller;
        return Result::fromMap(chain.answer(path, body, s).map);
    }
    QCoro::Task<Result> listCall(bool deleted) {
        if (listHeld) co_await qCoro(&listGate, &RxNotifier::changed);
        co_return call(QStringLiteral("/admin/walletnode/list"), SysChainRepository::listBody(deleted));
    }
    // As the transport's: large catalogues are read on it.
    std::shared_ptr<QThreadPool> readers = std::make_shared<QThreadPool>();
    SysChainApiDeps deps() {
        SysChainApiDeps d;
        d.list = [this](bool deleted) { return listCall(deleted); };
        d.readers = readers;
        d.run = [this](QString path, Json body) {
            sentPaths << path;
            Result r = call(path, body);
            if (r.key() == QLatin1String("verify.required")) {
                body["stepname"] = "totpcode";
                body["stepvalue"] = peer::AuthPeer::kDemoCode;
                r = call(path, body);
            }
            if (std::exchange(loseAnswer, false)) return readyTask(WriteOutcome<Json>::unknown(notKnownOutcome()));
            if (forcedReply) return readyTask(WriteOutcome<Json>::done(*std::exchange(forcedReply, std::nullopt)));
            if (r.isFailure()) return readyTask(WriteOutcome<Json>::refused(r));
            return readyTask(WriteOutcome<Json>::done(r.value().value_or(Json::object())));
        };
        return d;
    }
    std::unique_ptr<SysChainModel> model() {
        return std::make_unique<SysChainModel>(SysChainApi(deps()), [this](QString t) { errors << t; });
    }
    // None (the test failed) when the catalogue did not load; callers ASSERT on it.
    std::unique_ptr<SysChainModel> loaded() {
        auto m = model();
        test::await(m->load());
        if (!m->state().snapshot) {
            ADD_FAILURE() << "the catalogue did not load: " << m->state().errorText.value_or(QString()).toStdString();
            return nullptr;
        }
        return m;
    }
    // The snapshot shown; an empty one (the test failed) when there is none.
    static const SysChainSnapshot& shown(const SysChainModel& m) {
        static const SysChainSnapshot none;
        if (!m.state().snapshot) {
            ADD_FAILURE() << "no catalogue shown";
            return none;
        }
        return *m.state().snapshot;
    }
    bool send(SysChainModel& m, std::function<SysChainRepository::Write(QString)> make, bool fromTrash = false) {
        return test::await(m.send(std::move(make), fromTrash));
    }
};

}  // namespace zk::test
