// The messages tab's loads over a scripted source: a newer load drops the
// older one's answers, a failed load keeps what was shown, a refused removal
// puts its row back where it was unless a newer load came meanwhile; and the
// tab routes, login targets and count badges.
#include "features/shop/shell/shop_msg_tab_state.h"
#include "features/shop/shell/shop_shell_tabs.h"

#include "page_parts/shop/promo/promo_script.h"
#include "repositories/shop/common/shop_notice_api.h"
#include "services/shop/notice/shop_notice_badge.h"
#include "support/test_util.h"

#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk::test {

namespace shop_msg_tab_state_test_detail {

// HeldSource answers the loads and removals of ShopMsgTabState from lists the test sets, and can
// park a call behind a gate so that calls finish in whatever order the test picks. The state has
// to sort out late answers by itself; the source only notes the cancel token that comes with each
// chats() call. ShopMsgSourceServer is tested apart from that, over a scripted server, with a
// badge whose results land in a list. The remaining tests are tables for routes, login targets,
// badge texts and what a tap on a chat row means.
ShopChatEntry tabEntry(const char* merchantid) {
    ShopChatEntry e;
    e.merchantid = QString::fromLatin1(merchantid);
    e.name = QStringLiteral("Store ") + e.merchantid;
    return e;
}

// Answers held until released, each call its own gate.
class HeldSource : public ShopMsgSource {
public:
    struct Gate {
        // Shared because a QPromise can be moved but not copied, while a Gate is copied into the
        // list. The waiting call and release() have to work on the same promise.
        std::shared_ptr<QPromise<bool>> promise = std::make_shared<QPromise<bool>>();
        bool fail = false;
    };
    QList<ShopChatEntry> chatList;
    QList<ShopNoticeDigest> digests;
    // Read when a call starts. Switching it off lets later calls through but does not free those
    // already waiting.
    bool hold = false;
    bool failChats = false;
    bool failRemove = false;
    // chats() and remove() both add their gates here in call order, and a released gate keeps its
    // place. The index for release() therefore counts the held calls of both kinds since the start
    // of the test.
    QList<Gate> gates;
    // One entry for each chats() call, held or not, so the size also tells how many loads were
    // started.
    QList<ShopMsgCancelPtr> tokens;
    int remerges = 0;

    QCoro::Task<QList<ShopChatEntry>> chats(ShopMsgCancelPtr cancel) override {
        tokens << cancel;
        // Answer and failure are fixed before the wait. A test can then set chatList for the next
        // load without changing what this one will bring.
        const QList<ShopChatEntry> answer = chatList;
        const bool fail = failChats;
        co_await gate();
        if (fail) throw std::runtime_error("chats failed");
        co_return answer;
    }
    // Notices are never held or failed here, so only the chats decide when a load ends and how.
    QCoro::Task<QList<ShopNoticeDigest>> notices(ShopMsgCancelPtr) override { co_return digests; }
    QList<ShopChatEntry> remerge(const QList<ShopChatEntry>& entries) override {
        ++remerges;
        return entries;
    }
    QCoro::Task<> remove(QString) override {
        const bool fail = failRemove;
        co_await gate();
        if (fail) throw std::runtime_error("refused");
    }
    void release(int i) {
        gates[i].promise->addResult(true);
        // Comes after addResult because a finished promise takes no more results; finishing is
        // what wakes the waiting call.
        gates[i].promise->finish();
    }
    // Released gates stay in the list, so they are skipped here and not finished twice.
    void releaseAll() {
        for (int i = 0; i < gates.size(); ++i)
            if (!gates[i].promise->future().isFinished()) release(i);
    }

private:
    QCoro::Task<> gate() {
        if (!hold) co_return;
        Gate g;
        g.promise->start();
        // Listed before the call suspends, so the test can release the gate as soon as it has the
        // task in hand.
        gates << g;
        const QFuture<bool> f = g.promise->future();
        co_await f;
    }
};

QStringList chatIds(const QList<ShopChatEntry>& list) {
    QStringList out;
    for (const ShopChatEntry& e : list) out << e.merchantid;
    return out;
}

}  // namespace shop_msg_tab_state_test_detail

using namespace shop_msg_tab_state_test_detail;

