// The device page's controller over the real transport and device repository,
// pointed at the test peer, with stand-ins for the signing keys, the dialogs,
// the step-up dialog and the timers.
#pragma once

#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/kv_box.h"
#include "features/device_security/device_info_controller.h"
#include "repositories/device/device_repository.h"
#include "services/device_trust/passkey_service.h"
#include "services/device_trust/trust_device_service.h"
#include "services/device_trust/device_trust_fakes.h"
#include "themes/themes.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace zk::test {

class FakeDialogs : public Dialogs {
public:
    // Keeps the request before it answers, so a test can count the questions asked even when the
    // answer is no. answer is read at each call and stays in force until a test changes it.
    QCoro::Task<bool> confirmDialog(ConfirmDialogArgs args) override {
        asked << args;
        co_return answer;
    }
    void closeGetDialog(const QVariant&) override {}

    QList<ConfirmDialogArgs> asked;
    bool answer = true;
};

class FakeStepUp : public StepUpVerifier {
public:
    bool dialogOpen() const override { return open; }
    // The completion is awaited here, so the caller resumes only after onSuccess has run to its
    // end. With accept false the request is still recorded, but onSuccess never runs and the task
    // simply ends.
    QCoro::Task<> showValidate(StepUpRequest request, Completion onSuccess) override {
        requests << request;
        if (accept) co_await onSuccess(acceptWith);
    }

    bool open = false;
    bool accept = true;
    Json acceptWith = Json::object();
    QList<StepUpRequest> requests;
};

// Timers the test fires by hand.
class FakeTickers {
public:
    // Shared by m_all and the Ticker, so the entry outlives the Ticker and can still be seen as
    // dead.
    struct Entry {
        int interval = 0;
        std::function<void()> fire;
        bool alive = true;
    };
    class Ticker : public DeviceInfoController::Ticker {
    public:
        explicit Ticker(std::shared_ptr<Entry> e) : m_entry(std::move(e)) {}
        // Destroying the ticker is how the controller cancels a timer; from then on running() and
        // fire() pass over its entry.
        ~Ticker() override { m_entry->alive = false; }

    private:
        std::shared_ptr<Entry> m_entry;
    };

    DeviceInfoController::TickerFactory factory() {
        // The factory keeps a pointer to this object, so FakeTickers must outlive each controller
        // that was given it.
        return [this](int interval, std::function<void()> fire) -> std::unique_ptr<DeviceInfoController::Ticker> {
            auto e = std::make_shared<Entry>();
            e->interval = interval;
            e->fire = std::move(fire);
            m_all.push_back(e);
            return std::make_unique<Ticker>(e);
        };
    }
    bool running(int interval) const {
        for (const auto& e : m_all) {
            if (e->alive && e->interval == interval) return true;
        }
        return false;
    }
    // Fires the live timer of that interval; false when there is none.
    bool fire(int interval) {
        // Newest first: if two live timers share an interval, the one started last fires.
        for (auto it = m_all.rbegin(); it != m_all.rend(); ++it) {
            if ((*it)->alive && (*it)->interval == interval) {
                // The callback may also start a timer and grow m_all, which can invalidate the
                // iterator; it is not used again after the call.
                auto fn = (*it)->fire;  // the timer may be cancelled by its own callback
                fn();
                return true;
            }
        }
        return false;
    }

private:
    std::vector<std::shared_ptr<Entry>> m_all;
};

// The services and the controller hold raw pointers to one another: trust and passkeys to repo,
// the controller to all three. SetUp builds them from the bottom up, a test adds the controller
// with make(), and TearDown takes them down in the opposite order.
class DeviceSecurityFixture : public TransportFixture {
protected:
    void SetUp() override {
        TransportFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        Registry::instance().bind<SessionGateway>(&named);
        named.loggedIn = true;
        // Set before open(), so the box opens in a directory of this test's own, which
        // QTemporaryDir removes with the fixture.
        KvBox::setDirectory(m_dir.path());
        KvBox::open();
        Themes* themes = Registry::instance().put(std::make_unique<Themes>(), {}, true);
        Registry::instance().put(std::make_unique<ControllerServices>(ControllerServices{themes, provider.get()}));
        // The registry takes ownership below; this raw pointer lets tests set the answer and read
        // the questions, and is good only until TearDown clears the registry.
        dialogs = new FakeDialogs;
        Registry::instance().put<Dialogs>(std::unique_ptr<Dialogs>(dialogs));
        // A path the test gave no reply for gets a refusal, so an unplanned request still ends and
        // its loading flag can fall.
        peer.setFallback([](const peer::PeerRequest&) {
            return sealedJsonReply(Json{{"state", -1}, {"code", 1000}, {"message", "nope"}});
        });
        repo = std::make_unique<DeviceRepository>(provider.get());
        trust = std::make_unique<TrustDeviceService>(&keys, repo.get());
        passkeys = std::make_unique<PasskeyService>(repo.get());
    }

