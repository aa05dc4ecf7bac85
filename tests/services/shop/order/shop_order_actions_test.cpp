// The buyer order action registry: which of a card's allowed actions show and
// in what order, replacing a built-in, hide tests only on cards; the built-ins'
// dialogs, calls, toasts, reloads and pages; the prepare steps' run; and the
// later areas' points taken over.
#include "services/shop/order/shop_order_actions.h"

#include "core/registry.h"
#include "core/translator.h"
#include "services/shop/order/shop_order_api.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_order_actions_test_detail {

// Runs order actions by name and records what each one asks, posts, toasts, opens and reloads.
// SetUp() gives the registry ports that write into the fixture's lists; run() finds an action,
// hands it a card, the recording api and a reload counter, and waits for it to end. Posts are
// answered with the fixture's reply and questions with its answer, so a test sets both before
// run(). The translator returns the key and its parameters instead of wording, which is why
// expectations compare keys.
class ParamTexts : public Translator {
public:
    // The registry is process-wide, so this object binds itself for its own lifetime. Without the
    // null bind in the destructor a later test would reach a destroyed translator; one bound
    // earlier is not put back.
    ParamTexts() { Registry::instance().bind<Translator>(this); }
    ~ParamTexts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return "en_US"; }
    // QMap iterates in key order, so the text does not depend on the order the parameters were
    // added: "shopo_rebuy_partial" with n = 2 gives "shopo_rebuy_partial n=2", and no parameters
    // leave the bare key.
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        QStringList parts{key};
        for (auto it = params.cbegin(); it != params.cend(); ++it) parts.append(it.key() + "=" + it.value());
        return parts.join(' ');
    }
};

// Keeps the arguments of each opened chat, so a test can tell that no chat was opened from one
// opened with the wrong peer or name.
class Chats : public ChatRoomOpener {
public:
    void openChat(const ChatRoomArgs& args, bool) override { opened.append(args); }
    QList<ChatRoomArgs> opened;
};

// Ids and store name are fixed because tests compare against them: "880001" must reach the payment
// page and "Tea House" is the fallback chat name. Pass an empty checkoutid for a card without a
// checkout to pay.
ShopOrderCard card(QStringList actions, QString checkoutid = QStringLiteral("880001")) {
    ShopOrderCard c;
    c.orderid = QStringLiteral("501");
    c.merchantid = QStringLiteral("7");
    c.checkoutid = std::move(checkoutid);
    c.store.name = QStringLiteral("Tea House");
    c.actions = std::move(actions);
    return c;
}

}  // namespace shop_order_actions_test_detail

