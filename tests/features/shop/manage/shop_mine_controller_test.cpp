// The store list over a fake cache and client: one answer per store at a
// time, a success drops the cached records and reloads, a refused question
// sends nothing, a failed refresh keeps the list, and a new store opens its
// console only when the open page names it.
#include "features/shop/manage/shop_mine_controller.h"

#include "core/keep_captures.h"
#include "core/waker.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_mine_controller_test {

// Drives the store list controller with lambdas that log each call and answer from fixture
// members. The default list has one entry of each kind, store "7", invite "8" and transfer "9", so
// an id in a log tells which card was acted on. Answers and list loads wait on separate gates,
// which lets a test stop between a successful answer and the reload after it.
ShopMine mine(Json changes = Json::object()) {
    Json m{{"stores", {{{"merchantid", "7"}, {"name", "Kopi"}, {"state", 1}}}},
           {"invites", {{{"merchantid", "8"}, {"name", "Teh"}}}},
           {"transfers", {{{"merchantid", "9"}, {"name", "Roti"}}}}};
    // Replaces whole lists: mine({{"stores", Json::array()}}) empties the stores and keeps the
    // invite and the transfer.
    for (auto it = changes.begin(); it != changes.end(); ++it) m[it.key()] = it.value();
    return ShopMine::fromJson(m);
}

class ShopMineControllerTest : public ::testing::Test {
protected:
    std::unique_ptr<ShopMineController> open() {
        ShopMineDeps d;
        d.peek = [this] { return cached; };
        d.load = keepCaptures([this](bool force) -> QCoro::Task<std::optional<ShopMine>> {
            // Logs the force flag alone: false may be served from the cache, true goes past it.
            loads << force;
            if (holdLoad) co_await loadGate->next();
            co_return std::optional<ShopMine>(server);
        });
        d.featureOff = [] { return false; };
        // "-" stands for a change reported without a store id, so it cannot be mistaken for an
        // entry such as "8".
        d.changed = [this](std::optional<QString> id) { changed << id.value_or(QStringLiteral("-")); };
        // Keeps the controller's callback so a test can play a cache change by calling it.
        d.watch = [this](QObject*, std::function<void(bool)> fn) { onChange = std::move(fn); };
        // Builds the four answer calls, which differ only in the logged verb, as in "accept 8".
        // The verb is captured as a pointer, which works because string literals live as long as
        // the program.
        const auto call = [this](const char* what) {
            return keepCaptures([this, what](QString id) -> QCoro::Task<Result> {
                calls << QString::fromLatin1(what) + QLatin1Char(' ') + id;
                if (hold) co_await gate->next();
                co_return Result(answer);
            });
        };
        d.acceptInvite = call("accept");
        d.declineInvite = call("decline");
        d.acceptTransfer = call("take");
        d.declineTransfer = call("refuse");
        d.confirm = [this](ConfirmDialogArgs args) -> QCoro::Task<bool> {
            asked << args.content;
            co_return yes;
        };
        d.manage = [this](QString id) -> QCoro::Task<> {
            consoles << id;
            co_return;
        };
        // An empty opened means the open page closed without naming a store.
        d.openStore = [this]() -> QCoro::Task<QString> { co_return QString(opened); };
        auto c = std::make_unique<ShopMineController>(std::move(d));
        c->start();
        return c;
    }
    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    std::optional<ShopMine> cached, server = mine();
    std::function<void(bool)> onChange;
    bool hold = false, holdLoad = false, yes = true;
    std::shared_ptr<Waker> loadGate = std::make_shared<Waker>();
    std::shared_ptr<Waker> gate = std::make_shared<Waker>();
    Result answer = Result::fromMap(Json{{"state", 1}});
    QString opened;
    QList<bool> loads;
    QStringList changed, calls, asked, consoles;
};

