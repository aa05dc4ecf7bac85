// The home bar service over the home peer, as the signed-in account "1001" of
// the transport fixture's fake session, with a manual clock.
#pragma once

#include "core/cache/resident_cache.h"
#include "core/controller/base_controller.h"
#include "themes/themes.h"
#include "core/feature_gate/feature_gate.h"
#include "core/kv_box.h"
#include "core/net/net_test_doubles.h"
#include "peer/home_peer.h"
#include "repositories/home/bar/home_bar_repository.h"
#include "services/home/bar/home_bar_service.h"
#include "support/test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk::test {

using Ids = QList<qint64>;
constexpr int kPc = 3;

// The home peer over the fake sealing of the transport fixture, as the
// signed-in account of the fake session.
class HomeBarFixture : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        // A loaded machine may take longer than the transport tests' short limits.
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        ASSERT_TRUE(dir.isValid());
        KvBox::setDirectory(dir.path());
        KvBox::open();
        // What the pages' controllers find when built.
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        session.loggedIn = true;
        session.snValue = QStringLiteral("1001");
        for (const QString& path : peer::HomePeer::paths()) {
            peer.on(path, [this, path](const peer::PeerRequest& req) {
                const Json body = Json::parse(FakeSealer::open(req.body, FakeSession::kKey).toStdString());
                const peer::SealedReply r = home.answer(path.mid(7), session.snValue, body);
                peer::PeerReply reply = sealedJsonReply(r.map);
                // A slow server: the bar is read when the request arrives, answered later.
                if (path.endsWith(QLatin1String("/get"))) reply.headerDelayMs = getDelayMs;
                return reply;
            });
        }
        cache = Registry::instance().put(std::make_unique<ResidentCache>(&clock), {}, true);
        repo = std::make_unique<HomeBarRepository>(provider.get());
        service = std::make_unique<HomeBarService>(serviceDeps());
    }
    void TearDown() override {
        service.reset();
        Registry::instance().clear();
        KvBox::closeAll();
        TransportFixture::TearDown();
    }
    HomeBarServiceDeps serviceDeps() {
        HomeBarServiceDeps deps;
        deps.repository = repo.get();
        deps.clock = &clock;
        deps.account = [this] { return session.isLoggedIn() ? session.sn() : QString(); };
        deps.cache = cache;
        return deps;
    }
    int gets() const { return home.count(QStringLiteral("/user/home/get")); }
    // Waits for the background fetch of the account's bar: joins the cache's
    // fetch of its key (a loader of nothing when none runs).
    void settle(int expectedGets, const QString& sn = QStringLiteral("1001")) {
        EXPECT_TRUE(spinUntil([&] { return gets() >= expectedGets; }, 3000)) << expectedGets;
        ResidentCache::Loader<HomeBarConfig> none = []() -> QCoro::Task<std::optional<HomeBarConfig>> {
            co_return std::nullopt;
        };
        await(cache->fetch<HomeBarConfig>(HomeBarService::kZone, HomeBarService::keyOf(sn, kPc), none));
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(gets(), expectedGets);
    }
    // A feature gate whose server snapshot has these units.
    void useUnits(const Json& units) {
        FeatureGateSources src;
        Json answer = {{"rev", 1}, {"features", Json::object()}, {"units", units}};
        src.fetch = [answer](QString, qint64) -> QCoro::Task<Result> {
            co_return Result::fromMap(Json{{"state", 1}, {"value", answer}});
        };
        src.installedBuild = []() -> QCoro::Task<qint64> { co_return 7; };
        src.cache = FeatureCache{[] { return std::optional<Json>(); }, [](const Json&) {}};
        auto* gate = Registry::instance().put(std::make_unique<FeatureGate>(src), {}, true);
        await(gate->init());
        await(gate->reload());
    }
    Json userBar(Ids items, qint64 ver) {
        Json bar = peer::HomePeer::platformBar(kPc, ver);
        Json list = Json::array();
        for (qint64 id : items) list.push_back(id);
        bar["items"] = list;
        bar["source"] = "user";
        return bar;
    }

    QTemporaryDir dir;
    peer::HomePeer home;
    int getDelayMs = 0;
    ResidentCache* cache = nullptr;
    std::unique_ptr<HomeBarRepository> repo;
    std::unique_ptr<HomeBarService> service;
};

}  // namespace zk::test