class ShopOrderActionsTest : public ::testing::Test {
protected:
    // The ports capture the fixture, so they must not be called after it is gone.
    void SetUp() override {
        ShopOrderActionPorts p;
        // Only the title and the danger flag are recorded, joined as "title danger"; a title
        // without the suffix therefore also proves that the dialog was not a danger one.
        p.confirm = [this](QWidget*, QString title, QString, QString, bool danger) -> QCoro::Task<bool> {
            asked.append(title + (danger ? " danger" : ""));
            co_return answer;
        };
        p.toast = [this](QString text, MessageType type) { toasts.append({text, type}); };
        // A coroutine lambda reads its captures through the closure object, so the port must stay
        // alive until the returned task has ended.
        p.openPage = [this](QWidget*, RouteId route, QMap<QString, QString> query) -> QCoro::Task<> {
            pages.append({route, query});
            co_return;
        };
        p.forgetCartCount = [this] { ++forgotCount; };
        p.chatRoom = [this]() -> ChatRoomOpener* { return &chats; };
        actions.setPorts(p);
    }
    // Records the path only; body and quiet flag are covered by the api's own tests.
    QCoro::Task<Result> serve(QString path, Json, bool) {
        posted.append(path);
        co_return reply;
    }
    // A failed ASSERT leaves only this helper, not the test that called it. Callers wrap run() in
    // ASSERT_NO_FATAL_FAILURE so that an unknown action name stops them too.
    void run(const QString& name, const ShopOrderCard& c) {
        const ShopOrderAction* a = actions.find(name);
        ASSERT_TRUE(a) << name.toStdString();
        // The reload closure lives in ctx, which stays in scope until await() returns, so the
        // coroutine can count through it.
        ShopOrderActionCtx ctx{nullptr, c, &api, [this]() -> QCoro::Task<> {
                                   ++reloads;
                                   co_return;
                               }};
        await(a->run(ctx));
    }
    static QStringList names(const QList<QPair<QString, const ShopOrderAction*>>& shown) {
        QStringList out;
        for (const auto& [n, a] : shown) out << n;
        return out;
    }
    static Result ok(const Json& v) { return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", v}}); }

    // Declared before the registry, so the translator is bound before actions is built and unbound
    // after it is destroyed.
    shop_order_actions_test_detail::ParamTexts texts;
    shop_order_actions_test_detail::Chats chats;
    ShopOrderActions actions;
    bool answer = true;
    QStringList asked;
    QList<QPair<QString, MessageType>> toasts;
    QList<QPair<RouteId, QMap<QString, QString>>> pages;
    int forgotCount = 0;
    int reloads = 0;
    QStringList posted;
    Result reply = ok(Json::object());
    // The lambda is no coroutine itself: it forwards to serve(), whose by-value parameters are
    // kept in the coroutine's own frame.
    ShopOrderApi api{[this](QString p, Json b, bool q) { return serve(std::move(p), std::move(b), q); }};
};

TEST_F(ShopOrderActionsTest, ACardShowsItsRegisteredActionsPrimaryFirst) {
    using shop_order_actions_test_detail::card;
    // The tests here run seven names without registering them first: pay, claim_paid, cancel,
    // confirm_receipt, extend_receipt, rebuy and contact.
    EXPECT_EQ(ShopOrderActions::builtIns().size(), 7);
    // Only the primary action moves: pay jumps ahead of cancel, while cancel and contact keep the
    // order the card gave them.
    EXPECT_EQ(names(actions.visible(card({"cancel", "pay", "contact"}), true)), QStringList({"pay", "cancel", "contact"}));
    EXPECT_EQ(names(actions.visible(card({"contact", "made_up", "confirm_receipt", "extend_receipt"}), true)),
              QStringList({"confirm_receipt", "contact", "extend_receipt"}));
    EXPECT_TRUE(actions.visible(card({"made_up", "refund"}), false).isEmpty()) << "nobody registered these";
    EXPECT_EQ(actions.find("pay")->label(), "shopo_act_pay");

    ShopOrderAction mine;
    mine.label = [] { return QStringLiteral("mine"); };
    mine.primary = true;
    mine.hideWhen = [](const ShopOrderCard& c) { return c.state == 50; };
    // Registering under a taken name replaces the entry instead of adding a second one. The new
    // cancel is primary, so it now leads although the card lists contact first.
    actions.register_(QStringLiteral("cancel"), mine);
    ShopOrderCard done = card({"contact", "cancel"});
    EXPECT_EQ(names(actions.visible(done, true)), QStringList({"cancel", "contact"})) << "the replacement is primary";
    EXPECT_EQ(actions.visible(done, true).first().second->label(), "mine");
    // State 50 meets hideWhen, which counts only when the second argument of visible() is true.
    done.state = 50;
    EXPECT_EQ(names(actions.visible(done, true)), QStringList({"contact"})) << "hidden on a card";
    EXPECT_EQ(names(actions.visible(done, false)), QStringList({"cancel", "contact"})) << "shown on the detail page";
}

TEST_F(ShopOrderActionsTest, ConfirmedCallsToastAndReloadWhateverTheirOutcome) {
    using shop_order_actions_test_detail::card;
    answer = false;
    ASSERT_NO_FATAL_FAILURE(run("cancel", card({"cancel"})));
    EXPECT_EQ(asked, QStringList({"shopo_cancel_confirm danger"}));
    EXPECT_TRUE(posted.isEmpty()) << "declined: nothing sent";
    EXPECT_EQ(reloads, 0);

    // Stays true for the rest of the test, so the following actions get past their dialogs.
    answer = true;
    ASSERT_NO_FATAL_FAILURE(run("confirm_receipt", card({"confirm_receipt"})));
    EXPECT_EQ(posted.last(), "/shop/order/confirm_receipt");
    // Asserted, not expected, because last() on an empty list is undefined.
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.last(), qMakePair(QStringLiteral("shopo_receipt_confirmed"), MessageType::success));
    EXPECT_EQ(reloads, 1);

