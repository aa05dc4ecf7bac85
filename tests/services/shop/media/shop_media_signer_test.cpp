// The signer over scripted signing calls, a manual clock and a scheduler
// that runs the pump only when the test turns the loop.
#include "services/shop/media/shop_media_signer.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <deque>

namespace zk {
namespace shop_media_signer_test {

// Answers every key of a request with a URL "<url>/<key>" expiring at exp; a
// closed gate holds the answers until released.
class ScriptedSign : public ShopMediaSignCalls {
public:
    // The call is recorded before the wait, so a test can count a request that is still out. fail,
    // url and exp are read after the gate opens, so changes made meanwhile take effect. Items come
    // by value because the coroutine needs them after it suspends.
    QCoro::Task<Json> signProducts(Json items, bool admin, bool draft) override {
        calls.push_back(items);
        admins.push_back(admin);
        drafts.push_back(draft);
        while (held) co_await qCoro(&gate, &FlightSignal::done);
        if (fail) throw std::runtime_error("sign failed");
        co_return answer(items);
    }
    // The expiry goes out as a string here and as a number in catalogAnswer, so the signer has to
    // read both forms. A test sets itemKey to report an outcome for the product, such as
    // "shop.not_found".
    Json answer(const Json& items) const {
        Json reply = {{"items", Json::array()}};
        for (const Json& it : items) {
            Json urls = Json::array();
            for (const Json& k : it["keys"]) {
                const QString key = QString::fromStdString(k.get<std::string>());
                urls.push_back({{"k", toStd(key)},
                                {"url", toStd(url + "/" + key)},
                                {"th_url", toStd(url + "/th/" + key)},
                                {"exp_ms", std::to_string(exp)},
                                {"pending", pending}});
            }
            reply["items"].push_back({{"key", toStd(itemKey)},
                                      {"merchantid", it["merchantid"]},
                                      {"productid", it["productid"]},
                                      {"urls", urls}});
        }
        return reply;
    }
    // Unlike product signing, this ignores held and fail and answers at once.
    QCoro::Task<Json> signCatalog(QString, QString, QStringList keys) override {
        catalogCalls.append(keys);
        co_return catalogAnswer(keys);
    }
    // catalogExp gives single keys their own expiry, with exp as the fallback, so a thumbnail can
    // run out before its full picture.
    Json catalogAnswer(const QStringList& keys) const {
        Json items = Json::array();
        for (const QString& k : keys)
            items.push_back({{"key", toStd(k)}, {"url", toStd(url + "/" + k)}, {"exp_ms", catalogExp.value(k, exp)}});
        return Json{{"items", items}};
    }
    void release() {
        // held has to fall before the signal goes out; otherwise the waiting loop would see it
        // still set and wait again.
        held = false;
        Q_EMIT gate.done();
    }
    // Counts the keys of the request's first item, which is enough for requests about a single
    // product.
    int keysIn(int call) const { return int(calls.at(size_t(call))[0]["keys"].size()); }

    std::vector<Json> calls;
    std::vector<bool> admins;
    std::vector<bool> drafts;
    QList<QStringList> catalogCalls;
    QHash<QString, qint64> catalogExp;
    QString url = QStringLiteral("https://obj.example/a");
    qint64 exp = 0;
    bool pending = false;
    bool held = false;
    bool fail = false;
    QString itemKey;
    FlightSignal gate;
};

class ShopMediaSignerTest : public ::testing::Test {
protected:
    // The signer points into the fixture for its calls, clock and scheduler, so it has to be
    // destroyed before the fixture is.
    std::unique_ptr<ShopMediaSigner> make() {
        return std::make_unique<ShopMediaSigner>(&calls, time.source(), [this](auto fn) { turns.push_back(fn); });
    }
    // Each function is taken off the queue before it runs, because it may post more. The loop
    // drains those too, so one call runs the pump until nothing is waiting.
    void turn() {
        while (!turns.empty()) {
            auto fn = std::move(turns.front());
            turns.pop_front();
            fn();
        }
    }
    static QStringList keys(int n, const QString& prefix = QStringLiteral("k")) {
        QStringList out;
        for (int i = 0; i < n; ++i) out << prefix + QString::number(i);
        return out;
    }
    // The reference's own address lies under /own/ and the scripted ones under /a/, so a test can
    // tell which of the two won.
    static ShopMedia media(const QString& k, qint64 exp = 0, bool pending = false) {
        ShopMedia m;
        m.k = k;
        m.url = QStringLiteral("https://obj.example/own/") + k;
        m.expMs = exp;
        m.pending = pending;
        return m;
    }
    qint64 now() const { return time.clock.nowMs(); }

