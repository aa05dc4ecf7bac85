/*
 * Checks how callers share one asset list request, which items of a reply are kept, and how an
 * editor's asset choice moves between waiting, offering and failed. No request ends by itself:
 * HeldLoads parks each one in its coroutine until finish() emits its signal, so a test decides the
 * order in which they end. The index in started is the order of sending, and its size shows how
 * many requests the cache really made. start() runs a caller detached and returns an Outcome at
 * once, which spinUntil then waits on.
 */
#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/result.h"
#include "core/uncaught_error.h"
#include "core/util/load_fail.h"
#include "features/flow/forms/balance_assets_load.h"
#include "services/money/balance/balance_flow_assets.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace zk {
namespace {

// A loader whose requests end when the test says, each with its own outcome.
struct HeldLoads {
    struct Pending {
        FlightSignal end;
        BalanceFlowAssetList list;
        bool refuse = false;
        bool finished = false;
    };
    std::deque<std::shared_ptr<Pending>> started;

    BalanceFlowAssetCache::Loader loader() {
        // A lambda coroutine reads its captures from the lambda object, not from its own frame, so
        // that object has to be kept while the request is suspended. The captured this also means
        // HeldLoads must outlive the requests.
        return keepCaptures([this]() -> QCoro::Task<BalanceFlowAssetList> {
            auto p = std::make_shared<Pending>();
            // Stored before the suspension, so finish() can reach the request as soon as it has
            // started.
            started.push_back(p);
            co_await qCoro(&p->end, &FlightSignal::done);
            if (p->refuse) throw LoadFailError(Result::fromErrorCode(QStringLiteral("perm.denied"), QString()));
            co_return std::as_const(p->list);
        });
    }
    // Request i must have started already; the index is not checked. The outcome is written before
    // the signal, because emitting may resume the coroutine at once and it reads both fields then.
    void finish(std::size_t i, BalanceFlowAssetList list, bool refuse = false) {
        started[i]->list = std::move(list);
        started[i]->refuse = refuse;
        Q_EMIT started[i]->end.done();
    }
};

QList<BalanceFlowAsset> listOf(const char* code) {
    BalanceFlowAsset a;
    a.asset = QString::fromLatin1(code);
    return {a};
}

// Collects what one caller got.
struct Outcome {
    bool done = false;
    BalanceFlowAssetList list;
    bool refused = false;
};
// The Outcome is held by value, so it lives as long as the detached coroutine even if the test
// drops it. The cache is only a reference and must outlive the call.
QCoro::Task<> collect(BalanceFlowAssetCache& cache, bool fresh, std::shared_ptr<Outcome> out) {
    try {
        auto load = loadBalanceFlowAssets(cache, fresh);
        out->list = co_await load;
    } catch (const LoadFailError&) {
        out->refused = true;
    }
    // Set last and on both paths, so once done is true the other fields are final. A reply without
    // a list leaves refused false; only a thrown LoadFailError sets it.
    out->done = true;
}
std::shared_ptr<Outcome> start(BalanceFlowAssetCache& cache, bool fresh) {
    auto out = std::make_shared<Outcome>();
    runDetached(collect(cache, fresh, out));
    return out;
}

TEST(BalanceFlowAssetCacheTest, CallersShareOneRequestAndFreshReplacesIt) {
    HeldLoads loads;
    BalanceFlowAssetCache cache(loads.loader());
    auto a = start(cache, false);
    auto b = start(cache, false);
    // The second caller came while the first request was open, and joined it.
    ASSERT_EQ(loads.started.size(), 1u);
    loads.finish(0, listOf("PTS"));
    ASSERT_TRUE(test::spinUntil([&] { return a->done && b->done; }));
    ASSERT_TRUE(a->list && b->list);
    ASSERT_EQ(a->list->size(), 1) << b->list->size();
    EXPECT_EQ(b->list->front().asset, QStringLiteral("PTS"));
    // A done request with a list keeps serving; fresh starts another.
    auto c = start(cache, false);
    ASSERT_TRUE(test::spinUntil([&] { return c->done; }));
    EXPECT_EQ(loads.started.size(), 1u);
    auto d = start(cache, true);
    EXPECT_EQ(loads.started.size(), 2u);
    loads.finish(1, listOf("MYR"));
    ASSERT_TRUE(test::spinUntil([&] { return d->done; }));
    EXPECT_EQ(d->list->front().asset, QStringLiteral("MYR"));
}

TEST(BalanceFlowAssetCacheTest, AFailedRequestLeavesTheCacheButNeverANewerOne) {
    HeldLoads loads;
    BalanceFlowAssetCache cache(loads.loader());
    auto old = start(cache, false);
    auto newer = start(cache, true);
    ASSERT_EQ(loads.started.size(), 2u);
    loads.finish(0, std::nullopt);  // the older one fails after the newer took its place
    ASSERT_TRUE(test::spinUntil([&] { return old->done; }));
    EXPECT_EQ(old->list, std::nullopt);
    EXPECT_TRUE(cache.cached());
    auto joined = start(cache, false);
    EXPECT_EQ(loads.started.size(), 2u);  // joins the newer
    // The refusal reaches both callers waiting on this request and empties the cache, so the next
    // call, though not fresh, sends a third one.
    loads.finish(1, std::nullopt, true);
    ASSERT_TRUE(test::spinUntil([&] { return newer->done && joined->done; }));
    EXPECT_TRUE(newer->refused);
    EXPECT_TRUE(joined->refused);
    EXPECT_FALSE(cache.cached());
    start(cache, false);
    EXPECT_EQ(loads.started.size(), 3u);
}

TEST(BalanceFlowAssetCacheTest, TheListReplyKeepsReadableItemsInOrder) {
    // Four items go in: B is fine, "x" is not an object, C has 39 decimals, which is not accepted,
    // and A with 0 decimals is. What is left is B then A, the order of the reply and not of the
    // alphabet.
    const Json value{{"items", Json::array({{{"asset", "B"}, {"decimals", 2}}, "x", {{"asset", "C"}, {"decimals", 39}},
                                           {{"asset", "A"}, {"decimals", 0}}})}};
    const BalanceFlowAssetList list = balanceFlowAssetsOf(value);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(list->at(0).asset, QStringLiteral("B"));
    EXPECT_EQ(list->at(1).asset, QStringLiteral("A"));
    // Items that are no array, or a reply that is no object, give no list at all, which is
    // different from an empty one.
    EXPECT_EQ(balanceFlowAssetsOf(Json{{"items", "x"}}), std::nullopt);
    EXPECT_EQ(balanceFlowAssetsOf(Json::array()), std::nullopt);
}

// The asset choice of an editor over a held list.
TEST(BalanceAssetsLoadTest, TheChoiceWaitsThenOffersTheKeptAssets) {
    HeldLoads loads;
    BalanceFlowAssetCache cache(loads.loader());
    BalanceFormDeps deps;
    deps.assets = [&cache](bool fresh) { return loadBalanceFlowAssets(cache, fresh); };
    int loaded = 0;
    int changed = 0;
    // Only assets of kind 2 are offered. loaded counts finished lists, and changed counts each
    // time the host is told to rebuild.
    auto load = std::make_unique<BalanceAssetsLoad>(
        deps, [](const BalanceFlowAsset& a) { return a.kind == 2; }, [&] { ++loaded; }, [&] { ++changed; });
    load->start();
    using Mode = BalanceAssetFieldModel::Mode;
    EXPECT_EQ(load->field(QStringLiteral("flow_bal_loading_wait"), QString()).mode, Mode::spinner);
    EXPECT_EQ(load->assetError(QStringLiteral("PTS")), QStringLiteral("flow_bal_loading_wait"));
    BalanceFlowAsset pts;
    pts.asset = QStringLiteral("PTS");
    pts.kind = 2;
    BalanceFlowAsset myr;
    myr.asset = QStringLiteral("MYR");
    // MYR keeps its default kind, so the filter drops it although the reply lists it.
    loads.finish(0, QList<BalanceFlowAsset>{myr, pts});
    ASSERT_TRUE(test::spinUntil([&] { return changed == 1; }));
    EXPECT_EQ(loaded, 1);
    // The wait goes by itself; a prefilled code the list lacks stays, marked.
    const BalanceAssetFieldModel waited = load->field(QStringLiteral("flow_bal_loading_wait"), QStringLiteral("PTS"));
    EXPECT_EQ(waited.mode, Mode::select);
    EXPECT_EQ(waited.options, QStringList{QStringLiteral("PTS")});
    EXPECT_EQ(waited.error, std::nullopt);
    const BalanceAssetFieldModel unknown = load->field(std::nullopt, QStringLiteral("MYR"));
    // The filtered-out MYR is treated like a code the list never had: it is added after PTS so the
    // editor keeps it, and carries the error.
    EXPECT_EQ(unknown.options, (QStringList{QStringLiteral("PTS"), QStringLiteral("MYR")}));
    EXPECT_EQ(unknown.error, QStringLiteral("flow_bal_err_asset_unknown"));
    EXPECT_EQ(load->assetError(QStringLiteral("MYR")), QStringLiteral("flow_bal_err_asset_unknown"));
    EXPECT_EQ(load->assetError(QString()), QStringLiteral("flow_bal_err_asset"));
    EXPECT_EQ(load->assetError(QStringLiteral("PTS")), std::nullopt);

    // A refused retry: the failure state with its error; the host is gone before a late reply.
    load->retry();
    loads.finish(1, std::nullopt, true);
    // One rebuild came from the first list, the second from retry() going back to waiting, the
    // third from the refusal.
    ASSERT_TRUE(test::spinUntil([&] { return changed == 3; }));
    EXPECT_TRUE(load->failed());
    EXPECT_TRUE(load->loadError());
    EXPECT_EQ(load->field(QStringLiteral("flow_bal_assets_failed"), QString()).mode, Mode::failed);
    EXPECT_EQ(load->field(QStringLiteral("flow_bal_assets_failed"), QString()).error, std::nullopt);
    EXPECT_EQ(load->assetError(QStringLiteral("PTS")), QStringLiteral("flow_bal_assets_failed"));
    load->retry();
    // Destroyed while request 2 is still open. Its late reply must not call back, so changed stops
    // at 4: the three before and the one from this last retry().
    load.reset();
    loads.finish(2, QList<BalanceFlowAsset>{pts});
    QCoreApplication::processEvents();
    EXPECT_EQ(changed, 4);  // only the retry's own rebuild
}

}  // namespace
}  // namespace zk