TEST_F(ShopMineControllerTest, ASecondTapOnAcceptSendsNothing) {
    auto c = open();
    settle();
    hold = true;
    // A copy, not a reference into the state: the same card is tapped again later, when the list
    // may have been replaced.
    const ShopInviteItem invite = c->state().get().mine->invites.at(0);
    c->acceptInvite(invite);
    settle();
    EXPECT_TRUE(c->state().get().acting.contains(QStringLiteral("8")));
    c->acceptInvite(invite);
    // The opposite answer is blocked too, since the block goes by store id and not by action.
    c->declineInvite(invite);
    settle();
    EXPECT_EQ(calls, QStringList{QStringLiteral("accept 8")});
    // Answered, the list not read again yet: the card still shows and still sends nothing.
    holdLoad = true;
    gate->notify();
    settle();
    // The id stays in acting through the reload. Freed at the answer, the old card could be tapped
    // again for an invite that is already settled.
    EXPECT_TRUE(c->state().get().acting.contains(QStringLiteral("8")));
    c->acceptInvite(invite);
    settle();
    EXPECT_EQ(calls.size(), 1);
    loadGate->notify();
    settle();
    EXPECT_TRUE(c->state().get().acting.isEmpty());
    EXPECT_EQ(changed, QStringList{QStringLiteral("8")});
    // The first load may use the cache, the one after the answer may not.
    EXPECT_EQ(loads, (QList<bool>{false, true}));
}

TEST_F(ShopMineControllerTest, AFailedAnswerReloadsNothingAndARefusedQuestionSendsNothing) {
    auto c = open();
    settle();
    // One failed answer for the accepted transfer; the list must stay as loaded, with no change
    // reported.
    answer = Result::fromMap(Json{{"state", -1}, {"key", "shop.gone"}});
    c->acceptTransfer(c->state().get().mine->transfers.at(0));
    settle();
    EXPECT_EQ(calls, QStringList{QStringLiteral("take 9")});
    EXPECT_EQ(asked.size(), 1) << "a transfer is taken only after the question";
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(loads.size(), 1);
    // From here both questions are refused: asked grows from 1 to 3 while calls stays at 1.
    yes = false;
    c->declineInvite(c->state().get().mine->invites.at(0));
    c->declineTransfer(c->state().get().mine->transfers.at(0));
    settle();
    EXPECT_EQ(calls.size(), 1);
    EXPECT_EQ(asked.size(), 3);
}

TEST_F(ShopMineControllerTest, AFailedRefreshKeepsTheListAndASuccessfulOneClearsTheError) {
    cached = mine();
    // With a cached list and an empty answer the list stays on show and only refreshFailed tells
    // of the failure.
    server.reset();
    auto c = open();
    settle();
    ASSERT_TRUE(c->state().get().mine);
    EXPECT_TRUE(c->state().get().refreshFailed);
    // An empty store list is a real answer, not a failure, so it replaces the cached one.
    server = mine({{"stores", Json::array()}});
    c->reload();
    settle();
    EXPECT_FALSE(c->state().get().refreshFailed);
    EXPECT_TRUE(c->state().get().mine->stores.isEmpty());
    // The cache dropped the list elsewhere: it loads again.
    ASSERT_TRUE(onChange);
    onChange(false);
    settle();
    // This load is not forced, unlike the one that follows an accepted invite.
    EXPECT_EQ(loads.last(), false);
}

TEST_F(ShopMineControllerTest, ANewStoreOpensItsConsoleOnlyWhenTheOpenPageNamesIt) {
    auto c = open();
    settle();
    // opened is still empty, so neither a change is reported nor a console opened.
    c->openStore();
    settle();
    EXPECT_TRUE(consoles.isEmpty());
    EXPECT_TRUE(changed.isEmpty());
    opened = QStringLiteral("77");
    c->openStore();
    settle();
    // The new store is reported without its id, and its console opens with it.
    EXPECT_EQ(changed, QStringList{QStringLiteral("-")});
    EXPECT_EQ(consoles, QStringList{QStringLiteral("77")});
    // Back from the console the list is read past the cache.
    EXPECT_EQ(loads, (QList<bool>{false, true, true}));
}

}  // namespace zk::shop_mine_controller_test
