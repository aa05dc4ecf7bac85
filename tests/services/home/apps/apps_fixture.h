// The apps catalogue service over the apps peer, as the signed-in account
// "1001" of the transport fixture's fake session, with real languages, a
// temporary box folder and a recording web host.
#pragma once

#include "core/feature_gate/feature_gate.h"
#include "core/kv_box.h"
#include "core/net/net_test_doubles.h"
#include "core/wire_codec.h"
#include "locales/locales.h"
#include "peer/apps_peer.h"
#include "repositories/home/apps/apps_repository.h"
#include "services/home/apps/apps_service.h"
#include "support/test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk::test {

using Ids = QList<qint64>;

// The tests share one live service that reads the session, clock and language through raw pointers
// and callbacks, so a test steers it by changing those members. Members are destroyed in reverse
// order, which removes the service before its repository and the temporary folder last.
class AppsFixture : public TransportFixture {
protected:
    void SetUp() override {
        // A fatal assertion in the base only returns from the base SetUp; the wrapper also ends
        // this one, so nothing runs on a half-built transport.
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        ASSERT_TRUE(dir.isValid());
        KvBox::setDirectory(dir.path());
        KvBox::open();
        // The request's language header and the service's cache keys follow one Locales.
        Registry::instance().remove<Translator>({}, true);
        locales = Registry::instance().put(std::make_unique<Locales>(QLocale(QStringLiteral("en_US")), false), {}, true);
        Registry::instance().bind<Translator>(locales, {}, true);
        // The account must be set before makeService, whose init already loads the stored entries
        // of the signed-in account.
        session.loggedIn = true;
        session.snValue = QStringLiteral("1001");
        serveApps();
        repo = std::make_unique<AppsRepository>(provider.get());
        service = makeService();
    }
    // The apps endpoints over the fake sealing (again after clearHandlers).
    void serveApps() {
        for (const QString& path : peer::AppsPeer::paths()) {
            // The path is captured by value because the handler outlives the loop variable.
            peer.on(path, [this, path](const peer::PeerRequest& req) {
                peer::SealedCall call;
                call.request = req;
                const QByteArray opened = FakeSealer::open(req.body, FakeSession::kKey);
                // A body can be an encoded message with blobs or plain JSON text. An empty body,
                // or an encoded one that does not decode, leaves the call with null JSON and no
                // blobs.
                if (WireCodec::isEncoded(opened)) {
                    const auto msg = WireCodec::decode(opened);
                    call.body = msg ? msg->map : Json();
                    if (msg)
                        for (const auto& b : msg->blobs) call.blobs << b.toByteArray();
                } else if (!opened.isEmpty()) {
                    call.body = Json::parse(opened.toStdString());
                }
                // Read for each request, so a test that switches the account gets that account's
                // answers without serving again.
                call.session.sn = session.loggedIn ? session.snValue : QString();
                return sealedJsonReply(apps.answer(path.mid(7), call).map);
            });
        }
        apps.serve(peer);
    }
    void TearDown() override {
        // The service goes first because it holds the raw Locales pointer whose object the
        // registry destroys in clear().
        service.reset();
        Registry::instance().clear();
        KvBox::closeAll();
        TransportFixture::TearDown();
    }
    // In "service = makeService()" the new service is built and initialised while the old one
    // still lives; a test that needs a true restart resets the old one first.
    std::unique_ptr<AppsService> makeService() {
        AppsServiceDeps deps;
        deps.repository = repo.get();
        deps.clock = &clock;
        deps.openWeb = [this](const QVariantMap& args) {
            webOpens << args;
            return true;
        };
        deps.openRoute = [this](const QString& route) { routes << route; };
        // Asked on each call, and empty when signed out. After changing the session a test calls
        // forSession or loadForSession to make the service follow.
        deps.account = [this] { return session.isLoggedIn() ? session.sn() : QString(); };
        deps.locales = locales;
        auto s = std::make_unique<AppsService>(std::move(deps));
        await(s->init());
        return s;
    }
    // A feature gate whose server snapshot has these features and units.
    void useGate(const Json& features, const Json& units = Json::object()) {
        FeatureGateSources src;
        Json answer = {{"rev", 1}, {"features", features}, {"units", units}};
        src.fetch = [answer](QString, qint64) -> QCoro::Task<Result> {
            co_return Result::fromMap(Json{{"state", 1}, {"value", answer}});
        };
        src.installedBuild = []() -> QCoro::Task<qint64> { co_return 7; };
        // The cache finds nothing and drops what it is given, so the gate's state can come only
        // from the fetch above.
        src.cache = FeatureCache{[] { return std::optional<Json>(); }, [](const Json&) {}};
        auto* gate = Registry::instance().put(std::make_unique<FeatureGate>(src), {}, true);
        await(gate->init());
        await(gate->reload());
    }
    KvBox& box() { return KvBox::open(QStringLiteral("apps")); }
    QStringList names(const QList<ServiceSort>& sorts) {
        QStringList out;
        for (const ServiceSort& s : sorts) out << s.name;
        return out;
    }
    static Ids ids(const QList<ServiceEntry>& entries) {
        Ids out;
        for (const ServiceEntry& e : entries) out << e.id;
        return out;
    }

    QTemporaryDir dir;
    // Owned by the registry, so it dangles once TearDown has cleared that.
    Locales* locales = nullptr;
    peer::AppsPeer apps;
    std::unique_ptr<AppsRepository> repo;
    std::unique_ptr<AppsService> service;
    QList<QVariantMap> webOpens;
    QStringList routes;
};

}  // namespace zk::test
