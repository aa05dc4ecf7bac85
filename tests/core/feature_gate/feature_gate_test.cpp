#include <utility>
#include "core/feature_gate/feature_gate.h"
#include "core/kv_box.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/keep_captures.h"
#include "support/test_util.h"

namespace zk {
namespace {

using namespace std::chrono_literals;

// A value the test hands over when it chooses: coroutines wait for open().
struct Latch {
    std::shared_ptr<FeatureBuildRead> signal = std::make_shared<FeatureBuildRead>();
    void open(qint64 value = 0) {
        signal->value = value;
        signal->finished = true;
        Q_EMIT signal->done();
    }
    QCoro::Task<qint64> wait() {
        auto s = signal;
        if (!s->finished) co_await qCoro(s.get(), &FeatureBuildRead::done);
        co_return std::as_const(s->value);
    }
};

Result success(const Json& value) { return Result::fromMap(Json{{"state", 1}, {"value", value}}); }

// Sources over memory: a cache entry, an asset text and an installed build.
struct Fixture {
    std::optional<Json> cacheEntry;
    std::vector<Json> written;
    QString asset;  // empty: the asset is missing
    qint64 installed = 0;
    std::vector<std::pair<QString, qint64>> fetched;
    std::function<QCoro::Task<Result>()> reply = []() -> QCoro::Task<Result> { co_return Result(); };

