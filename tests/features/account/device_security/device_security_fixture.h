// The device page's controllers over the real transport and device repository,
// pointed at the test peer, with stand-ins for the signing keys, the dialogs,
// the step-up dialog, the shell's bar and the clock.
#pragma once

#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/kv_box.h"
#include "features/account/device_security/device_approvals_controller.h"
#include "features/account/device_security/device_info_controller.h"
#include "features/account/device_security/device_records_controller.h"
#include "features/account/device_security/device_sessions_controller.h"
#include "features/account/device_security/device_trust_controller.h"
#include "layout/page_chrome.h"
#include "repositories/account/device/device_repository.h"
#include "services/account/device_trust/passkey_service.h"
#include "services/account/device_trust/trust_device_service.h"
#include "services/account/device_trust/device_trust_fakes.h"
#include "themes/themes.h"
#include "support/manual_time.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace zk::test {

// Answers every confirmation at once with the preset answer and keeps its arguments, so a test can
// check both that a question was asked and what a yes or a no leads to.
class FakeDialogs : public Dialogs {
public:
    QCoro::Task<bool> confirmDialog(ConfirmDialogArgs args) override {
        asked << args;
        co_return answer;
    }
    void closeGetDialog(const QVariant&) override {}

    QList<ConfirmDialogArgs> asked;
    bool answer = true;
};

// Stands in for the step-up dialog without opening one. With accept set, the completion runs with
// acceptWith as its result; without it the call just ends, and the guarded step never starts.
class FakeStepUp : public StepUpVerifier {
public:
    bool dialogOpen() const override { return open; }
    QCoro::Task<> showValidate(StepUpRequest request, Completion onSuccess) override {
        requests << request;
        // Awaited, so showValidate ends only after the completion has finished.
        if (accept) co_await onSuccess(acceptWith);
    }

    bool open = false;
    bool accept = true;
    Json acceptWith = Json::object();
    QList<StepUpRequest> requests;
};

class DeviceSecurityFixture : public TransportFixture {
protected:
    void SetUp() override {
        // A fatal assertion only leaves the function it is in. The wrapper makes this SetUp stop
        // as well, before it uses a provider that may not be there.
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        // Replies come from the peer in this process; on a loaded machine they
        // still may take longer than the short timeouts of the transport tests.
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        ASSERT_TRUE(m_dir.isValid());
        Registry::instance().bind<SessionGateway>(&named);
        named.loggedIn = true;
        // The directory is set before the box is opened, so the box works in the temporary
        // directory, which goes away with the fixture.
        KvBox::setDirectory(m_dir.path());
        KvBox::open();
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        // The registry takes ownership two lines down. The raw pointer is kept for setting answers
        // and reading questions, and is good until TearDown clears the registry.
        dialogs = new FakeDialogs;
        Registry::instance().put<Dialogs>(std::unique_ptr<Dialogs>(dialogs));
        // A path the test has set no reply for is refused with state -1.
        peer.setFallback([](const peer::PeerRequest&) {
            return sealedJsonReply(Json{{"state", -1}, {"code", 1000}, {"message", "nope"}});
        });
        // The repository comes first because both services are given its raw pointer; TearDown
        // lets it go last for the same reason.
        repo = std::make_unique<DeviceRepository>(provider.get());
        trust = std::make_unique<TrustDeviceService>(&keys, repo.get(), &named);
        passkeys = std::make_unique<PasskeyService>(repo.get());
    }

    void TearDown() override {
        // A test may have dropped the controller itself, and idle() reads through it, so settling
        // is skipped then.
        if (controller) settleAll();
        controller.reset();
        NativeChannel::unregisterNativeSide(QString::fromLatin1(PasskeyChannel::kName));
        QCoreApplication::processEvents();
        Registry::instance().clear();
        passkeys.reset();
        trust.reset();
        repo.reset();
        TransportFixture::TearDown();
    }

