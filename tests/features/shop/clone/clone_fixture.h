// A clone test's server: the test peer in process with its demo stores,
// templates and the step-up plan of abandon, the clone and console clients
// over it as the demo stores' owner, and the wizard's and job page's
// dependencies bound to them.
#pragma once

#include "features/shop/clone/shop_clone_controller.h"
#include "features/shop/clone/shop_clone_job_controller.h"

#include "core/keep_captures.h"
#include "core/net/app_lifecycle.h"
#include "models/shop/common/shop_query.h"
#include "peer/auth_peer.h"
#include "peer/shop_peer.h"
#include "platform/host_facts.h"
#include "repositories/shop/clone/shop_clone_api.h"
#include "repositories/shop/manage/shop_manage_api.h"
#include "services/shop/product/shop_product_api.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

// Runs the shop clone clients and controllers against a test peer inside the test process, without
// a network. The API objects send through post(), or through stepUp() where a second proof may be
// asked for, and the peer's handler answers with a Result. wizardDeps() and jobDeps() bind the
// controllers to these API objects and note warnings, changed stores and opened jobs in lists that
// the tests read. The peer, the auth peer and the job page share one manual clock, which a test
// advances by hand, while clone jobs are moved on with tick(). Queued work needs settle() before
// its result can be checked.
template <typename T>
QCoro::Task<T> ready(T value) {
    co_return value;
}

class ShopCloneFixture : public ::testing::Test {
protected:
    // The auth peer and the manual clock are in place before the demo data is seeded, so the
    // seeding can already use both.
    void SetUp() override {
        shop.install(peer);
        shop.clones.attach(&auth);
        shop.clones.nowMs = [this] { return time.clock.nowMs(); };
        shop.clones.seedDemo();
    }

    // Looks the handler up by the full path, prefix included, and calls it directly as the demo
    // stores' owner. A path without a handler gives a failed Result with the key no.handler, so a
    // wrong path shows up as an ordinary error and not as a crash.
    QCoro::Task<Result> post(QString path, Json body) {
        peer::SealedCall call;
        call.body = withHostPlatform(body);
        call.session.sn = QString::fromLatin1(peer::ShopMerchantPeer::kOwnerSn);
        call.request.path = QStringLiteral("/api/v1") + path;
        const peer::SealedCallHandler handler = peer.sealedHandlerOf(call.request.path);
        const peer::SealedReply reply = handler ? handler(call) : peer::SealedReply{};
        // What a closed connection gives the transport.
        if (reply.dropConnection)
            co_return Result::fromMap(Json{{"state", -1}, {"key", "network.error"}, {"message", "lost"}});
        co_return Result::fromMap(handler ? reply.map : Json{{"state", -1}, {"key", "no.handler"}});
    }

    // The step-up dialog as a user answers it: the authenticator code the plan asks for.
    QCoro::Task<std::optional<Result>> stepUp(QString path, Json body) {
        // Counts each call that takes this route, also one that succeeds at once and asks for no
        // code.
        ++stepUps;
        const Result first = co_await post(path, body);
        // Success and any other error go back unchanged; verify.required alone leads to a second
        // request.
        if (first.isSuccess() || first.key() != QLatin1String("verify.required")) co_return first;
        // No value stands for a dialog closed without an answer, which differs from a failed
        // Result: the second request is not sent.
        if (leaveStepUp) co_return std::nullopt;
        // The second request repeats the whole first body and adds the step fields, so the peer
        // sees the same call with its proof.
        Json answer = body;
        answer["stepname"] = "totpcode";
        answer["stepvalue"] = peer::AuthPeer::kDemoCode;
        co_return co_await post(path, answer);
    }

    // The lambdas hold this, so a controller built on them must be gone before the fixture is.
    // Keys run key-1, key-2 and so on, which lets a test tell a reused key from a new one.
    ShopCloneDeps wizardDeps() {
        ShopCloneDeps d;
        d.sources = [this] { return api.sources(); };
        d.openCheck = [this] { return console.openCheck(); };
        d.locations = [this](QString m) { return console.locations(std::move(m)); };
        d.check = [this](ShopCloneOpts o) { return api.check(std::move(o)); };
        d.start = [this](ShopCloneOpts o, QString idem) { return api.start(std::move(o), std::move(idem)); };
        d.confirmLeave = [] { return ready(true); };
        d.warn = [this](const QString& t) { warnings << t; };
        d.storesChanged = [this](const QString& m) { changed << m; };
        d.idemKey = [this] { return QStringLiteral("key-") + QString::number(++keys); };
        // The server's zone wins; the fixed fallback keeps the result independent of the machine's
        // own time zone.
        d.deviceTz = [](const QString& fromServer) {
            return fromServer.isEmpty() ? QStringLiteral("Asia/Kuala_Lumpur") : fromServer;
        };
        d.uiLang = QStringLiteral("en");
        d.region = QStringLiteral("MY");
        return d;
    }