    FeatureGateSources sources() {
        FeatureGateSources s;
        s.cache = FeatureCache{[this] { return cacheEntry; }, [this](const Json& j) {
                                   written.push_back(j);
                                   cacheEntry = j;
                               }};
        s.bundled = [this] {
            if (asset.isEmpty()) throw std::runtime_error("no asset");
            return asset;
        };
        s.installedBuild = [this]() -> QCoro::Task<qint64> { co_return installed; };
        s.fetch = [this](QString platform, qint64 build) -> QCoro::Task<Result> {
            fetched.emplace_back(platform, build);
            return reply();
        };
        return s;
    }
};

const QString kAsset = QStringLiteral(
    R"({"rev": 3, "defaults": {"a": true, "b": true, "entity": true, "bad": 1},
        "platforms": {"linux": {"b": false, "c": true}, "macos": {"a": false}}})");

class FeatureGateTest : public ::testing::Test {
protected:
    void TearDown() override { Registry::instance().clear(); }
    Fixture f;
};

TEST_F(FeatureGateTest, WithoutAnySnapshotKeysAnswerTheirFallbackAndUnitsAreOn) {
    FeatureGate gate(f.sources());
    test::await(gate.init());
    EXPECT_EQ(gate.source().get(), QStringLiteral("none"));
    auto& registered = *Registry::instance().put(std::make_unique<FeatureGate>(f.sources()));
    test::await(registered.init());
    for (const char* key : {"entity", "shop_card"}) EXPECT_FALSE(FeatureGate::isOn(QString::fromLatin1(key))) << key;
    for (const char* key : {"wallet", "unit:im", "unit:anything", "tip"}) {
        EXPECT_TRUE(FeatureGate::isOn(QString::fromLatin1(key))) << key;
    }
    EXPECT_FALSE(FeatureGate::unitOff(QStringLiteral("chat_transfer")));
}

TEST_F(FeatureGateTest, BeforeRegistrationTheFallbackAnswersAndWatchDoesNotFollowALaterGate) {
    EXPECT_FALSE(FeatureGate::isOn(QStringLiteral("entity")));
    EXPECT_TRUE(FeatureGate::isOn(QStringLiteral("wallet")));
    QObject ctx;
    int rebuilt = 0;
    FeatureGate::watch(&ctx, [&] { ++rebuilt; });

    f.reply = []() -> QCoro::Task<Result> { co_return success(Json{{"features", {{"wallet", false}}}}); };
    auto& gate = *Registry::instance().put(std::make_unique<FeatureGate>(f.sources()));
    int followed = 0;
    FeatureGate::watch(&ctx, [&] { ++followed; });
    test::await(gate.reload());
    EXPECT_FALSE(FeatureGate::isOn(QStringLiteral("wallet")));
    EXPECT_EQ(rebuilt, 0);
    EXPECT_GE(followed, 2);  // units and flags are separate changes
}

TEST_F(FeatureGateTest, TheAssetsPlatformEntryOverridesItsDefaultsKeyByKey) {
    f.asset = kAsset;
    FeatureGate gate(f.sources());
    test::await(gate.init());
    EXPECT_EQ(gate.source().get(), QStringLiteral("snapshot"));
    EXPECT_EQ(gate.rev().get(), 3);
    const FeatureFlags want{{QStringLiteral("a"), true},
                            {QStringLiteral("b"), false},
                            {QStringLiteral("c"), true},
                            {QStringLiteral("entity"), true}};
    EXPECT_EQ(gate.flags().get(), want);
    EXPECT_TRUE(gate.units().get().isEmpty());

    // "platforms" that is not an object leaves the defaults alone.
    const Json noPlatforms = Json::parse(R"({"defaults": {"a": true}, "platforms": [1]})");
    EXPECT_EQ(FeatureGate::snapshotFlags(noPlatforms, QStringLiteral("linux")),
              (FeatureFlags{{QStringLiteral("a"), true}}));
}

TEST_F(FeatureGateTest, TheEmbeddedAssetLoads) {
    FeatureGateSources s = f.sources();
    s.bundled = nullptr;  // the asset built into the library
    FeatureGate gate(std::move(s));
    test::await(gate.init());
    EXPECT_EQ(gate.source().get(), QStringLiteral("snapshot"));
    EXPECT_FALSE(gate.flags().get().isEmpty());
}

TEST_F(FeatureGateTest, DeviceCacheIsUsedOnlyForTheSamePlatformAndBuild) {
    struct Case {
        const char* name;
        const char* entry;
        const char* wantSource;
    };
    const Case cases[] = {
        {"same platform and build", R"({"platform":"linux","build":7,"rev":9,"features":{"x":true},"units":{"im":false}})",
         "cache"},
        {"build as text", R"({"platform":"linux","build":"7","rev":9,"features":{"x":true}})", "cache"},
        {"other platform", R"({"platform":"macos","build":7,"rev":9,"features":{"x":true}})", "snapshot"},
        {"other build", R"({"platform":"linux","build":6,"rev":9,"features":{"x":true}})", "snapshot"},
        {"no features", R"({"platform":"linux","build":7,"rev":9,"units":{"im":false}})", "snapshot"},
        {"features not an object", R"({"platform":"linux","build":7,"features":[true]})", "snapshot"},
        {"not an object", R"([1,2])", "snapshot"},
    };
    for (const Case& c : cases) {
        Fixture fx;
        fx.asset = kAsset;
        fx.installed = 7;
        fx.cacheEntry = Json::parse(c.entry);
        FeatureGate gate(fx.sources());
        test::await(gate.init());
        EXPECT_EQ(gate.build(), 7) << c.name;
        EXPECT_EQ(gate.source().get(), QString::fromLatin1(c.wantSource)) << c.name;
        if (gate.source().get() == QStringLiteral("cache")) {
            EXPECT_EQ(gate.rev().get(), 9) << c.name;
            EXPECT_TRUE(gate.flags().get().value(QStringLiteral("x"))) << c.name;
        }
    }
    // A unit the cache switches off.
    Fixture fx;
    fx.installed = 7;
    fx.cacheEntry = Json::parse(cases[0].entry);
    FeatureGate gate(fx.sources());
    test::await(gate.init());
    EXPECT_EQ(gate.units().get(), (FeatureFlags{{QStringLiteral("im"), false}}));
}

TEST_F(FeatureGateTest, ACacheOfAnotherBuildServesOnlyUntilTheSlowBuildReadAnswers) {
    for (const qint64 installed : {qint64(8), qint64(7)}) {
        Latch latch;
        Fixture fx;
        fx.asset = kAsset;
        fx.cacheEntry = Json::parse(R"({"platform":"linux","build":7,"rev":9,"features":{"x":true}})");
        FeatureGateSources s = fx.sources();
        s.installedBuild = [&latch]() { return latch.wait(); };
        FeatureGate gate(std::move(s));
        gate.setBuildWaits(20ms, 20ms);
        test::await(gate.init());  // gives up on the build read
        EXPECT_EQ(gate.build(), 0);
        EXPECT_EQ(gate.source().get(), QStringLiteral("cache"));
        latch.open(installed);
        ASSERT_TRUE(test::spinUntil([&] { return gate.build() == installed; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(gate.source().get(), installed == 7 ? QStringLiteral("cache") : QStringLiteral("snapshot"))
            << installed;
    }
}

TEST_F(FeatureGateTest, LateBuildCheckLeavesAServerSnapshotInPlace) {
    Latch latch;
    f.cacheEntry = Json::parse(R"({"platform":"linux","build":7,"features":{"x":true}})");
    f.asset = kAsset;
    f.reply = []() -> QCoro::Task<Result> { co_return success(Json{{"features", {{"y", true}}}}); };
    FeatureGateSources s = f.sources();
    s.installedBuild = [&latch]() { return latch.wait(); };
    FeatureGate gate(std::move(s));
    gate.setBuildWaits(20ms, 20ms);
    test::await(gate.init());
    ASSERT_EQ(gate.source().get(), QStringLiteral("cache"));
    test::await(gate.reload());
    ASSERT_EQ(gate.source().get(), QStringLiteral("server"));
    latch.open(8);
    ASSERT_TRUE(test::spinUntil([&] { return gate.build() == 8; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(gate.source().get(), QStringLiteral("server"));
}

TEST_F(FeatureGateTest, AFailedBuildReadCountsAsKnownBuildZero) {
    f.cacheEntry = Json::parse(R"({"platform":"linux","build":0,"features":{"x":true}})");
    FeatureGateSources s = f.sources();
    s.installedBuild = []() -> QCoro::Task<qint64> {
        throw std::runtime_error("no package info");
        co_return 1;
    };
    FeatureGate gate(std::move(s));
    test::await(gate.init());
    EXPECT_EQ(gate.build(), 0);
    EXPECT_EQ(gate.source().get(), QStringLiteral("cache"));
}

TEST_F(FeatureGateTest, ServerUnitsSwitchOffTheFeaturesThatNeedThemAndTheSnapshotIsCached) {
    f.installed = 42;
    f.reply = []() -> QCoro::Task<Result> {
        co_return success(Json::parse(R"({"features": {"tip": true, "wallet": true, "odd": "yes"},
                                          "units": {"balance": false, "im": "no", "chat": false, "shop": true},
                                          "rev": "12"})"));
    };
    auto& gate = *Registry::instance().put(std::make_unique<FeatureGate>(f.sources()));
    test::await(gate.reload());
    ASSERT_EQ(f.fetched.size(), 1u);
    EXPECT_EQ(f.fetched[0], std::make_pair(QStringLiteral("linux"), qint64(42)));
    EXPECT_EQ(gate.source().get(), QStringLiteral("server"));
    EXPECT_EQ(gate.rev().get(), 12);
    EXPECT_EQ(gate.units().get(),
              (FeatureFlags{{QStringLiteral("balance"), false}, {QStringLiteral("shop"), true}}));
    for (const char* key : {"tip", "balance", "chat_transfer", "unit:balance"}) {
        EXPECT_FALSE(FeatureGate::isOn(QString::fromLatin1(key))) << key;
    }
    EXPECT_TRUE(FeatureGate::isOn(QStringLiteral("wallet")));
    EXPECT_TRUE(FeatureGate::isOn(QStringLiteral("unit:im")));
    EXPECT_TRUE(FeatureGate::unitOff(QStringLiteral("tip")));
    EXPECT_TRUE(FeatureGate::unitOff(QStringLiteral("unit:balance")));
    EXPECT_FALSE(FeatureGate::unitOff(QStringLiteral("wallet")));
    EXPECT_FALSE(FeatureGate::unitOff(QStringLiteral("entity")));

    ASSERT_EQ(f.written.size(), 1u);
    EXPECT_EQ(f.written[0].dump(),
              R"({"platform":"linux","build":42,"rev":12,"features":{"tip":true,"wallet":true},)"
              R"("units":{"balance":false,"shop":true}})");
}

TEST_F(FeatureGateTest, UnusableRepliesChangeNothingAndWriteNoCache) {
    f.asset = kAsset;
    FeatureGate gate(f.sources());
    test::await(gate.init());
    const FeatureFlags before = gate.flags().get();
    const std::function<QCoro::Task<Result>()> replies[] = {
        []() -> QCoro::Task<Result> { co_return success(Json{{"units", {{"im", false}}}}); },
        []() -> QCoro::Task<Result> { co_return success(Json{{"features", Json::array()}}); },
        []() -> QCoro::Task<Result> { co_return success(Json("text")); },
        []() -> QCoro::Task<Result> { co_return Result::fromError(QStringLiteral("denied")); },
        []() -> QCoro::Task<Result> {
            throw std::runtime_error("connection refused");
            co_return Result();
        },
    };
    for (const auto& reply : replies) {
        f.reply = reply;
        EXPECT_NO_THROW(test::await(gate.reload()));
    }
    EXPECT_EQ(gate.source().get(), QStringLiteral("snapshot"));
    EXPECT_EQ(gate.flags().get(), before);
    EXPECT_TRUE(gate.units().get().isEmpty());
    EXPECT_TRUE(f.written.empty());
}

TEST_F(FeatureGateTest, OnlyTheLatestReloadAppliesItsAnswerEvenWhenItArrivesFirst) {
    Latch first;
    Latch second;
    int call = 0;
    FeatureGateSources s = f.sources();
    s.fetch = keepCaptures([&](QString, qint64) -> QCoro::Task<Result> {
        const int mine = ++call;
        Latch& latch = mine == 1 ? first : second;
        co_await latch.wait();
        co_return success(Json{{"features", {{"who", mine == 1}}}, {"rev", mine}});
    });
    FeatureGate gate(std::move(s));
    auto a = gate.reload();
    auto b = gate.reload();
    second.open();
    test::await(std::move(b));
    first.open();
    test::await(std::move(a));
    EXPECT_EQ(gate.rev().get(), 2);
    EXPECT_FALSE(gate.flags().get().value(QStringLiteral("who")));
}

TEST_F(FeatureGateTest, UnitChangeCallsBackOnlyWhenTheImUnitSwitches) {
    Json next;
    f.reply = [&next]() -> QCoro::Task<Result> { co_return success(next); };
    FeatureGate gate(f.sources());
    std::vector<bool> seen;
    auto worker = gate.onUnitChange([&](bool on) { seen.push_back(on); });
    next = Json::parse(R"({"features": {}, "units": {"shop": false}})");
    test::await(gate.reload());
    next = Json::parse(R"({"features": {}, "units": {"im": false}})");
    test::await(gate.reload());
    test::await(gate.reload());
    next = Json::parse(R"({"features": {}})");
    test::await(gate.reload());
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    worker.reset();
    next = Json::parse(R"({"features": {}, "units": {"im": false}})");
    test::await(gate.reload());
    EXPECT_EQ(seen.size(), 2u);
}

TEST(FeatureGateReadingTest, IntegersFollowTheReadingRules) {
    const std::pair<const char*, qint64> cases[] = {
        {"5", 5}, {"5.9", 5}, {"-3.7", -3}, {R"("12")", 12}, {R"(" 12 ")", 12}, {R"("1.5")", 0},
        {"true", 0}, {"null", 0}, {"[1]", 0}, {"1e300", 0}, {"18446744073709551615", 0},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(FeatureGate::readInt(Json::parse(text)), want) << text;
    EXPECT_FALSE(FeatureGate::parseFlags(Json::array()).has_value());
    EXPECT_EQ(FeatureGate::parseFlags(Json::parse(R"({"a":true,"b":1,"c":null})")),
              (FeatureFlags{{QStringLiteral("a"), true}}));
    EXPECT_TRUE(FeatureGate::parseUnits(Json("x")).isEmpty());
    EXPECT_EQ(FeatureUnits::name(QStringLiteral("unit:im")), QStringLiteral("im"));
    EXPECT_EQ(FeatureUnits::name(QStringLiteral("unit:nope")), QStringLiteral("nope"));
    EXPECT_FALSE(FeatureUnits::name(QStringLiteral("wallet")).has_value());
}

TEST(FeatureGateDeviceCacheTest, ReloadStoresTheSnapshotUnderFeatureGateAndTheNextStartUsesIt) {
    QTemporaryDir dir;
    KvBox::closeAll();
    KvBox::setDirectory(dir.path());
    FeatureGateSources s;
    s.installedBuild = []() -> QCoro::Task<qint64> { co_return 3; };
    s.fetch = [](QString, qint64) -> QCoro::Task<Result> {
        co_return success(Json{{"features", {{"apps", false}}}, {"rev", 4}});
    };
    {
        FeatureGate gate(s);
        test::await(gate.reload());
    }
    KvBox::closeAll();  // as after a restart
    const auto stored = KvBox::defaultBox().get(QStringLiteral("feature_gate"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["build"], 3);
    FeatureGate next(s);
    test::await(next.init());
    EXPECT_EQ(next.source().get(), QStringLiteral("cache"));
    EXPECT_EQ(next.rev().get(), 4);
    EXPECT_FALSE(next.flags().get().value(QStringLiteral("apps"), true));
    KvBox::closeAll();
    KvBox::setDirectory({});
}

}  // namespace
}  // namespace zk