    // A controller with the stand-ins; onInit runs when open is set.
    DeviceInfoController* make(bool open = true) {
        DeviceInfoDeps deps;
        deps.repo = repo.get();
        deps.trust = trust.get();
        deps.passkeys = passkeys.get();
        deps.stepUp = &stepUp;
        deps.dialogs = dialogs;
        deps.session = &named;
        deps.chrome = &chrome;
        deps.time = time.source();
        // Notes each prompt as initial text and length limit, so "Laptop" with a limit of 20 is
        // kept as "Laptop/20". Until a test sets promptAnswer, the prompt returns no text.
        deps.prompt = [this](PromptRequest r) -> QCoro::Task<std::optional<QString>> {
            prompts << r.initial + QStringLiteral("/") + QString::number(r.maxLength);
            co_return std::as_const(promptAnswer);
        };
        // The fixture owns the controller. A second call replaces it, and pointers from the first
        // call are then dead.
        controller = std::make_unique<DeviceInfoController>(deps);
        if (open) controller->onInit();
        return controller.get();
    }
    // This and the three accessors below read through the controller, so make() must have run.
    DeviceApprovalsController& approvals() const { return controller->approvals(); }
    DeviceSessionsController& sessions() const { return controller->sessions(); }
    DeviceTrustController& trusted() const { return controller->trust(); }
    DeviceRecordsController& records() const { return controller->records(); }

    // True once no load, claim or decision of the page is running.
    bool idle() const {
        // A decision in flight has no flag of its own: it shows as a resolvingId that is not
        // empty.
        const DeviceInfoController* c = controller.get();
        return !c->approvals().loading().get() && !c->sessions().loading().get() && !c->records().loading().get() &&
               !c->trust().trustedLoading().get() && !c->trust().passkeysLoading().get() &&
               !c->trust().claimBusy().get() && c->approvals().resolvingId().get().isEmpty();
    }
    // Lets every reply on its way land (before the transport goes).
    void settleAll() {
        // An expectation and not an assertion, so teardown goes on even when a reply never lands.
        EXPECT_TRUE(settle([this] { return idle(); })) << "a reply is still on its way";
        QCoreApplication::processEvents();
    }

    void answer(const QString& path, const Json& reply) {
        peer.on(QStringLiteral("/api/v1") + path, sealedJsonReply(reply));
    }
    int posts(const QString& path) const { return peer.countFor(QStringLiteral("/api/v1") + path); }
    Json lastBody(const QString& path) const {
        // Searched from the newest request back, so the last body sent to the path wins. No
        // request at all and an empty body both give a null Json.
        for (auto it = peer.requests().rbegin(); it != peer.requests().rend(); ++it) {
            if (it->path == QStringLiteral("/api/v1") + path) return it->body.isEmpty() ? Json() : requestBody(*it);
        }
        return Json();
    }
    void run(QCoro::Task<> task) { zk::test::await(std::move(task)); }
    // Waits until every request started so far has been answered and handled.
    [[nodiscard]] bool settle(const std::function<bool()>& until) { return zk::test::spinUntil(until, 20000); }

    static Json ok(const Json& value) { return Json{{"state", 1}, {"value", value}}; }
    static Json okPlain() { return Json{{"state", 1}}; }
    // The value is left out when null, so by default the reply has no "value" key at all.
    static Json refused(const Json& value = nullptr, const char* message = "refused") {
        Json j{{"state", -1}, {"code", "4030"}, {"message", message}};
        if (!value.is_null()) j["value"] = value;
        return j;
    }

    QTemporaryDir m_dir;
    NamedSession named;
    FakeSignKeys keys;
    FakeDialogs* dialogs = nullptr;
    FakeStepUp stepUp;
    ShellChrome chrome;
    ManualTime time;
    std::optional<QString> promptAnswer;
    QStringList prompts;
    // Members are destroyed in reverse order, so the controller goes before the services, and the
    // services before the repository they point to.
    std::unique_ptr<DeviceRepository> repo;
    std::unique_ptr<TrustDeviceService> trust;
    std::unique_ptr<PasskeyService> passkeys;
    std::unique_ptr<DeviceInfoController> controller;
};

}  // namespace zk::test