    // Connects openJob before start() and then settles, so the caller gets a wizard whose first
    // load has already run.
    std::unique_ptr<ShopCloneController> wizard(ShopCloneSetup setup) {
        auto c = std::make_unique<ShopCloneController>(wizardDeps(), std::move(setup));
        QObject::connect(c.get(), &ShopCloneController::openJob, [this](const QString& id) { opened << id; });
        c->start();
        settle();
        return c;
    }

    ShopCloneJobDeps jobDeps() {
        ShopCloneJobDeps d;
        d.status = [this](QString id) { return api.status(std::move(id)); };
        d.cancel = [this](QString id) { return api.cancel(std::move(id)); };
        d.retry = [this](QString id) { return api.retry(std::move(id)); };
        d.abandon = [this](QString id, QString v) { return api.abandon(std::move(id), std::move(v)); };
        // A lambda coroutine's captures live in the lambda object, not in the coroutine frame, so
        // that object must outlast every suspension. This one awaits post() and then goes on,
        // hence keepCaptures; the lambdas that merely forward a call don't need it.
        d.storeVersion = keepCaptures([this](QString m) -> QCoro::Task<QString> {
            Json body = Json::object();
            body["merchantid"] = toStd(m);
            const Result r = co_await post(QStringLiteral("/shop/manage/get"), body);
            if (!r.isSuccess()) throw ShopManageError(r);
            co_return ShopManage::fromJson(r.value().value_or(Json::object())).version;
        });
        d.confirm = [](ConfirmDialogArgs) { return ready(true); };
        d.warn = [this](const QString& t) { warnings << t; };
        d.storeChanged = [this](const QString& m) { changed << m; };
        // Read anew at each call, so a test can cover or uncover the page after building it.
        d.onTop = [this] { return onTop; };
        d.lifecycle = &lifecycle;
        d.time = time.source();
        return d;
    }

    // Runs what is queued now and leaves the manual clock where it is.
    void settle() { QCoreApplication::processEvents(); }
    // The text is set on the draft directly, past the controller, so touch() has to follow.
    void fillNewStore(ShopCloneController& c, const QString& name) {
        c.draft().names()->of(QStringLiteral("en"))->setText(name);
        c.touch();
    }
    // An ASSERT leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the
    // test as well.
    void checkAndStart(ShopCloneController& c) {
        test::await(c.runCheck());
        ASSERT_TRUE(c.form().checkValid()) << (c.form().checked && !c.form().checked->blocks.isEmpty()
                                                   ? c.form().checked->blocks.first().text.toStdString()
                                                   : std::string("no check"));
        test::await(c.startTask());
    }
    int statusPosts() const { return shop.clones.posts(QStringLiteral("/shop/clone/status")); }
    // Ticks while the job's state is 2 or lower, at most 40 times, so a job that hangs can't block
    // the test. A job that doesn't exist ends the loop at once.
    void runToEnd(const QString& jobid) {
        for (int i = 0; i < 40 && shop.clones.job(jobid) && shop.clones.job(jobid)->state <= 2; ++i) shop.clones.tick();
    }

    // Order matters here: members are built from top to bottom and destroyed in reverse, and
    // products takes the address of numbers.
    peer::TestPeer peer;
    peer::ShopPeer shop;
    test::ManualTime time{1'800'000'000'000};
    peer::AuthPeer auth{[this] { return time.clock.nowMs(); }};
    // The first function carries plain calls and the second those that may need the step-up; the
    // bool of the first is ignored.
    ShopCloneApi api{[this](QString path, Json body, bool) { return post(std::move(path), std::move(body)); },
                     [this](QString path, Json body) { return stepUp(std::move(path), std::move(body)); }};
    ShopManageApi console{[this](QString path, Json body, bool) { return post(std::move(path), std::move(body)); },
                          [](const Result&) {}};
    ShopLocalNumbers numbers;
    ShopProductApi products{[this](QString path, Json body) { return post(std::move(path), std::move(body)); },
                            &numbers};
    AppLifecycle lifecycle;
    bool onTop = true;
    bool leaveStepUp = false;
    int stepUps = 0;
    int keys = 0;
    QStringList warnings, changed, opened;
};

}  // namespace zk::test
