// The promotion editor and list against the test peer, in process, as the
// owner of the demo store: a promotion of each kind is made, started, changed
// within what a running promotion allows (a later end, a larger budget),
// refused before sending an earlier end, stopped and deleted, kind 1 only
// from its end on; a change another staff member saved meanwhile meets the
// next save as a conflict and the form shows theirs; the list shows each
// state under its tab.
#include "features/shop/promo/shop_mpromo_edit_controller.h"
#include "features/shop/promo/shop_mpromo_list_controller.h"

#include "core/keep_captures.h"
#include "peer/shop_peer.h"
#include "platform/host_facts.h"
#include "repositories/shop/promo/shop_promo_api.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace zk::shop_mpromo_peer_test {

const QString kStore = QStringLiteral("1001");

// Wraps a plain value as a finished task for the editor's asynchronous dependencies. The value is
// taken by copy, so it lives in the coroutine's frame and not in the caller's.
template <typename T>
QCoro::Task<T> ready(T value) {
    co_return value;
}

// Turns a wall-clock time in the store's zone into epoch milliseconds, independent of the zone of
// the machine running the test: 10:00 on 2 January 2027 is 02:00 UTC.
qint64 klMs(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone("Asia/Kuala_Lumpur")).toMSecsSinceEpoch();
}

class ShopMPromoPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        shop.install(peer);
        // The peer reads the same manual clock the editor is given, so moving it shifts both sides
        // together and they agree on whether a promotion has ended.
        shop.promos.nowMs = [this] { return clock.nowMs(); };
        // Keeps the store's first product, for the gift rule of kind 5 to hand out.
        for (const peer::ShopPeer::Product& p : shop.products())
            if (p.merchantid == kStore && giftProduct.isEmpty()) giftProduct = p.productid;
        ASSERT_FALSE(giftProduct.isEmpty());
    }

    // Stands in for the network: it builds the call as the owner's session and runs the peer's
    // handler directly. A path without a handler comes back as a failed Result with the key
    // "no.handler", so a wrong path shows up as an error in the editor.
    QCoro::Task<Result> post(QString path, Json body) {
        peer::SealedCall call;
        call.body = withHostPlatform(body);
        call.session.sn = QString::fromLatin1(peer::ShopMerchantPeer::kOwnerSn);
        call.request.path = QStringLiteral("/api/v1") + path;
        call.request.headers.append(qMakePair(QByteArrayLiteral("lang"), QByteArrayLiteral("en_US")));
        const peer::SealedCallHandler handler = peer.sealedHandlerOf(call.request.path);
        co_return Result::fromMap(handler ? handler(call).map : Json{{"state", -1}, {"key", "no.handler"}});
    }

    // The currency and zone matter to the results: typed amounts are stored in MYR minor units and
    // picked times are read in this zone.
    ShopManage store() const {
        ShopManage s;
        s.merchantid = kStore;
        s.currency = QStringLiteral("MYR");
        s.lang = QStringLiteral("en");
        s.tz = QStringLiteral("Asia/Kuala_Lumpur");
        s.my.rel = 1;
        return s;
    }

    // Without an argument the editor opens on a new promotion. Its dependencies point at the
    // fixture, so the editor must be gone before the fixture is; a local in the test body is.
    std::unique_ptr<ShopMPromoEditController> editor(std::optional<ShopPromo> promo = std::nullopt) {
        ShopMPromoEditDeps d;
        d.get = [this](QString m, QString p) { return api.mGet(std::move(m), std::move(p)); };
        d.save = [this](QString m, ShopPromoSaveBody b) { return api.mSave(std::move(m), std::move(b)); };
        // Anything other than "start" or "stop" is sent as a delete, so a mistyped action in a
        // test would delete the promotion.
        d.act = keepCaptures([this](QString a, QString m, ShopPromo p) -> QCoro::Task<> {
            if (a == QLatin1String("start")) co_await api.mStart(m, p);
            else if (a == QLatin1String("stop")) co_await api.mStop(m, p);
            else co_await api.mDelete(m, p);
        });
        d.productSkus = [](QString, QString) { return ready(QList<QPair<QString, QString>>{}); };
        d.pickProduct = [this](QString, QSet<QString>) {
            return ready(std::optional<QPair<QString, QString>>(QPair<QString, QString>{giftProduct, "Gift"}));
        };
        // Hands out nextTime as it stands and does not clear it, so it must be set before each
        // pick.
        d.pickTime = [this](QString, QDateTime) { return ready(nextTime); };
        // Every confirmation is answered yes, so act() goes through without a dialog.
        d.confirm = [](ConfirmDialogArgs) { return ready(true); };
        d.toast = [this](const QString& text, MessageType) { toasts << text; };
        d.time.clock = &clock;
        auto c = std::make_unique<ShopMPromoEditController>(std::move(d), store(), std::move(promo));
        // Records each close with its result, which lets a test check both that the editor closed
        // and that it did so only once.
        QObject::connect(c.get(), &ShopMPromoEditController::closeWith, [this](std::optional<bool> r) { closed << r; });
        return c;
    }
    // Sets the time the fake picker will answer, then runs the editor's pick for the start or the
    // end. Only the date and time of day matter, since the editor reads them as the store's wall
    // clock.
    void pick(ShopMPromoEditController& c, bool start, QDate day, QTime at) {
        nextTime = QDateTime(day, at);
        test::await(c.pickTimeTask(start));
    }
    // The rule of each kind, typed as a merchant would.
    void fillKind(ShopMPromoEditController& c, qint64 kind) {
        c.setKind(kind);
        c.nameInput().setText(QStringLiteral("Kind ") + QString::number(kind));
        switch (kind) {
        // A coupon: 5 off from 30, at most 100 issued, each valid for 7 days. The peer stores the
        // two amounts as "500" and "3000".
        case 1:
            c.minInput().setText("30");
            c.offInput().setText("5");
            c.issueMaxInput().setText("100");
            c.validDaysInput().setText("7");
            break;
        case 2:
            c.tierInputs(0).min.setText("50");
            c.tierInputs(0).off.setText("5");
            // The form begins with one tier; the second must be added before its inputs can be
            // filled.
            c.addTier();
            c.tierInputs(1).min.setText("100");
            c.tierInputs(1).off.setText("12");
            break;
        case 3:
            c.pctInput().setText("15");
            c.capInput().setText("20");
            break;
        case 4: c.pctInput().setText("50"); break;
        case 5:
            c.minInput().setText("80");
            // The fake product picker answers with giftProduct, and only then is there a gift row
            // 0 whose quantity can be typed.
            test::await(c.addGiftTask());
            c.giftQty(0).setText("2");
            break;
        }
        // Stored as "10000", since 100 MYR is 10000 minor units.
        c.budgetInput().setText("100");
        // The start and end both lie after the fixture's clock, which stands at 08:00 on 1
        // January.
        pick(c, true, QDate(2027, 1, 2), QTime(10, 0));
        pick(c, false, QDate(2027, 1, 20), QTime(22, 0));
    }
    // Null once the promotion is deleted. The tests look it up afresh for each check instead of
    // keeping the pointer across a write.
    const peer::ShopPromoPeer::Promo* stored(const QString& promoid) const { return shop.promos.promo(promoid); }

    peer::TestPeer peer;
    peer::ShopPeer shop;
    test::ManualClock clock{klMs(2027, 1, 1, 8, 0)};
    ShopPromoApi api{[this](QString path, Json body, bool) { return post(std::move(path), std::move(body)); }};
    QString giftProduct;
    // The answer of the fake time picker; an empty one would be a pick without a time.
    std::optional<QDateTime> nextTime;
    QStringList toasts;
    QList<std::optional<bool>> closed;
};