    reply = Result::fromMap(Json{{"state", -1}, {"key", "shop.order_state"}});
    ASSERT_NO_FATAL_FAILURE(run("cancel", card({"cancel"})));
    EXPECT_EQ(posted.last(), "/shop/order/cancel");
    EXPECT_EQ(toasts.size(), 1) << "the transport showed the failure";
    EXPECT_EQ(reloads, 2) << "a failed cancel still reloads";
    // A state of 1 does not make this a success, since the key says the feature is off; the reload
    // still follows, taking the count from 2 to 3.
    reply = Result::fromMap(Json{{"state", 1}, {"key", "feature.off"}});
    ASSERT_NO_FATAL_FAILURE(run("extend_receipt", card({"extend_receipt"})));
    EXPECT_EQ(asked.last(), "shopo_extend_title");
    EXPECT_EQ(reloads, 3);
}

TEST_F(ShopOrderActionsTest, PayOpensTheCheckoutsPaymentAndReloadsAfter) {
    using shop_order_actions_test_detail::card;
    // With no checkoutid there is nothing to open, so the action warns and stops before both page
    // and reload.
    ASSERT_NO_FATAL_FAILURE(run("claim_paid", card({"claim_paid"}, "")));
    EXPECT_EQ(toasts, (QList<QPair<QString, MessageType>>{{"shopo_pay_unavailable", MessageType::warn}}));
    EXPECT_TRUE(pages.isEmpty());
    EXPECT_EQ(reloads, 0);
    ASSERT_NO_FATAL_FAILURE(run("pay", card({"pay"})));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].first, RouteId::shopPay);
    EXPECT_EQ(pages[0].second.value("checkoutid"), "880001");
    EXPECT_EQ(reloads, 1);
}

TEST_F(ShopOrderActionsTest, RebuyForgetsTheCartCountAndOpensTheCart) {
    using shop_order_actions_test_detail::card;
    // Only a whole number of skipped items above 0 makes the rebuy partial. In the last case "1.5"
    // is not whole and reads as 0, so the plain success toast appears.
    struct Case {
        Json reply;
        QPair<QString, MessageType> toast;
    } cases[] = {{Json{{"added", 2}, {"skipped", 0}}, {"shopo_rebuy_done", MessageType::success}},
                 {Json{{"added", 1}, {"skipped", 2}}, {"shopo_rebuy_partial n=2", MessageType::warn}},
                 {Json{{"added", 1}, {"skipped", "1.5"}}, {"shopo_rebuy_done", MessageType::success}}};
    for (const Case& c : cases) {
        reply = ok(c.reply);
        // Toasts and pages start empty in each round so they can be compared exactly; forgotCount
        // is left to add up to 3 over the three cases.
        toasts.clear();
        pages.clear();
        ASSERT_NO_FATAL_FAILURE(run("rebuy", card({"rebuy"})));
        EXPECT_EQ(toasts, (QList<QPair<QString, MessageType>>{c.toast})) << c.reply.dump();
        ASSERT_EQ(pages.size(), 1);
        EXPECT_EQ(pages[0].first, RouteId::shopCart);
    }
    EXPECT_EQ(forgotCount, 3);
    EXPECT_EQ(reloads, 0) << "a rebuy leaves the order page as it is";
    // On a failed rebuy neither the cart page nor the forgotten count may follow, so the count
    // stays at 3.
    reply = Result::fromMap(Json{{"state", -1}, {"key", "shop.busy"}});
    pages.clear();
    ASSERT_NO_FATAL_FAILURE(run("rebuy", card({"rebuy"})));
    EXPECT_TRUE(pages.isEmpty());
    EXPECT_EQ(forgotCount, 3);
}

TEST_F(ShopOrderActionsTest, ContactOpensTheChatWithTheStoreOnlyForAValidPeer) {
    using shop_order_actions_test_detail::card;
    // Zero, a leading zero and an empty text are no valid peers. Each round adds one warning,
    // which gives the three toasts below.
    for (const char* bad : {"0", "0610", ""}) {
        reply = ok(Json{{"name", "x"}, {"peer", bad}});
        ASSERT_NO_FATAL_FAILURE(run("contact", card({"contact"})));
    }
    EXPECT_TRUE(chats.opened.isEmpty());
    EXPECT_EQ(toasts.size(), 3);
    EXPECT_EQ(toasts.last(), qMakePair(QStringLiteral("shopo_contact_failed"), MessageType::warn));
    reply = ok(Json{{"name", ""}, {"peer", "61000001"}});
    ASSERT_NO_FATAL_FAILURE(run("contact", card({"contact"})));
    ASSERT_EQ(chats.opened.size(), 1);
    EXPECT_EQ(chats.opened[0].convtype, 1);
    EXPECT_EQ(chats.opened[0].id, "61000001");
    EXPECT_EQ(chats.opened[0].name, "Tea House") << "the store's name when the server gives none";
}