TEST(ShopShellTabsTest, RoutesLoginTargetsAndStartTabs) {
    struct Case {
        int tab;
        const char* route;
        const char* login;  // "" for none
    };
    // The login target carries the whole tab route in then, percent-encoded: "/shop/home?tab=msg"
    // becomes %2Fshop%2Fhome%3Ftab%3Dmsg, so that its own "?" and "=" do not mix with the login's
    // query. Home is open to guests and has no login target.
    const Case cases[] = {
        {0, "/shop/home", ""},
        {1, "/shop/home?tab=msg", "/guide/login?then=%2Fshop%2Fhome%3Ftab%3Dmsg"},
        {2, "/shop/home?tab=cart", "/guide/login?then=%2Fshop%2Fhome%3Ftab%3Dcart"},
        {3, "/shop/home?tab=me", "/guide/login?then=%2Fshop%2Fhome%3Ftab%3Dme"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShopShellTabs::routeOf(c.tab), c.route);
        EXPECT_EQ(ShopShellTabs::loginTarget(c.tab).value_or(QString()), c.login);
        // names() and tabOf() must undo each other, or a route written for one tab would open
        // another.
        EXPECT_EQ(ShopShellTabs::tabOf(ShopShellTabs::names().at(c.tab)), c.tab);
        EXPECT_EQ(ShopShellTabs::startTab(c.tab, true), c.tab);
        EXPECT_EQ(ShopShellTabs::startTab(c.tab, false), 0) << "a guest starts at home";
    }
    // A missing, unknown or empty tab name falls back to home.
    EXPECT_EQ(ShopShellTabs::tabOf(std::nullopt), 0);
    EXPECT_EQ(ShopShellTabs::tabOf(QStringLiteral("wallet")), 0);
    EXPECT_EQ(ShopShellTabs::tabOf(QStringLiteral("")), 0);
}

TEST(ShopMsgTabBadgeTest, CountsShowNinetyNinePlus) {
    struct Case {
        qint64 unread;
        bool more;
        const char* badge;
    };
    // more says that the count is not the whole, so even 5 shows as "99+". It does not bring up a
    // badge by itself: 0 with more stays empty, as does a negative count.
    const Case cases[] = {{5, true, "99+"}, {0, true, ""}, {100, false, "99+"}, {99, false, "99"}, {-3, false, ""}};
    for (const Case& c : cases) EXPECT_EQ(shopNoticeBadgeText(c.unread, c.more), c.badge) << c.unread;
    // These rows pin which rule goes first: unavailable wins over a contact, a contact wins over
    // closed, and closed wins over opening the store page.
    ShopChatEntry gone = tabEntry("1");
    gone.unavailable = true;
    gone.peer = QStringLiteral("5");
    ShopChatEntry closed = tabEntry("2");
    closed.closed = true;
    ShopChatEntry closedChat = closed;
    closedChat.peer = QStringLiteral("6");
    EXPECT_EQ(shopChatTapOf(gone), ShopChatTap::gone);
    EXPECT_EQ(shopChatTapOf(closed), ShopChatTap::closed);
    EXPECT_EQ(shopChatTapOf(closedChat), ShopChatTap::chat) << "a closed store with a chat opens the chat";
    EXPECT_EQ(shopChatTapOf(tabEntry("3")), ShopChatTap::store);
}

// The server's notices: the digest rows in the reply's order without the
// unknown category, and the badge set only by a load that was not cancelled,
// under the epoch noted before it asked.
TEST(ShopMsgSourceServerTest, DigestsSetTheBadgeUnlessCancelled) {
    PromoScript server;
    ShopNoticeApi api([&server](QString path, Json body, bool) { return server.post(std::move(path), std::move(body)); });
    int epoch = 1;
    QList<int> sunk;
    ShopNoticeBadge badge(&api, [&] { return epoch; }, [&](int n) { sunk << n; });
    // The chat side is null because this test asks for notices only.
    ShopMsgSourceServer source(nullptr, &api, &badge);
    const Json latest{{"noticeid", "1"}, {"title", "Title"}, {"body", ""}};
    server.replies[QStringLiteral("/shop/notice/digest")] = ok(Json{{"cats", Json::array({
        Json{{"cat", "ship"}, {"unread", 3}, {"latest", latest}},
        Json{{"cat", "lottery"}, {"unread", 9}},
        Json{{"cat", "order"}, {"unread", 5}, {"more", true}},
    })}});
    const QList<ShopNoticeDigest> rows = await(source.notices(nullptr));
    ASSERT_EQ(rows.size(), 2) << "a category the client does not know is left out";
    EXPECT_EQ(rows[0], (ShopNoticeDigest{ShopMsgCat::ship, 3, false, "Title"})) << "the title when the body is empty";
    EXPECT_EQ(rows[1], (ShopNoticeDigest{ShopMsgCat::order, 5, true, ""}));
    // 3 + 9 + 5 = 17: the lottery row has no place in the list, but its 9 unread still count.
    EXPECT_EQ(sunk, QList<int>{17}) << "the badge sums every category the server reports";

    server.holding = true;
    auto token = std::make_shared<ShopMsgCancel>();
    auto cancelled = source.notices(token);
    token->cancel();
    // Asked while the epoch is 1 and answered when it is 2, so its sum belongs to a session that
    // has ended.
    auto stale = source.notices(nullptr);
    epoch = 2;  // a sign-out meanwhile
    server.releaseAll();
    await(std::move(cancelled));
    await(std::move(stale));
    EXPECT_EQ(sunk, QList<int>{17}) << "neither a cancelled load nor one from before the reset sets the badge";
}

class ShopMsgTabStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        source = std::make_shared<HeldSource>();
        ShopMsgTabDeps deps;
        deps.source = source;
        deps.toast = [this](QString text, bool) { toasts << text; };
        // Notes the store and finishes at once, as if the user had come straight back from its
        // page.
        deps.openStore = [this](QString merchantid) -> QCoro::Task<> {
            stores << merchantid;
            co_return;
        };
        state = std::make_unique<ShopMsgTabState>(std::move(deps));
    }
    void TearDown() override {
        // Calls still held are let go and the events run while state and source exist, so that no
        // suspended call resumes after the fixture is gone.
        source->releaseAll();
        QCoreApplication::processEvents();
    }
    std::shared_ptr<HeldSource> source;
    std::unique_ptr<ShopMsgTabState> state;
    QStringList toasts;
    QStringList stores;
};

TEST_F(ShopMsgTabStateTest, ANewerLoadWinsAndAFailedOneKeepsWhatWasShown) {
    source->chatList = {tabEntry("1")};
    source->digests = {{ShopMsgCat::order, 1, false, "a"}, {ShopMsgCat::order, 4, false, "b"}};
    await(state->load());
    EXPECT_EQ(chatIds(state->chats()), QStringList{"1"});
    EXPECT_EQ(state->notices().value(ShopMsgCat::order).unread, 4) << "a category that comes twice keeps the later";

    source->hold = true;
    source->chatList = {tabEntry("old")};
    // The first load was not held and left no gate, so this one waits at gate 0 and the newer one
    // at gate 1.
    auto older = state->load();
    source->chatList = {tabEntry("new")};
    auto newer = state->load();
    // One token from the first load and two from the held ones, which makes index 1 the older held
    // load.
    ASSERT_EQ(source->tokens.size(), 3);
    EXPECT_TRUE(source->tokens[1]->cancelled()) << "the older load's token";
    // The newer load finishes first and the older one after it, the order in which a late answer
    // could overwrite the fresh list.
    source->release(1);
    await(std::move(newer));
    source->release(0);
    await(std::move(older));
    EXPECT_EQ(chatIds(state->chats()), QStringList{"new"});

    source->hold = false;
    source->failChats = true;
    await(state->load());
    // failed() is set while the old list stays up, so a view has to be able to show both. The next
    // load that works clears it.
    EXPECT_TRUE(state->failed());
    EXPECT_EQ(chatIds(state->chats()), QStringList{"new"});
    source->failChats = false;
    source->chatList = {tabEntry("again")};
    await(state->load());
    EXPECT_FALSE(state->failed());
    EXPECT_EQ(chatIds(state->chats()), QStringList{"again"});
}

TEST_F(ShopMsgTabStateTest, ARefusedRemovalComesBackUnlessANewerLoadCame) {
    source->chatList = {tabEntry("1"), tabEntry("2"), tabEntry("3")};
    await(state->load());
    source->hold = true;
    source->failRemove = true;
    // Not awaited yet: the row has to be gone while the server's answer is still open.
    auto removal = state->remove(QStringLiteral("2"));
    EXPECT_EQ(chatIds(state->chats()), (QStringList{"1", "3"})) << "taken out at once";
    source->release(0);
    await(std::move(removal));
    EXPECT_EQ(chatIds(state->chats()), (QStringList{"1", "2", "3"})) << "back at its place";
    EXPECT_TRUE(toasts.isEmpty());

    // A pull before the refusal: the row does not come back (the new list decides).
    auto second = state->remove(QStringLiteral("2"));
    // The reload's answer lacks store 2, so if the refused removal put its row back all the same,
    // the list would read 1, 2, 3 again.
    source->chatList = {tabEntry("1"), tabEntry("3")};
    auto reload = state->load();
    source->releaseAll();
    await(std::move(reload));
    await(std::move(second));
    EXPECT_EQ(chatIds(state->chats()), (QStringList{"1", "3"}));

    source->hold = false;
    source->failRemove = false;
    await(state->remove(QStringLiteral("3")));
    EXPECT_EQ(chatIds(state->chats()), QStringList{"1"});
    EXPECT_EQ(toasts, QStringList{"shop_chat_removed"});
    // No request goes out for this: the rows already shown are passed to the source once more, to
    // be merged with the present conversations.
    state->remerge();
    EXPECT_EQ(source->remerges, 1);

    // A store without a chat opens its page, then the chats are read again.
    const int asked = source->tokens.size();
    state->openStore(QStringLiteral("9"));
    ASSERT_TRUE(spinUntil([&] { return source->tokens.size() == asked + 1; }));
    EXPECT_EQ(stores, QStringList{"9"});
    toasts.clear();
    state->tellTap(ShopChatTap::gone);
    state->tellTap(ShopChatTap::closed);
    EXPECT_EQ(toasts, (QStringList{"shop_chat_unavailable_tip", "shop_chat_closed_tip"}));
}

}  // namespace zk::test