    void TearDown() override {
        if (controller) {
            // Let replies still on their way land before the transport goes.
            DeviceInfoController* c = controller.get();
            settle([c] {
                return !c->approvalsLoading().get() && !c->sessionsLoading().get() && !c->recordsLoading().get() &&
                       !c->trustedLoading().get() && !c->passkeysLoading().get() && !c->claimBusy().get() &&
                       c->resolvingId().get().isEmpty();
            });
        }
        controller.reset();
        // A test may have registered a native side under this name; left in place, it would still
        // answer in the next test.
        NativeChannel::unregisterNativeSide(QString::fromLatin1(PasskeyChannel::kName));
        QCoreApplication::processEvents();
        Registry::instance().clear();
        // Both hold a pointer to repo, so they go before it.
        passkeys.reset();
        trust.reset();
        repo.reset();
        TransportFixture::TearDown();
    }

    // A controller with the stand-ins; onInit runs when open is set.
    DeviceInfoController* make(bool open = true) {
        // Pass open as false to set the controller's fields by hand, without the polling and
        // loading that onInit starts. The ticker factory and the prompt are set before onInit, so
        // the first timer is already a fake one.
        DeviceInfoDeps deps;
        deps.repo = repo.get();
        deps.trust = trust.get();
        deps.passkeys = passkeys.get();
        deps.stepUp = &stepUp;
        controller = std::make_unique<DeviceInfoController>(deps);
        controller->setTickerFactory(tickers.factory());
        controller->setPrompt([this](DeviceInfoController::PromptRequest r) -> QCoro::Task<std::optional<QString>> {
            // Recorded as initial/maxLength: an initial text of Desk with a limit of 20 gives
            // Desk/20. An unset promptAnswer returns no text, and the const source is copied, so
            // the same answer serves later prompts.
            prompts << r.initial + QStringLiteral("/") + QString::number(r.maxLength);
            co_return std::as_const(promptAnswer);
        });
        if (open) controller->onInit();
        return controller.get();
    }

    void answer(const QString& path, const Json& reply) {
        peer.on(QStringLiteral("/api/v1") + path, sealedJsonReply(reply));
    }
    int posts(const QString& path) const { return peer.countFor(QStringLiteral("/api/v1") + path); }
    // Searches from the newest request back. A path that was not requested and a request with an
    // empty body both give a null Json, so use posts() to tell them apart.
    Json lastBody(const QString& path) const {
        for (auto it = peer.requests().rbegin(); it != peer.requests().rend(); ++it) {
            if (it->path == QStringLiteral("/api/v1") + path) return it->body.isEmpty() ? Json() : requestBody(*it);
        }
        return Json();
    }
    void run(QCoro::Task<> task) { zk::test::await(std::move(task)); }
    // Waits until every request started so far has been answered and handled.
    bool settle(const std::function<bool()>& until) { return zk::test::spinUntil(until, 5000); }

    static Json ok(const Json& value) { return Json{{"state", 1}, {"value", value}}; }
    static Json okPlain() { return Json{{"state", 1}}; }
    // value is added only when it is not null, so by default the reply has no such key at all. The
    // code is a string here and a number in the fallback reply.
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
    FakeTickers tickers;
    std::optional<QString> promptAnswer;
    QStringList prompts;
    std::unique_ptr<DeviceRepository> repo;
    std::unique_ptr<TrustDeviceService> trust;
    std::unique_ptr<PasskeyService> passkeys;
    std::unique_ptr<DeviceInfoController> controller;
};

}  // namespace zk::test
