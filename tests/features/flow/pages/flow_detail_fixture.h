// The instance controller against the test peer's FlowPeer through the real
// transport: every flow path is answered by FlowPeer for one staff account,
// the next reply of a path can be held back, and the step-up dialog is a
// stand-in that answers the authenticator code the peer asks for.
#pragma once

#include "features/flow/pages/flow_detail_controller.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "repositories/flow/common/flow_repository.h"
#include "repositories/repo_test_support.h"
#include "services/flow/engine/flow_zones.h"
#include "services/account/step_up/step_up_verifier.h"

#include <QDateTime>

namespace zk::test {

// Answers each plan with the code it is given; a refusal ends the dialog
// through the request's failure callback, as the dialog does for such keys.
class CodeStepUp : public StepUpVerifier {
public:
    explicit CodeStepUp(SysadminRepository* repository) : m_repository(repository) {}
    bool dialogOpen() const override { return false; }
    QCoro::Task<> showValidate(StepUpRequest request, Completion onSuccess) override {
        requests << request;
        if (!answer) co_return;  // the user leaves
        Json body = request.data;
        body["stepname"] = "totpcode";
        body["stepvalue"] = toStd(*answer);
        auto post = m_repository->post(request.path, body, true);
        const Result r = co_await post;
        if (r.isSuccess()) {
            auto done = onSuccess(r.value().value_or(Json::object()));
            co_await done;
        } else if (request.onBusinessError) {
            request.onBusinessError(r);
        }
    }
    std::optional<QString> answer = QString::fromLatin1(peer::AuthPeer::kDemoCode);
    QList<StepUpRequest> requests;

private:
    SysadminRepository* m_repository;
};

class FlowDetailFixture : public RepositoryFixture {
protected:
    static inline const QString kStaff = QStringLiteral("100000000000000010");
    // A colleague files what kStaff reviews.
    static inline const QString kFiler = QStringLiteral("100000000000000012");

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RepositoryFixture::SetUp());
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        admin.setStaff(kStaff, {});
        flow.seedCatalogue();
        repo = std::make_unique<FlowRepository>(provider.get());
        sysadmin = std::make_unique<SysadminRepository>(provider.get());
        stepUp = std::make_unique<CodeStepUp>(sysadmin.get());
        const QStringList paths = {"/admin/flow/zones", "/admin/flow/detail", "/admin/flow/act",
                                   "/admin/flow/act/stepup", "/admin/flow/retry", "/admin/flow/terminate/stepup"};
        for (const QString& path : paths) {
            peer.on(QStringLiteral("/api/v1") + path, [this, path](const peer::PeerRequest& r) {
                peer::PeerSession session;
                session.sn = kStaff;
                const Json body = r.body.isEmpty() ? Json::object() : bodyOf(r);
                const peer::SealedReply reply = flow.answer(path, body, session);
                peer::PeerReply out = sealedJsonReply(reply.map);
                out.headerDelayMs = holdNext.take(path);
                return out;
            });
        }
    }
    void TearDown() override {
        stepUp.reset();
        sysadmin.reset();
        repo.reset();
        RepositoryFixture::TearDown();
    }

    FlowDetailDeps deps() {
        FlowDetailDeps d;
        d.repository = repo.get();
        d.registries = &registries;
        d.zoneNames = &zoneNames;
        d.stepUp = [admin = sysadmin.get(), verifier = stepUp.get()](QString path, Json body, QStringList keys) {
            return stepUpWrite(admin, verifier, std::move(path), std::move(body), std::move(keys));
        };
        d.confirm = [this](ConfirmDialogArgs args) -> QCoro::Task<bool> {
            questions << args;
            co_return confirmAnswer;
        };
        return d;
    }
    std::unique_ptr<FlowDetailController> make(const QString& id, FlowDetailDeps d) {
        auto c = std::make_unique<FlowDetailController>(std::move(d), id);
        c->onInit();
        EXPECT_TRUE(spinUntil([&] { return c->state().get() != LoadState::loading; }));
        return c;
    }
    std::unique_ptr<FlowDetailController> make(const QString& id) { return make(id, deps()); }
    QList<Json> sent(const char* path) const { return flow.bodies.value(QString::fromLatin1(path)); }

    qint64 now = QDateTime::currentMSecsSinceEpoch();
    peer::AdminPeer admin;
    peer::AuthPeer auth{[this] { return now; }};
    peer::FlowPeer flow{&admin, &auth, [this] { return now; }};
    FlowRegistries registries;
    FlowZoneNames zoneNames;
    std::unique_ptr<FlowRepository> repo;
    std::unique_ptr<SysadminRepository> sysadmin;
    std::unique_ptr<CodeStepUp> stepUp;
    // Milliseconds the next reply of a path is held back.
    QHash<QString, int> holdNext;
    QList<ConfirmDialogArgs> questions;
    bool confirmAnswer = true;
};

}  // namespace zk::test