TEST_F(ShopMPromoPeerTest, EachKindIsMadeStartedWidenedStoppedAndDeleted) {
    for (qint64 kind = 1; kind <= 5; ++kind) {
        SCOPED_TRACE(kind);
        // The five kinds share one fixture, so closes recorded for the previous kind must not
        // count for this one.
        closed.clear();
        auto c = editor();
        fillKind(*c, kind);
        test::await(c->save());
        ASSERT_FALSE(c->isNew()) << (c->state().get().error ? c->state().get().error->key.toStdString() : "saved nothing");
        const QString id = c->state().get().promo->promoid;
        ASSERT_NE(stored(id), nullptr);
        EXPECT_EQ(stored(id)->kind, kind);
        EXPECT_EQ(stored(id)->state, 1);
        EXPECT_EQ(stored(id)->budget, "10000");
        if (kind == 1) {
            // Amounts travel as strings in minor units while valid_days stays a number; an
            // untouched scope is sent as an empty object.
            EXPECT_EQ(stored(id)->cond, (Json{{"min", "3000"}, {"scope", Json::object()}, {"valid_days", 7}}));
            EXPECT_EQ(stored(id)->action, (Json{{"off", "500"}}));
            EXPECT_EQ(stored(id)->issueMax, 100);
        }
        if (kind == 2) EXPECT_EQ(stored(id)->action["tiers"].size(), 2u);
        if (kind == 5) EXPECT_EQ(stored(id)->action["gifts"][0]["qty"], "2");
        EXPECT_EQ(stored(id)->startMs, klMs(2027, 1, 2, 10, 0)) << "the store's wall clock, read in its zone";

        // Starting is allowed ahead of the start time: the clock still shows 1 January, yet the
        // state becomes 2 and the form turns limited.
        test::await(c->act("start"));
        ASSERT_EQ(c->state().get().promo->state, 2);
        EXPECT_TRUE(c->limited());

        // Within what a running promotion allows: the form as read back resends the same terms.
        c->budgetInput().setText("150");
        if (kind == 1) c->issueMaxInput().setText("200");
        pick(*c, false, QDate(2027, 1, 25), QTime(22, 0));
        // Taken before the save, so that a version one higher proves the peer accepted a single
        // write.
        const qint64 ver = c->state().get().promo->ver;
        test::await(c->save());
        ASSERT_FALSE(c->state().get().error);
        EXPECT_EQ(c->state().get().promo->ver, ver + 1) << "the server took it";
        EXPECT_EQ(stored(id)->budget, "15000");
        EXPECT_EQ(stored(id)->end, "2027-01-25 22:00");
        if (kind == 1) EXPECT_EQ(stored(id)->issueMax, 200);

        // An earlier end is refused before anything is sent.
        const qsizetype writes = shop.promos.writeBodies.size();
        // 21 January is later than the first end of the 20th but earlier than the saved end of the
        // 25th, so the refusal must compare with the end as last saved.
        pick(*c, false, QDate(2027, 1, 21), QTime(22, 0));
        test::await(c->save());
        ASSERT_TRUE(c->state().get().error);
        EXPECT_EQ(c->state().get().error->key, "spromo_err_end_later");
        EXPECT_EQ(shop.promos.writeBodies.size(), writes);
        // Reads the promotion back so that the refused end does not stay in the form for the steps
        // that follow.
        test::await(c->reload(id));

        test::await(c->act("stop"));
        ASSERT_EQ(c->state().get().promo->state, 3);
        if (kind == 1) {
            EXPECT_TRUE(c->acts().deleteLocked) << "its coupons may still be used";
            test::await(c->act("delete"));
            EXPECT_NE(stored(id), nullptr);
            EXPECT_EQ(shop.promos.writeBodies.size(), writes + 1) << "only the stop: nothing sent while locked";
            // Set to the very moment of the end, 22:00 on 25 January: the lock lifts at the end
            // itself, not a moment later.
            clock.setWall(c->state().get().promo->endMs);
            EXPECT_TRUE(c->acts().remove);
        }
        // Kinds 2 to 5 come here straight from the stop; kind 1 only once the clock has reached
        // its end.
        test::await(c->act("delete"));
        EXPECT_EQ(stored(id), nullptr);
        EXPECT_EQ(closed, (QList<std::optional<bool>>{true}));
        // Kind 1 left the clock at 25 January; without this the next kind's start on 2 January
        // would already be past.
        clock.setWall(klMs(2027, 1, 1, 8, 0));
    }
}

