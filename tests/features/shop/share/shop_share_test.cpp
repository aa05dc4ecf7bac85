// The share sheet's rules: which actions a target is offered, the login a
// signed-out share goes to, what a share into a chat sends and says, the
// news argument, the "shop" block's card; and the chat's card bubbles, which
// ask the card batcher once per frame and never for a burning message.
#include "services/shop/kit/shop_peer_fixture.h"

#include "features/shop/share/shop_card_bubbles.h"
#include "features/shop/share/shop_share.h"
#include "services/shop/kit/shop_card_batcher.h"
#include "services/shop/share/shop_card_msg.h"

#include <gtest/gtest.h>

namespace zk::test {
namespace shop_share_test {

// The sheet tests feed hand-made targets through registered actions and compare the ids that come
// out. The chat tests run shopShareToChat over callbacks that write into a ChatRun, so a run reads
// back as a log of what was called and with what. The bubble tests put ShopCardBubbles on a
// ShopCardBatcher whose turns are queued in the fixture: look() asks for a card, flushTurn() lets
// the load go out, and the next look() shows its result. Leaving out the flush between two looks
// leaves the card a skeleton.
const QString kWeb = QStringLiteral("https://shop.example.com");

ShopShareTarget target(ShopShareTarget::Kind kind, bool restricted = false) {
    ShopShareTarget t;
    t.kind = kind;
    t.merchantid = QStringLiteral("7");
    // Only a product carries a productid. A store's stays a null string, which is why the store's
    // route has no productid part and its news argument holds an empty one.
    t.productid = kind == ShopShareTarget::Kind::product ? QStringLiteral("42") : QString();
    t.title = QStringLiteral("Kaya Toast");
    t.restricted = restricted;
    return t;
}

ShopShareAction action(const char* id, int order, std::function<bool(const ShopShareTarget&)> when) {
    ShopShareAction a;
    a.id = QString::fromLatin1(id);
    a.order = order;
    a.when = std::move(when);
    return a;
}

QStringList idsOf(const QList<ShopShareAction>& actions) {
    QStringList out;
    for (const ShopShareAction& a : actions) out.append(a.id);
    return out;
}

TEST(ShopShareSheetTest, ActionsAreOfferedByTargetBaseAndFlag) {
    using K = ShopShareTarget::Kind;
    struct Case {
        bool restricted;
        QString base;
        bool cardFlag;
        QStringList ids;
    };
    // The two link actions need a usable base and an unrestricted target; an empty base and a
    // localhost one both rule them out. news hangs on the restriction alone and chat on the flag
    // alone, so a restricted target with the flag off is left with nothing.
    const Case cases[] = {
        {false, kWeb, true, {"copy_link", "qr", "chat", "news"}},
        // A restricted product with the flag on: only the chat.
        {true, kWeb, true, {"chat"}},
        {true, kWeb, false, {}},
        // No public base: no link, no QR card.
        {false, QString(), true, {"chat", "news"}},
        {false, QStringLiteral("http://localhost:8080"), false, {"news"}},
    };
    for (const Case& c : cases) {
        // Copied out of the case so that the lambdas can capture them by value and do not depend
        // on the loop's reference.
        const QString base = c.base;
        const bool flag = c.cardFlag;
        const auto linkOk = [base](const ShopShareTarget& t) { return shopShareLinkOk(t, base); };
        // Registered in another order than shown; the built-ins come first in the list.
        ShopShareSheet sheet({action("qr", 20, linkOk), action("copy_link", 10, linkOk)});
        // news (40) is registered before chat (30), yet chat is expected first, so the order
        // number decides the place and not the time of registering. The same holds for qr (20),
        // handed over ahead of copy_link (10).
        sheet.registerAction(action("news", 40, [](const ShopShareTarget& t) { return !t.restricted; }));
        // Refuses whatever target it gets, so a "chat" in the result can only come from the
        // registration that follows.
        sheet.registerAction(action("chat", 30, [](const ShopShareTarget&) { return false; }));
        // The later "chat" replaces the first.
        sheet.registerAction(action("chat", 30, [flag](const ShopShareTarget&) { return flag; }));
        // Both kinds are held to the same ids: none of these rules looks at whether a product or a
        // store is shared.
        for (const K kind : {K::product, K::store}) {
            EXPECT_EQ(idsOf(sheet.actionsFor(target(kind, c.restricted))), c.ids) << c.base.toStdString();
            // available() has to agree with actionsFor(): false exactly when the list would be
            // empty, as in the third case.
            EXPECT_EQ(sheet.available(target(kind, c.restricted)), !c.ids.isEmpty());
        }
    }
}

TEST(ShopShareSheetTest, RoutesArgumentsAndBlockCards) {
    using K = ShopShareTarget::Kind;
    EXPECT_EQ(shopShareRouteOf(target(K::product)), QStringLiteral("/shop/product?merchantid=7&productid=42"));
    EXPECT_EQ(shopShareRouteOf(target(K::store)), QStringLiteral("/shop/store?merchantid=7"));
    // The kind travels as text, "2" for a store and "1" for a product, and the productid key is
    // there even when it has no value.
    EXPECT_EQ(shopShareNewsArg(target(K::store)),
              (QVariantMap{{"kind", "2"}, {"merchantid", "7"}, {"productid", QString()}}));
    EXPECT_EQ(shopShareNewsArg(target(K::product)),
              (QVariantMap{{"kind", "1"}, {"merchantid", "7"}, {"productid", "42"}}));
    EXPECT_EQ(shopShareCardText(target(K::product), kWeb),
              ShopCardMsg::build(1, QStringLiteral("7"), QStringLiteral("Kaya Toast"), QStringLiteral("42"), {}, kWeb));

    struct Case {
        QMap<QString, QString> data;
        std::optional<ShopCardRef> ref;
    };
    // A store drops a productid that came along, while a product without one gives no card. A
    // merchantid of "0", a kind that is no number and a missing kind give no card either.
    const Case cases[] = {
        {{{"kind", "1"}, {"merchantid", "7"}, {"productid", "42"}}, ShopCardRef::product("7", "42")},
        {{{"kind", "2"}, {"merchantid", "7"}, {"productid", "42"}}, ShopCardRef::store("7")},
        {{{"kind", "1"}, {"merchantid", "7"}}, std::nullopt},
        {{{"kind", "2"}, {"merchantid", "0"}}, std::nullopt},
        {{{"kind", "x"}, {"merchantid", "7"}}, std::nullopt},
        {{{"merchantid", "7"}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(shopBlockRef(c.data), c.ref) << c.data.value("kind").toStdString();
}

// Script and log of one share in one place: the first three fields are set before the run and
// steer the callbacks, the lists fill up while it runs. An empty picked means the picker was
// closed without a choice.
struct ChatRun {
    bool signedIn = true;
    std::optional<Conversation> picked;
    bool sent = true;
    QStringList login, picks, sends, toasts;
};

// The callbacks keep a reference to run, so it must outlive the share. Each test awaits the share
// while its ChatRun is still in scope.
ShopShareChatDeps depsOf(ChatRun& run) {
    ShopShareChatDeps deps;
    deps.signedIn = [&run] { return run.signedIn; };
    deps.login = [&run](QString then) { run.login.append(then); };
    deps.pick = [&run]() -> QCoro::Task<std::optional<Conversation>> {
        run.picks.append(QStringLiteral("pick"));
        co_return std::optional<Conversation>(run.picked);
    };
    deps.send = [&run](Conversation to, QString text) -> QCoro::Task<bool> {
        // Receiver and text go into one string, so a single comparison such as "2001|" plus the
        // card checks both.
        run.sends.append(to.id + QLatin1Char('|') + text);
        co_return bool(run.sent);
    };
    deps.toast = [&run](QString text, bool failed) {
        // A failure toast is marked with a leading "!", which keeps it apart from a success toast
        // with the same words.
        run.toasts.append((failed ? QStringLiteral("!") : QString()) + text);
    };
    return deps;
}

TEST(ShopShareChatTest, OnlyASentCardCountsAndASignedOutShareLogsInFirst) {
    using K = ShopShareTarget::Kind;
    Conversation echo;
    echo.id = QStringLiteral("2001");
    echo.name = QStringLiteral("Echo");
    Conversation bare;
    bare.id = QStringLiteral("2002");
    const QString card = shopShareCardText(target(K::store));

    // The login gets the shared target's own route to come back to, and the picker must not open
    // before that.
    ChatRun out;
    out.signedIn = false;
    await(shopShareToChat(depsOf(out), target(K::store)));
    EXPECT_EQ(out.login, QStringList{QStringLiteral("/shop/store?merchantid=7")});
    EXPECT_TRUE(out.picks.isEmpty());

    ChatRun ok;
    ok.picked = echo;
    await(shopShareToChat(depsOf(ok), target(K::store)));
    EXPECT_EQ(ok.sends, QStringList{QStringLiteral("2001|") + card});
    EXPECT_EQ(ok.toasts, QStringList{QStringLiteral("chat_forwarded · Echo")});

    // No name: the id; a send that did not leave sealed fails.
    ChatRun failed;
    failed.picked = bare;
    failed.sent = false;
    await(shopShareToChat(depsOf(failed), target(K::store)));
    // The send was tried once and not repeated; its false result alone turns the toast into a
    // failure.
    EXPECT_EQ(failed.sends.size(), 1);
    EXPECT_EQ(failed.toasts, QStringList{QStringLiteral("!chat_forward_failed")});
    ChatRun named;
    named.picked = bare;
    await(shopShareToChat(depsOf(named), target(K::store)));
    EXPECT_EQ(named.toasts, QStringList{QStringLiteral("chat_forwarded · 2002")});

    // picked is left empty: the picker opened once, and closing it ends the share without a send
    // or a word.
    ChatRun dismissed;
    await(shopShareToChat(depsOf(dismissed), target(K::store)));
    EXPECT_EQ(dismissed.picks.size(), 1);
    EXPECT_TRUE(dismissed.sends.isEmpty());
    EXPECT_TRUE(dismissed.toasts.isEmpty());
}

// The batcher's turns are the test's: cards asked while one frame paints wait for flushTurn().
class ShopCardBubblesTest : public ShopPeerFixture {
protected:
    void flushTurn() {
        // The list is emptied before the turns run, so a turn queued by one of them lands in the
        // fresh list and waits for the next flush instead of changing the list being walked.
        const auto due = std::exchange(turns, {});
        for (const auto& fn : due) fn();
        // Lets Qt deliver what the turns posted, so that their results are in place when the test
        // looks again.
        QCoreApplication::processEvents();
    }
    // The title "as sent" differs from the shop's own title, so a test can tell the words carried
    // in the message from those that were loaded.
    QString productCard(int i) const {
        const auto& p = shop.products()[i];
        return ShopCardMsg::build(1, p.merchantid, QStringLiteral("as sent"), p.productid);
    }

    // The order of these members matters: the batcher's callback appends to turns and bubbles
    // points at the batcher, so each must be built before, and destroyed after, the one that uses
    // it.
    QList<std::function<void()>> turns;
    ShopCardBatcher batcher{&api, &cache, [this](std::function<void()> fn) { turns.append(std::move(fn)); }};
    bool live = true;
    ShopCardBubbles bubbles{&batcher, [this] { return live; }};
};

TEST_F(ShopCardBubblesTest, AFrameOfCardsAsksOnceAndAKnownCardShowsAtOnce) {
    using S = ShopCardLook::State;
    // Thirty looks at ten different cards, each seen three times, all in one turn: they must end
    // up in a single request.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(bubbles.look(productCard(i % 10), false).state, S::skeleton);
    flushTurn();
    EXPECT_EQ(sentTo(QStringLiteral("/shop/cards")), 1);
    const auto& p = shop.products()[3];
    const ShopCardLook look = bubbles.look(productCard(3), false);
    EXPECT_EQ(look.state, S::product);
    EXPECT_EQ(look.title, p.title.en);
    EXPECT_FALSE(look.meta.isEmpty());
    EXPECT_EQ(look.key, QStringLiteral("shop_card_bubble_1:") + p.merchantid + QLatin1Char(':') + p.productid);
    // A card that is known and still fresh queues no turn at all.
    EXPECT_TRUE(turns.isEmpty());

    // Stale: still shown while it loads again.
    time.clock.advance(60'001);
    EXPECT_EQ(bubbles.look(productCard(3), false).state, S::product);
    flushTurn();
    // The count runs from the start of the test, so 2 means the stale card cost exactly one more
    // request.
    EXPECT_EQ(sentTo(QStringLiteral("/shop/cards")), 2);
}

TEST_F(ShopCardBubblesTest, BurningFallbackGoneAndRetry) {
    using S = ShopCardLook::State;
    // A burning bubble shows the preview word and never loads.
    const ShopCardLook burning =
        bubbles.look(ShopCardMsg::build(2, QStringLiteral("7"), QStringLiteral("Bakery"), {}), true);
    EXPECT_EQ(burning.state, S::burning);
    EXPECT_EQ(burning.title, QStringLiteral("msg_shop_card_store"));
    // Not a card, or previews off: the plain line.
    EXPECT_EQ(bubbles.look(QStringLiteral(R"({"text":"hello","t":"shop","kind":9})"), false).title,
              QStringLiteral("hello"));
    // Previews go off after bubbles was built; the setting is asked for through the callback, so
    // the next look already follows it.
    live = false;
    EXPECT_EQ(bubbles.look(productCard(0), false).state, S::text);
    EXPECT_EQ(bubbles.look(productCard(0), false).title, QStringLiteral("as sent"));
    EXPECT_FALSE(bubbles.showsCard(productCard(0), false));
    live = true;
    flushTurn();
    // Zero after a flush shows that the burning card, the plain text and the looks with previews
    // off asked for nothing.
    EXPECT_EQ(bubbles.loadsAsked(), 0);

    const auto& gone = shop.products()[1];
    // Has to happen before the flush, since the load goes out there. Product 1 was not looked at
    // earlier in this test, so no older answer can hide the result.
    shop.makeGone(gone.merchantid, gone.productid);
    bubbles.look(productCard(1), false);
    flushTurn();
    EXPECT_EQ(bubbles.look(productCard(1), false).state, S::gone);

    // A failure with nothing shown: the retry line, not asked again until tapped.
    shop.featureOff = true;
    EXPECT_EQ(bubbles.look(productCard(2), false).state, S::skeleton);
    flushTurn();
    EXPECT_EQ(bubbles.look(productCard(2), false).state, S::retry);
    flushTurn();
    // Taken after a flush that followed the retry look, so a load wrongly queued by that look
    // would already be counted or leave a turn behind.
    const int asked = bubbles.loadsAsked();
    bubbles.look(productCard(2), false);
    EXPECT_TRUE(turns.isEmpty());
    // The shop must answer again before retry(), or the new load would fail like the first.
    shop.featureOff = false;
    bubbles.retry(productCard(2));
    flushTurn();
    EXPECT_EQ(bubbles.loadsAsked(), asked + 1);
    EXPECT_EQ(bubbles.look(productCard(2), false).state, S::product);
}

}  // namespace shop_share_test
}  // namespace zk::test
