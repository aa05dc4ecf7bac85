#include "core/cache/resident_cache.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "core/keep_captures.h"
#include "core/registry.h"
#include "support/manual_time.h"
#include "support/test_util.h"

namespace zk {
namespace {

using Opt = std::optional<int>;

// A loader that waits until the test releases it, then gives its value.
struct GatedLoader {
    std::shared_ptr<FlightSignal> gate = std::make_shared<FlightSignal>();
    std::shared_ptr<int> runs = std::make_shared<int>(0);
    std::shared_ptr<Opt> value = std::make_shared<Opt>();
    std::shared_ptr<bool> throws = std::make_shared<bool>(false);

    ResidentCache::Loader<int> loader() {
        auto gate = this->gate;
        auto runs = this->runs;
        auto value = this->value;
        auto throws = this->throws;
        return keepCaptures([gate, runs, value, throws]() -> QCoro::Task<Opt> {
            ++*runs;
            co_await qCoro(gate.get(), &FlightSignal::done);
            if (*throws) throw std::runtime_error("load failed");
            const Opt v = *value;
            co_return v;
        });
    }
    // Lets the loader finish; waiters resume from the event loop, so this
    // turns it until nothing is left to deliver.
    void release(Opt v) {
        *value = v;
        Q_EMIT gate->done();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
};

ResidentCache::Loader<int> constant(int v, int* runs = nullptr) {
    return [v, runs]() -> QCoro::Task<Opt> {
        if (runs) ++*runs;
        co_return v;
    };
}

// Starts a task and records its outcome when it completes.
struct Pending {
    QObject ctx;
    bool done = false;
    Opt value;
    void start(QCoro::Task<Opt> task) {
        QCoro::connect(std::move(task), &ctx, [this](Opt v) {
            done = true;
            value = v;
        });
    }
};

const ResidentZone kZone{"z", 300'000, 3};

class ResidentCacheTest : public ::testing::Test {
protected:
    test::ManualClock clock;
    ResidentCache cache{&clock};
    std::vector<ResidentChange> changes;
    std::function<void()> unsubscribe = cache.listen([this](const ResidentChange& c) { changes.push_back(c); });
};

TEST_F(ResidentCacheTest, ConcurrentFetchesShareOneLoaderRun) {
    GatedLoader l;
    Pending a, b;
    a.start(cache.fetch<int>(kZone, "k", l.loader()));
    b.start(cache.fetch<int>(kZone, "k", l.loader()));
    EXPECT_EQ(*l.runs, 1);
    l.release(7);
    ASSERT_TRUE(a.done && b.done);
    EXPECT_EQ(a.value, 7);
    EXPECT_EQ(b.value, 7);
    EXPECT_EQ(cache.peek<int>(kZone, "k"), 7);
    EXPECT_TRUE(cache.isFresh(kZone, "k"));
    // A loader that throws gives none to all, stores nothing, and the next fetch runs again.
    GatedLoader bad;
    *bad.throws = true;
    Pending c;
    c.start(cache.fetch<int>(kZone, "bad", bad.loader()));
    bad.release(1);
    ASSERT_TRUE(c.done);
    EXPECT_EQ(c.value, std::nullopt);
    EXPECT_EQ(cache.length(kZone), 1);
    EXPECT_EQ(test::await(cache.fetch<int>(kZone, "bad", constant(2))), 2);
}

TEST_F(ResidentCacheTest, InvalidationDuringLoadStoresStaleAndUnjoins) {
    GatedLoader older, newer;
    Pending first, second;
    first.start(cache.fetch<int>(kZone, "k", older.loader()));
    cache.invalidate(kZone, QStringLiteral("k"));
    // A fetch after the invalidation runs its own loader.
    second.start(cache.fetch<int>(kZone, "k", newer.loader()));
    EXPECT_EQ(*newer.runs, 1);
    newer.release(2);
    ASSERT_TRUE(second.done);
    EXPECT_EQ(second.value, 2);
    EXPECT_TRUE(cache.isFresh(kZone, "k"));
    // The older one completes last: its callers get its value, the newer stays stored.
    older.release(1);
    ASSERT_TRUE(first.done);
    EXPECT_EQ(first.value, 1);
    EXPECT_EQ(cache.peek<int>(kZone, "k"), 2);

    // Alone, an invalidated fetch stores its value marked stale; get then refreshes it.
    GatedLoader lone;
    Pending third;
    third.start(cache.fetch<int>(kZone, "p/1", lone.loader()));
    cache.invalidate(kZone, std::nullopt, QStringLiteral("p/"));
    lone.release(5);
    EXPECT_EQ(cache.peek<int>(kZone, "p/1"), 5);
    EXPECT_FALSE(cache.isFresh(kZone, "p/1"));
    changes.clear();
    GatedLoader refresh;
    Pending got;
    got.start(cache.get<int>(kZone, "p/1", refresh.loader()));
    ASSERT_TRUE(got.done);  // the old value at once
    EXPECT_EQ(got.value, 5);
    EXPECT_TRUE(changes.empty());
    refresh.release(6);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, ResidentChangeKind::refreshed);
    EXPECT_EQ(changes[0].key, QStringLiteral("p/1"));
    EXPECT_EQ(cache.peek<int>(kZone, "p/1"), 6);
    EXPECT_TRUE(cache.isFresh(kZone, "p/1"));
}

TEST_F(ResidentCacheTest, ClearAllDropsRunningFetches) {
    GatedLoader l;
    Pending p;
    p.start(cache.fetch<int>(kZone, "k", l.loader()));
    cache.clearAll(ResidentClearReason::language);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, ResidentChangeKind::cleared);
    EXPECT_EQ(changes[0].reason, ResidentClearReason::language);
    EXPECT_TRUE(changes[0].touches(kZone, "anything"));
    l.release(3);
    ASSERT_TRUE(p.done);
    EXPECT_EQ(p.value, std::nullopt);
    EXPECT_EQ(cache.length(kZone), 0);
}

TEST_F(ResidentCacheTest, FreshnessOrderAndTypes) {
    cache.put(kZone, "a", 1);
    clock.advance(kZone.ttlMs - 1);
    EXPECT_TRUE(cache.isFresh(kZone, "a"));
    clock.advance(1);  // exactly ttl old
    EXPECT_FALSE(cache.isFresh(kZone, "a"));
    const ResidentHit<int> hit = cache.read<int>(kZone, "a");
    EXPECT_EQ(hit.value, 1);
    EXPECT_FALSE(hit.fresh);
    EXPECT_FALSE(hit.stale);
    EXPECT_EQ(hit.fetchedAt(), QDateTime::fromMSecsSinceEpoch(clock.nowMs() - kZone.ttlMs));
    EXPECT_EQ(cache.read<int>(kZone, "missing").fetchedAt(), std::nullopt);
    // Storing again resets time and moves it to the most recent place.
    cache.put(kZone, "b", 2);
    cache.put(kZone, "c", 3);
    cache.put(kZone, "a", 10);
    EXPECT_TRUE(cache.isFresh(kZone, "a"));
    EXPECT_EQ(cache.keys(kZone), (QStringList{"b", "c", "a"}));
    ASSERT_TRUE(cache.peek<int>(kZone, "b"));  // reading saves b from eviction
    cache.put(kZone, "d", 4);
    EXPECT_EQ(cache.keys(kZone), (QStringList{"a", "b", "d"}));
    // A value of another type misses, update refuses it, get fetches anew.
    cache.put(kZone, "s", QStringLiteral("text"));
    EXPECT_EQ(cache.peek<int>(kZone, "s"), std::nullopt);
    EXPECT_FALSE(cache.update<int>(kZone, "s", [](const int& v) { return v + 1; }));
    int runs = 0;
    EXPECT_EQ(test::await(cache.get<int>(kZone, "s", constant(9, &runs))), 9);
    EXPECT_EQ(runs, 1);
    const ResidentZone one{"one", 1000, 1};
    cache.put(one, "x", 1);
    cache.put(one, "y", 2);
    EXPECT_EQ(cache.keys(one), QStringList{"y"});
}

// On the real clock freshness must agree with the wall clock's age at every
// ttl, including ones at or within a second of the entry's age.
TEST(ResidentCacheSystemClockTest, FreshnessFollowsTheWallClock) {
    ResidentCache cache;
    struct Case {
        qint64 ttlMs;
        bool fresh;
    };
    const Case cases[] = {{-5'000, false}, {0, false},      {1'500, true},
                          {2'500, true},   {3'600'000, true}, {600'000'000'000, true}};
    for (const Case& c : cases) {
        const ResidentZone zone{QStringLiteral("ttl%1").arg(c.ttlMs), c.ttlMs, 4};
        cache.put(zone, "k", 1);
        EXPECT_EQ(cache.read<int>(zone, "k").fresh, c.fresh) << c.ttlMs;
        EXPECT_EQ(cache.isFresh(zone, "k"), c.fresh) << c.ttlMs;
    }
    // A short ttl: fresh until the wall clock has moved past it, then never
    // again; a read that says fresh began before the ttl ran out, whatever
    // part of the current second the coarse clock has cut off.
    const ResidentZone shortLived{"short", 30, 4};
    cache.put(shortLived, "k", 1);
    const qint64 stored = *cache.read<int>(shortLived, "k").fetchedAtMs;
    int lateFresh = 0;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            const qint64 before = QDateTime::currentMSecsSinceEpoch();
            const bool fresh = cache.read<int>(shortLived, "k").fresh;
            if (fresh && before - stored >= shortLived.ttlMs) ++lateFresh;
            return !fresh;
        },
        60'000));
    EXPECT_EQ(lateFresh, 0);
    EXPECT_GE(QDateTime::currentMSecsSinceEpoch() - stored, shortLived.ttlMs);
    EXPECT_FALSE(cache.isFresh(shortLived, "k"));
}

// Reads alternate between zones while new zones are added and the cache is
// emptied; each read sees its own zone's entry and nothing survives a clear.
TEST_F(ResidentCacheTest, ReadsAcrossManyZonesAndClears) {
    const ResidentZone a{"a", 300'000, 8};
    cache.put(a, "k", 1);
    EXPECT_EQ(cache.peek<int>(a, "k"), 1);
    for (int i = 0; i < 200; ++i) {
        const ResidentZone z{QStringLiteral("zone%1").arg(i), 300'000, 8};
        cache.put(z, "k", 100 + i);
        ASSERT_EQ(cache.peek<int>(a, "k"), 1) << i;
        ASSERT_EQ(cache.peek<int>(z, "k"), 100 + i) << i;
        // An equal name built apart finds the same zone.
        ASSERT_EQ(cache.peek<int>(ResidentZone{QStringLiteral("zone") + QString::number(i), 300'000, 8}, "k"), 100 + i);
    }
    EXPECT_EQ(cache.peek<int>(ResidentZone{"zone7", 300'000, 8}, "k"), 107);
    cache.clearAll(ResidentClearReason::session);
    EXPECT_EQ(cache.peek<int>(a, "k"), std::nullopt);
    EXPECT_EQ(cache.length(a), 0);
    cache.put(ResidentZone{"zone7", 300'000, 8}, "k", 7);
    EXPECT_EQ(cache.peek<int>(a, "k"), std::nullopt);
    EXPECT_EQ(cache.peek<int>(ResidentZone{"zone7", 300'000, 8}, "k"), 7);
}

TEST_F(ResidentCacheTest, ChangeEventsOfRemoveUpdateAndHooks) {
    cache.remove(kZone, QStringLiteral("none"));  // no bucket
    cache.put(kZone, "p/1", 1);
    cache.put(kZone, "p/2", 2);
    cache.put(kZone, "q", 3);
    cache.remove(kZone, QStringLiteral("missing"));
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(cache.updateAll<int>(kZone, [](const QString&, const int&) { return Opt(); }), 0);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(cache.updateAll<int>(kZone, [](const QString&, const int& v) { return Opt(v * 10); }, "p/"), 2);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].key, std::nullopt);
    EXPECT_TRUE(changes[0].touches(kZone, "p/1"));
    EXPECT_FALSE(changes[0].touches(ResidentZone{"other", 1, 1}, "p/1"));
    EXPECT_EQ(cache.peek<int>(kZone, "p/2"), 20);
    EXPECT_EQ(cache.peek<int>(kZone, "q"), 3);
    EXPECT_TRUE(cache.update<int>(kZone, "q", [](const int& v) { return v + 1; }));
    EXPECT_EQ(changes.back().kind, ResidentChangeKind::updated);
    EXPECT_EQ(changes.back().key, QStringLiteral("q"));
    cache.remove(kZone);
    EXPECT_EQ(changes.back().kind, ResidentChangeKind::removed);
    EXPECT_EQ(cache.length(kZone), 0);

    // A throwing subscriber does not stop the others; one may unsubscribe itself.
    int later = 0;
    std::function<void()> selfOff;
    auto thrower = cache.listen([](const ResidentChange&) { throw std::runtime_error("boom"); });
    selfOff = cache.listen([&](const ResidentChange&) {
        ++later;
        selfOff();
    });
    cache.invalidate(kZone);
    cache.invalidate(kZone);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(changes.back().kind, ResidentChangeKind::invalidated);
    thrower();
}

TEST(ResidentCacheHooksTest, TheCacheFollowsSessionAccountAndLanguage) {
    ResidentCache cache;
    std::vector<ResidentChange> changes;
    auto off = cache.listen([&](const ResidentChange& c) { changes.push_back(c); });
    cache.accountChanged("");  // no account yet, none before: nothing
    EXPECT_TRUE(changes.empty());
    cache.accountChanged("a");
    cache.accountChanged("a");  // the same account: nothing
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].reason, ResidentClearReason::session);
    cache.languageChanged();
    EXPECT_EQ(changes.back().reason, ResidentClearReason::language);
    cache.sessionChanged();
    EXPECT_EQ(changes.back().reason, ResidentClearReason::session);
    cache.accountChanged("a");  // forgotten by the session change: clears again
    EXPECT_EQ(changes.size(), 4u);
    off();
}

}  // namespace
}  // namespace zk