TEST_F(ShopMPromoPeerTest, AChangeSavedMeanwhileIsAConflictAndTheirsIsShown) {
    auto c = editor();
    fillKind(*c, 3);
    test::await(c->save());
    ASSERT_FALSE(c->isNew());
    const QString id = c->state().get().promo->promoid;
    // Another staff member renames it.
    ASSERT_TRUE(shop.promos.editMeanwhile(id, [](peer::ShopPromoPeer::Promo& p) { p.name = QStringLiteral("Their name"); }));
    c->nameInput().setText("My name");
    c->pctInput().setText("20");
    // The editor still holds the version from its own first save, which the peer has since moved
    // past.
    test::await(c->save());
    EXPECT_EQ(c->nameInput().value(), "Their name");
    EXPECT_EQ(c->pctInput().value(), "15") << "every edit dropped";
    EXPECT_FALSE(c->state().get().dirty);
    // The refused save wrote nothing: neither the name nor the percentage typed here replaced the
    // other member's data.
    EXPECT_EQ(stored(id)->name, "Their name");
    // The editor now holds the peer's current version, which the next save depends on.
    EXPECT_EQ(c->state().get().promo->ver, stored(id)->ver);
    // The next save carries the fresh version and goes through.
    c->nameInput().setText("Mine after all");
    test::await(c->save());
    EXPECT_EQ(stored(id)->name, "Mine after all");
}

TEST_F(ShopMPromoPeerTest, TheListShowsEachStateUnderItsTab) {
    QStringList ids;
    // Leaves two promotions behind: ids[0], of kind 2, stays in state 1, and ids[1], of kind 3, is
    // started into state 2.
    for (qint64 kind : {2, 3}) {
        auto c = editor();
        fillKind(*c, kind);
        test::await(c->save());
        ids << c->state().get().promo->promoid;
        if (kind == 3) test::await(c->act("start"));
    }
    ShopMPromoListDeps d;
    d.list = [this](QString m, qint64 state, QString cursor) { return api.mList(std::move(m), int(state), std::move(cursor)); };
    ShopMPromoListController list(std::move(d), store());
    // The first page is loaded and awaited directly, without start(), so its rows are there on the
    // next line.
    test::await(list.load(false));
    // The tab the list opens on does not filter by state: it shows both promotions.
    EXPECT_EQ(list.state().get().rows.size(), 2);
    list.setTab(2);
    // setTab() gives the test nothing to await, so the event loop is run until the loading flag
    // drops.
    ASSERT_TRUE(test::spinUntil([&] { return !list.state().get().loading; }));
    ASSERT_EQ(list.state().get().rows.size(), 1);
    EXPECT_EQ(list.state().get().rows[0].promoid, ids[1]);
    list.setTab(1);
    ASSERT_TRUE(test::spinUntil([&] { return !list.state().get().loading; }));
    ASSERT_EQ(list.state().get().rows.size(), 1);
    EXPECT_EQ(list.state().get().rows[0].promoid, ids[0]);
}

}  // namespace zk::shop_mpromo_peer_test