    test::ManualTime time;
    ScriptedSign calls;
    std::deque<std::function<void()>> turns;
    ShopMediaRef owner{false, QStringLiteral("7"), QStringLiteral("42"), {}, false, false};
};

TEST_F(ShopMediaSignerTest, KeysOfOneTurnShareOnePassInSlicesOfForty) {
    ShopMediaSigner s(&calls, time.source(), [this](auto fn) { turns.push_back(fn); });
    calls.exp = now() + 600'000;
    bool first = false, second = false;
    // A lambda coroutine reaches its captures through the lambda object, which here is a
    // temporary. keepCaptures keeps that object alive while the coroutine is suspended.
    auto runA = keepCaptures([&]() -> QCoro::Task<> {
        co_await s.refresh(owner, keys(60));
        first = true;
    });
    auto a = runA();
    auto runB = keepCaptures([&]() -> QCoro::Task<> {
        // This asks for k50 to k89, and k50 to k59 are also in the first request. The union is 90
        // keys, hence slices of 40, 40 and 10; without merging it would be 100.
        co_await s.refresh(owner, keys(90).mid(50));
        second = true;
    });
    auto b = runB();
    EXPECT_TRUE(calls.calls.empty()) << "nothing goes out before the next turn";
    turn();
    ASSERT_EQ(calls.calls.size(), 3u);
    EXPECT_EQ(calls.keysIn(0), 40);
    EXPECT_EQ(calls.keysIn(1), 40);
    EXPECT_EQ(calls.keysIn(2), 10);
    EXPECT_EQ(calls.calls[0][0]["merchantid"], "7");
    EXPECT_TRUE(test::spinUntil([&] { return first && second; }));
    EXPECT_FALSE(s.queued(owner.group()));
    EXPECT_EQ(s.urlOf(media("k89"), false), calls.url + "/k89");
    EXPECT_EQ(s.urlOf(media("k89"), true), calls.url + "/th/k89");

    // Asked less than 30 s ago: not again unless forced.
    time.advance(10'000);
    // The wait ends although no turn has run yet, because k1 was asked 10 s ago and there is
    // nothing to send.
    test::await(s.refresh(owner, {"k1"}));
    turn();
    EXPECT_EQ(calls.calls.size(), 3u);
    // Force passes over the 30 s window, so the same key goes out again at the same moment.
    auto forced = s.refresh(owner, {"k1"}, true);
    turn();
    test::await(std::move(forced));
    EXPECT_EQ(calls.calls.size(), 4u);
    time.advance(30'000);
    // k2 was last asked in the first pass, 40 s ago by now, so an ordinary refresh sends it again.
    auto again = s.refresh(owner, {"k2"});
    turn();
    test::await(std::move(again));
    EXPECT_EQ(calls.calls.size(), 5u);
}

TEST_F(ShopMediaSignerTest, PutKeepsTheLongerSignatureUnlessForcedOrPending) {
    // One held entry, one new answer and whether the new one must win. An expiry of 0 stands for
    // an address that does not run out, so it replaces a held one even though the number is
    // smaller.
    struct Case {
        const char* name;
        qint64 heldExp;
        bool heldPending;
        qint64 newExp;
        bool newPending;
        bool force;
        bool replaced;
    };
    const qint64 t = now();
    const Case cases[] = {
        {"earlier expiry keeps the held URL", t + 600'000, false, t + 300'000, false, false, false},
        {"later expiry replaces", t + 300'000, false, t + 600'000, false, false, true},
        {"a pending answer always replaces", t + 600'000, false, t + 300'000, true, false, true},
        {"an unsigned answer replaces", t + 600'000, false, 0, false, false, true},
        {"a held pending entry is replaced", t + 600'000, true, t + 300'000, false, false, true},
        {"a forced re-sign replaces an earlier expiry", t + 600'000, false, t + 300'000, false, true, true},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh signer, since an entry left from the case before would decide the
        // outcome.
        auto sp = make();
        ShopMediaSigner& s = *sp;
        s.put("g", {"k", "https://held", "", c.heldExp, c.heldPending});
        s.put("g", {"k", "https://new", "", c.newExp, c.newPending}, c.force);
        EXPECT_EQ(s.held("k")->url, c.replaced ? "https://new" : "https://held") << c.name;
    }
}

TEST_F(ShopMediaSignerTest, ForcedResignAnswerWinsOverTheRefusedLongerUrl) {
    auto sp = make();
    ShopMediaSigner& s = *sp;
    // The held URL has an hour left and the new one 15 minutes, so by the ordinary rule the
    // refused URL would stay. The force flag has to travel from refresh through to storing the
    // answer.
    s.put(owner.group(), {"k", "https://refused", "", now() + 3'600'000, false});
    calls.exp = now() + 900'000;  // the fresh signature runs out sooner
    auto done = s.refresh(owner, {"k"}, true);
    turn();
    test::await(std::move(done));
    EXPECT_EQ(s.urlOf(media("k"), false), calls.url + "/k");
    EXPECT_EQ(s.expOf(media("k")), calls.exp);

    // An ordinary answer later does not shorten it again.
    time.advance(31'000);
    calls.exp = now() + 60'000;
    calls.url = "https://obj.example/b";
    auto plain = s.refresh(owner, {"k"});
    turn();
    test::await(std::move(plain));
    EXPECT_EQ(s.urlOf(media("k"), false), "https://obj.example/a/k");
}

TEST_F(ShopMediaSignerTest, PendingLastsTwentySecondsThenTheReferenceApplies) {
    auto sp = make();
    ShopMediaSigner& s = *sp;
    calls.pending = true;
    auto done = s.refresh(owner, {"k"});
    turn();
    test::await(std::move(done));
    const ShopMedia m = media("k", now() + 600'000);
    EXPECT_TRUE(s.pendingOf(m));
    // The two steps pin the edge: at 19,999 ms the mark still holds, at exactly 20,000 ms it is
    // over.
    time.advance(19'999);
    EXPECT_TRUE(s.pendingOf(m));
    time.advance(1);
    EXPECT_FALSE(s.pendingOf(m));
    EXPECT_EQ(s.urlOf(m, false), m.url) << "the reference's own URL once the mark ran out";
    EXPECT_FALSE(s.held("k"));

    // The reference's own pending flag holds until cleared; a later signed answer ends any pending state.
    ShopMedia own = media("p", 0, true);
    EXPECT_TRUE(s.pendingOf(own));
    s.clearPending("p");
    EXPECT_FALSE(s.pendingOf(own));
    s.put(owner.group(), {"p", "https://p", "", 0, true});
    // After a pending entry, a signed answer for the same key ends the wait, even with the
    // reference's flag still set.
    s.put(owner.group(), {"p", "https://p2", "", 0, false});
    EXPECT_FALSE(s.pendingOf(own));
    EXPECT_EQ(s.urlOf(own, false), "https://p2");
}

TEST_F(ShopMediaSignerTest, AnswerAfterClearChangesNothingAndReleasesWaiters) {
    auto sp = make();
    ShopMediaSigner& s = *sp;
    s.noteThumb([] {
        ShopMedia m;
        m.k = "c1";
        m.th = "c1t";
        return m;
    }());
    calls.held = true;
    calls.exp = now() + 600'000;
    bool done = false;
    auto run = keepCaptures([&]() -> QCoro::Task<> {
        co_await s.refresh(owner, QStringList(QStringLiteral("k")));
        done = true;
    });
    auto t = run();
    turn();
    ASSERT_EQ(calls.calls.size(), 1u);
    // The clear comes while the answer is held back and raises the generation to 1. The late
    // answer must store nothing, but the waiting refresh must still return or its caller would
    // hang.
    s.clear();  // signed out while the request is out
    calls.release();
    EXPECT_TRUE(test::spinUntil([&] { return done; }));
    EXPECT_FALSE(s.held("k"));
    EXPECT_EQ(s.urlOf(media("k"), false), media("k").url);
    EXPECT_EQ(s.generation(), 1u);
}

TEST_F(ShopMediaSignerTest, FailuresReleaseWaitersAndGoneProductsAreForgotten) {
    auto sp = make();
    ShopMediaSigner& s = *sp;
    QList<ShopMediaRef> forgotten;
    s.setForgetProduct([&](const ShopMediaRef& r) { forgotten << r; });
    calls.fail = true;
    // The thrown error does not reach the caller of refresh; a failure shows as a key that still
    // has no URL.
    auto failed = s.refresh(owner, {"k"});
    turn();
    test::await(std::move(failed));
    EXPECT_FALSE(s.held("k"));
    // No time passes between the two attempts. The second goes out because a failed slice does not
    // count as asked, so the 30 s window does not apply.
    auto retried = s.refresh(owner, {"k"});
    turn();
    test::await(std::move(retried));
    EXPECT_EQ(calls.calls.size(), 2u) << "a failed slice keeps no asked time";

    calls.fail = false;
    // With this key the reply says that the product is gone, and the signer passes the reference
    // on to the forget callback exactly once.
    calls.itemKey = "shop.not_found";
    auto gone = s.refresh(owner, {"k"});
    turn();
    test::await(std::move(gone));
    ASSERT_EQ(forgotten.size(), 1);
    EXPECT_EQ(forgotten[0], owner);
}

TEST_F(ShopMediaSignerTest, CatalogueSlicesCarryThumbnailsAndTakeTheEarlierExpiry) {
    auto sp = make();
    ShopMediaSigner& s = *sp;
    // Catalogue groups are named by the last id alone and product groups by both ids, each with
    // its own prefix, so the two cannot collide.
    ShopMediaRef cat{true, "7", "900", {}, false, false};
    EXPECT_EQ(cat.group(), "c:900");
    EXPECT_EQ(owner.group(), "p:7:42");
    ShopMedia m;
    m.k = "c0";
    m.th = "c0t";
    s.noteThumb(m);
    calls.exp = now() + 600'000;
    calls.catalogExp.insert("c0t", now() + 100'000);
    // 30 keys make slices of 25 and 5. The known thumbnail c0t travels right behind c0 without
    // counting towards the 25, so the first request has 26 entries.
    auto done = s.refresh(cat, keys(30, "c"));
    turn();
    test::await(std::move(done));
    ASSERT_EQ(calls.catalogCalls.size(), 2);
    EXPECT_EQ(calls.catalogCalls[0].size(), 26) << "25 keys and the one known thumbnail";
    EXPECT_EQ(calls.catalogCalls[0].mid(0, 2), QStringList({"c0", "c0t"}));
    EXPECT_EQ(calls.catalogCalls[1].size(), 5);
    EXPECT_EQ(s.urlOf(m, true), calls.url + "/c0t");
    // The full picture lasts 600 s and its thumbnail 100 s. The reference counts as good until the
    // first of them runs out.
    EXPECT_EQ(s.expOf(m), now() + 100'000);
}

TEST_F(ShopMediaSignerTest, AnswersOnlyFillKeysTheSliceAsked) {
    // A reply that names a key nobody asked for plants nothing.
    class Planting : public ScriptedSign {
    public:
        // The reply is the same whatever was asked. The foreign key comes first in it, so the
        // signer has to skip that entry and still take the one behind it.
        QCoro::Task<Json> signProducts(Json, bool, bool) override { co_return reply(); }
        static Json reply() {
            return Json{
                {"items",
                 {{{"merchantid", "7"},
                   {"productid", "42"},
                   {"urls", {{{"k", "other"}, {"url", "https://evil"}}, {{"k", "k"}, {"url", "https://ok"}}}}}}}};
        }
    } planting;
    ShopMediaSigner p(&planting, time.source(), [this](auto fn) { turns.push_back(fn); });
    auto done = p.refresh(owner, {"k"});
    turn();
    test::await(std::move(done));
    EXPECT_EQ(p.held("k")->url, "https://ok");
    EXPECT_FALSE(p.held("other"));
}

}  // namespace shop_media_signer_test
}  // namespace zk