TEST_F(ShopOrderActionsTest, PrepareStepsRunInOrderSkippingFailuresAndStopAtAnEmptyList) {
    using shop_order_actions_test_detail::card;
    EXPECT_FALSE(actions.hasPrepare());
    QStringList ran;
    // Builds a step that logs "name:tab:count" before calling f, so a step that throws is logged
    // too. The name is kept as a bare pointer, which holds only because string literals are
    // passed.
    const auto step = [&](const char* name, std::function<QList<ShopOrderCard>(QList<ShopOrderCard>)> f) -> ShopOrderPrepare {
        return [&ran, name, f](std::optional<QString> tab, QList<ShopOrderCard> cards) -> QCoro::Task<QList<ShopOrderCard>> {
            ran << QString::fromLatin1(name) + ":" + tab.value_or("-") + ":" + QString::number(cards.size());
            co_return f(cards);
        };
    };
    // The counts show what each step receives: drop gets 3 and leaves 2, fail throws so its input
    // of 2 goes on unchanged, and keep sees 2.
    actions.addPrepare("drop", step("drop", [](QList<ShopOrderCard> c) { c.removeFirst(); return c; }));
    actions.addPrepare("fail", step("fail", [](QList<ShopOrderCard>) -> QList<ShopOrderCard> { throw std::runtime_error("x"); }));
    actions.addPrepare("keep", step("keep", [](QList<ShopOrderCard> c) { return c; }));
    EXPECT_TRUE(actions.hasPrepare());
    const QList<ShopOrderCard> three{card({}), card({}), card({})};
    EXPECT_EQ(await(actions.prepared(QStringLiteral("review"), three)).size(), 2);
    EXPECT_EQ(ran, QStringList({"drop:review:3", "fail:review:2", "keep:review:2"}));

    ran.clear();
    // The name "drop" is taken, so the new step keeps the first place. It returns no cards, and
    // therefore fail and keep are never reached.
    actions.addPrepare("drop", step("drop2", [](QList<ShopOrderCard>) { return QList<ShopOrderCard>{}; }));
    EXPECT_TRUE(await(actions.prepared(std::nullopt, three)).isEmpty());
    EXPECT_EQ(ran, QStringList({"drop2:-:3"})) << "replaced in its place; an empty list ends the run";
}

TEST_F(ShopOrderActionsTest, FilledPointsAreTakenOver) {
    using shop_order_actions_test_detail::card;
    ShopOrderPoints points;
    EXPECT_EQ(points.unfilled(), QStringList({"shopOrders.refund", "shopOrders.dispute", "shopOrders.aftersaleHeader",
                                              "shopOrders.review", "shopOrders.reviewPrepare", "shopOrders.merchantRefund"}));
    // Adopting points that are all unfilled must register nothing, so refund stays unknown and the
    // review tab does not filter.
    actions.adopt(points);
    EXPECT_FALSE(actions.find("refund"));
    EXPECT_FALSE(actions.filters("review"));
    points.refund = [] {
        ShopOrderAction a;
        a.label = [] { return QStringLiteral("refund"); };
        return a;
    };
    // This one point has two effects once adopted: it adds a prepare step and marks the "review"
    // tab, but not "all", as filtering.
    points.reviewPrepare = [](std::optional<QString>, QList<ShopOrderCard> c) -> QCoro::Task<QList<ShopOrderCard>> { co_return c; };
    actions.adopt(points);
    EXPECT_TRUE(actions.find("refund"));
    // The adopted refund sets no primary flag, so pay goes ahead of it although the card lists
    // refund first.
    EXPECT_EQ(names(actions.visible(card({"refund", "pay"}), true)), QStringList({"pay", "refund"}));
    EXPECT_TRUE(actions.hasPrepare());
    EXPECT_TRUE(actions.filters("review"));
    EXPECT_FALSE(actions.filters("all"));
    EXPECT_EQ(shopReviewRef("7", "501"), "o:7:501");
}

}  // namespace zk::test
