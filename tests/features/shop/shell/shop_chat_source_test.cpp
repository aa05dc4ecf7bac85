// The store chats of the messages tab over a scripted server: how the server's
// rows read, how they merge with the IM engine's direct conversations and
// sort, what a degraded answer shows, that nothing one account was answered
// shows for another, and the contact button's guard against a second tap.
#include "features/shop/shell/shop_chat_source.h"

#include "models/shop/common/shop_query.h"
#include "page_parts/shop/promo/promo_script.h"
#include "support/test_util.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_chat_source_test_detail {

// Replies built by row() and listOf() are followed through the layers: ShopChatRow reads an item,
// ShopChatEntry takes it over, shopChatMergeAll folds in the IM conversations and sorts, and
// ShopChatSource remembers the last full list for the account that asked. The source tests set
// server.replies before they call. With server.holding on, an answer waits for release(), which
// leaves room to cancel a load or switch accounts in between. Conversations, account and IM switch
// are handed over as callbacks, so a test can change them between two calls on the same source.
Json row(const char* merchantid, const char* peer, qint64 lastMs, const char* name = "Store") {
    return Json{{"merchantid", merchantid}, {"store_name", name}, {"peer", peer}, {"last_ms", lastMs}};
}

Json listOf(Json items, bool degraded = false) {
    Json v{{"items", std::move(items)}};
    // The key is written only for a degraded answer; a normal one does not carry it at all.
    if (degraded) v["degraded"] = true;
    return ok(v);
}

// A conversation whose last message was at ms (written as the server does: UTC+8, no zone).
Conversation conv(int type, const char* id, qint64 ms, const char* preview, qint64 unread) {
    Conversation c;
    // 1 is a direct conversation and 2 a group; the merge tests rely on the difference.
    c.convtype = type;
    c.id = QString::fromLatin1(id);
    // The text keeps milliseconds but no zone, so whoever parses it has to apply the same eight
    // hours. Read as local time on a machine in another zone, it would miss the exact millisecond
    // values the merge test expects.
    c.lastmsgtime = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone(8 * 3600)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    c.preview = QString::fromLatin1(preview);
    c.unread = unread;
    return c;
}

QStringList ids(const QList<ShopChatEntry>& list) {
    QStringList out;
    for (const ShopChatEntry& e : list) out << e.merchantid;
    return out;
}

}  // namespace shop_chat_source_test_detail

using namespace shop_chat_source_test_detail;

TEST(ShopChatRowTest, ReadsTheServersRowsStrictly) {
    struct Case {
        const char* name;
        Json row;
        QString peer;
        QString storeName;
        qint64 lastMs;
        bool hasLogo;
    };
    const Json logo{{"k", "logo/1.jpg"}};
    // A bad field empties only itself and never costs the row: merchantid is read in every case,
    // as the number 7 or as text. A peer counts only as a plain positive id, so "0", "007" and a
    // number of 20 digits all become no contact. A last_ms that is no integer becomes 0.
    const Case cases[] = {
        {"last_ms as a number", Json{{"merchantid", 7}, {"store_name", "A"}, {"peer", "1001"}, {"last_ms", 1700000000123}},
         "1001", "A", 1700000000123, false},
        {"last_ms as its text", Json{{"merchantid", "7"}, {"store_name", "A"}, {"peer", "1001"}, {"last_ms", "1700000000123"}},
         "1001", "A", 1700000000123, false},
        {"last_ms no integer", Json{{"merchantid", "7"}, {"peer", "1001"}, {"last_ms", "soon"}}, "1001", "", 0, false},
        {"unavailable loses name, logo and contact",
         Json{{"merchantid", "7"}, {"store_name", "A"}, {"peer", "1001"}, {"logo_media", logo}, {"unavailable", true}}, "", "",
         0, false},
        {"a logo kept", Json{{"merchantid", "7"}, {"store_name", "A"}, {"logo_media", logo}}, "", "A", 0, true},
        {"peer zero", Json{{"merchantid", "7"}, {"peer", "0"}}, "", "", 0, false},
        {"peer with a leading zero", Json{{"merchantid", "7"}, {"peer", "007"}}, "", "", 0, false},
        {"peer of 20 digits", Json{{"merchantid", "7"}, {"peer", "12345678901234567890"}}, "", "", 0, false},
        {"unavailable as a text is not unavailable", Json{{"merchantid", "7"}, {"peer", "5"}, {"unavailable", "true"}}, "5",
         "", 0, false},
    };
    for (const Case& c : cases) {
        const ShopChatRow r = ShopChatRow::fromJson(c.row);
        EXPECT_EQ(r.merchantid, "7") << c.name;
        EXPECT_EQ(r.peer, c.peer) << c.name;
        EXPECT_EQ(r.storeName, c.storeName) << c.name;
        EXPECT_EQ(r.lastMs, c.lastMs) << c.name;
        EXPECT_EQ(r.logoMedia.has_value(), c.hasLogo) << c.name;
        // A lastMs of 0 means no time is known. The entry then has no serverAt, instead of a date
        // in 1970 that would be shown and sorted as real.
        EXPECT_EQ(ShopChatEntry::fromRow(r).serverAt.has_value(), c.lastMs > 0) << c.name;
    }
    const ShopChatList list = ShopChatList::fromJson(Json{{"items", Json::array({Json{{"merchantid", "1"}}, 5, "x"})}, {"degraded", 1}});
    EXPECT_EQ(list.items.size(), 1) << "elements that are not objects are skipped";
    EXPECT_FALSE(list.degraded) << "only the JSON true marks a degraded answer";
}

TEST(ShopChatMergeTest, MergesDirectConversationsByContactAndSortsNewestFirst) {
    const qint64 base = 1'767'000'000'000;
    // Entries are made through fromJson and fromRow, the same way as from a server's answer, and
    // not filled in by hand.
    auto entry = [&](const char* m, const char* peer, qint64 lastMs) {
        return ShopChatEntry::fromRow(ShopChatRow::fromJson(row(m, peer, lastMs)));
    };
    const QList<ShopChatEntry> entries = {
        entry("1", "101", base + 3000),  // its conversation is older than the server's time
        entry("2", "102", base + 2000),  // its conversation is newer: moves to the top
        entry("3", "103", base + 1500),  // only a group of that id: never merged
        entry("4", "101", base + 500),   // the same contact as store 1
        entry("5", "", 0),               // no time at all: last
    };
    // Traced as offsets from base: store 1 keeps 3000 over its conversation's 1000, store 2 goes
    // from 2000 to 9000, store 3 stays at 1500 because 103 is a group, store 4 goes from 500 to
    // 1000 and store 5 has no time. Newest first, that is 2, 1, 3, 4, 5.
    const QList<Conversation> convs = {
        conv(1, "101", base + 1000, "old line", 2),
        conv(1, "102", base + 9000, "new line", 100),
        conv(2, "103", base + 99000, "group line", 7),
    };
    const QList<ShopChatEntry> merged = shopChatMergeAll(entries, convs);
    EXPECT_EQ(ids(merged), (QStringList{"2", "1", "3", "4", "5"}));
    EXPECT_EQ(merged[0].preview, "new line");
    EXPECT_EQ(merged[0].at->toMSecsSinceEpoch(), base + 9000);
    // Its conversation has 100 unread, the first count that no longer shows as a number; 99 still
    // does.
    EXPECT_EQ(shopChatCount(merged[0].unread), "99+");
    EXPECT_EQ(merged[1].at->toMSecsSinceEpoch(), base + 3000) << "the server's newer time is kept";
    EXPECT_EQ(merged[2].preview, "") << "a group conversation is never a store chat";
    EXPECT_EQ(merged[2].unread, 0);
    EXPECT_EQ(merged[3].preview, "old line") << "two stores of one contact show the one conversation";
    EXPECT_EQ(merged[3].unread, 2);
    // Store 5 has neither a server time nor a contact to find a conversation by, so its time stays
    // empty.
    EXPECT_FALSE(merged[4].at.has_value());
    EXPECT_EQ(shopChatCount(99), "99");
}

class ShopChatSourceTest : public ::testing::Test {
protected:
    // The callbacks read the fixture's fields when they are called, so a test may change convs,
    // imOn or account after make(). A second make() replaces the source, and a reference from the
    // first is then no longer valid.
    ShopChatSource& make() {
        ShopChatSourceDeps deps;
        deps.api = &api;
        deps.convs = [this] { return convs; };
        deps.imOn = [this] { return imOn; };
        deps.account = [this] { return account; };
        source = std::make_unique<ShopChatSource>(deps);
        return *source;
    }
    // Answers still held are let go here, while the source and the server exist, so that no load
    // is left waiting on them.
    void TearDown() override { server.releaseAll(); }

    // The server comes first because api posts to it, and the source comes last because it points
    // at api. Members are destroyed in reverse order, so the source goes before what it uses.
    PromoScript server;
    ShopChatApi api{[this](QString path, Json body, bool) { return server.post(std::move(path), std::move(body)); }};
    QList<Conversation> convs;
    bool imOn = true;
    QString account = QStringLiteral("1001");
    std::unique_ptr<ShopChatSource> source;
};

TEST_F(ShopChatSourceTest, ADegradedAnswerShowsTheLastFullOneMergedAnew) {
    ShopChatSource& s = make();
    const QString list = QStringLiteral("/shop/chat/list");
    server.replies[list] = listOf(Json::array({row("1", "101", 0)}), true);
    EXPECT_EQ(ids(await(s.chats())), QStringList{"1"}) << "a degraded first answer is shown";
    EXPECT_FALSE(s.last().has_value()) << "and not remembered";
    // A full answer, and so the first one that is remembered.
    server.replies[list] = listOf(Json::array({row("1", "101", 0), row("2", "102", 0)}));
    EXPECT_EQ(ids(await(s.chats())), (QStringList{"1", "2"}));
    server.replies[list] = listOf(Json::array({row("9", "109", 0)}), true);
    // Both remembered stores have no server time. This one conversation gives store 2 a time and
    // lifts it above store 1, which shows that the old list is merged again and not just handed
    // back in its old order.
    convs = {conv(1, "102", 1'767'000'000'000, "hello", 1)};
    const QList<ShopChatEntry> shown = await(s.chats());
    EXPECT_EQ(ids(shown), (QStringList{"2", "1"})) << "the remembered stores, merged with the present conversations";
    EXPECT_EQ(shown[0].preview, "hello");
}

// Another account signing in forgets what the first was answered, and an
// answer that arrives after the switch shows nothing.
TEST_F(ShopChatSourceTest, AnotherAccountNeverSeesTheStoreChatsOfTheFirst) {
    ShopChatSource& s = make();
    const QString list = QStringLiteral("/shop/chat/list");
    server.replies[list] = listOf(Json::array({row("1", "101", 0)}));
    ASSERT_EQ(ids(await(s.chats())), QStringList{"1"});
    // Nobody tells the source about the switch; it has to notice by itself on the next call that
    // the account is another one.
    account = QStringLiteral("2002");
    // Degraded on purpose: this is the case in which the source falls back on what it remembers,
    // so a list left over from account 1001 would show up here.
    server.replies[list] = listOf(Json::array({row("5", "105", 0)}), true);
    EXPECT_EQ(ids(await(s.chats())), QStringList{"5"}) << "the new account's own degraded answer, not the first's list";
    EXPECT_FALSE(s.last().has_value());

    server.replies[list] = listOf(Json::array({row("6", "106", 0)}));
    server.holding = true;
    // The call runs up to its held request before it returns, so the request belongs to account
    // 2002 while its answer arrives under 3003.
    auto late = s.chats();
    account = QStringLiteral("3003");
    server.release(0);
    EXPECT_TRUE(await(std::move(late)).isEmpty()) << "an answer for an account no longer signed in";
    // The late answer is not only hidden but also not remembered, neither for 2002 nor for 3003.
    EXPECT_FALSE(s.last().has_value());
}

TEST_F(ShopChatSourceTest, CancelledLoadsAndRefusedRemovalsChangeNothing) {
    ShopChatSource& s = make();
    const QString list = QStringLiteral("/shop/chat/list");
    server.replies[list] = listOf(Json::array({row("1", "101", 0), row("2", "102", 0)}));
    ASSERT_EQ(await(s.chats()).size(), 2);

    // Store 3 is in neither earlier row, so if the cancelled load were taken over, the remembered
    // list would shrink to one and the size check would catch it.
    server.replies[list] = listOf(Json::array({row("3", "103", 0)}));
    server.holding = true;
    auto token = std::make_shared<ShopMsgCancel>();
    auto cancelled = s.chats(token);
    // Cancelled after the request went out but before its answer. The load then ends with an empty
    // list and does not throw, so a caller must not read that as "no chats".
    token->cancel();
    server.release(0);
    EXPECT_TRUE(await(std::move(cancelled)).isEmpty());
    EXPECT_EQ(s.last()->size(), 2) << "a cancelled load keeps what was remembered";
    // Without this the removals below would be held too, and await() would wait for an answer
    // nobody releases.
    server.holding = false;

    server.replies[QStringLiteral("/shop/chat/remove")] = failed("shop.busy");
    // The remembered row goes only after the server agreed; a refusal throws and leaves both
    // stores in place.
    EXPECT_THROW(await(s.remove(QStringLiteral("1"))), ShopNoticeFailure);
    EXPECT_EQ(s.last()->size(), 2);
    server.replies[QStringLiteral("/shop/chat/remove")] = ok(Json::object());
    await(s.remove(QStringLiteral("1")));
    ASSERT_EQ(s.last()->size(), 1);
    EXPECT_EQ(s.last()->first().merchantid, "2");
    // The body holds the merchantid as text and nothing else.
    EXPECT_EQ(server.calls.last().second.dump(), R"({"merchantid":"1"})");

    server.replies[list] = failed("feature.off");
    // feature.off arrives as an exception type of its own, so a caller can tell a shop that is
    // switched off from an ordinary refusal like shop.busy above.
    EXPECT_THROW(await(s.chats()), ShopFeatureOffError);
    imOn = false;
    // Counted after the failed load, so the comparison below covers only the call made with IM
    // off.
    const int asked = server.count("/shop/chat/list");
    EXPECT_TRUE(await(s.chats()).isEmpty());
    EXPECT_EQ(server.count("/shop/chat/list"), asked) << "with the IM unit off the server is not asked";
    EXPECT_TRUE(ShopChatApi::quietFor(QStringLiteral("/shop/chat/list")));
    EXPECT_FALSE(ShopChatApi::quietFor(QStringLiteral("/shop/chat/remove")));
}

TEST_F(ShopChatSourceTest, TheContactOpensOneChatAndRefusesTheOwnAndMissingContact) {
    // Both lists and the im flag are captured by reference; they live in the test's scope, as
    // contact does.
    QList<QPair<QString, QString>> opened;
    QList<QPair<QString, bool>> toasts;
    ShopContactDeps deps;
    deps.api = &api;
    deps.openChat = [&](QString peer, QString name) { opened.append({peer, name}); };
    deps.selfSn = [] { return QStringLiteral("1001"); };
    deps.toast = [&](QString key, bool warn) { toasts.append({key, warn}); };
    bool im = true;
    deps.imOn = [&] { return im; };
    ShopContact contact(deps);
    EXPECT_TRUE(contact.contactable(1));
    EXPECT_TRUE(contact.contactable(2));
    EXPECT_FALSE(contact.contactable(3)) << "an official store takes no chats";

    const QString path = QStringLiteral("/shop/contact");
    server.replies[path] = ok(Json{{"name", ""}, {"peer", "880001"}});
    server.holding = true;
    auto first = contact.open(QStringLiteral("7"), QStringLiteral("Fallback"));
    // The first call is still waiting on the held server, so this one has to return false without
    // asking. If it asked as well, its answer would be held and the await would not finish.
    EXPECT_FALSE(await(contact.open(QStringLiteral("7"), QStringLiteral("Fallback")))) << "a second tap while asking";
    server.release(0);
    EXPECT_TRUE(await(std::move(first)));
    // The guard must open again when the call ends, or the button would stay dead after its first
    // use.
    EXPECT_FALSE(contact.busy());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], (QPair<QString, QString>{"880001", "Fallback"})) << "an empty name falls back to the caller's";
    server.holding = false;

    struct Case {
        Json reply;
        const char* toast;
        bool warn;
    };
    // The user's own id gives a plain hint, a reply without a usable contact gives a warning, and
    // a refused call gives no toast from here. None of them opens a chat.
    const Case cases[] = {
        {ok(Json{{"name", "S"}, {"peer", "1001"}}), "shop_contact_self", false},
        {ok(Json{{"name", "S"}, {"peer", "0"}}), "shopo_contact_failed", true},
        {failed("shop.no_contact"), "", false},
    };
    for (const Case& c : cases) {
        toasts.clear();
        server.replies[path] = c.reply;
        EXPECT_FALSE(await(contact.open(QStringLiteral("7"), QStringLiteral("S"))));
        // An empty string in the table means that no toast is expected.
        if (*c.toast) {
            ASSERT_EQ(toasts.size(), 1);
            EXPECT_EQ(toasts[0], (QPair<QString, bool>{QString::fromLatin1(c.toast), c.warn}));
        } else {
            EXPECT_TRUE(toasts.isEmpty()) << "a failed call leaves the message to the transport";
        }
        // The guard is lifted after each of the three refusals too, not only after a chat was
        // opened.
        EXPECT_FALSE(contact.busy());
    }
    EXPECT_EQ(opened.size(), 1);
    // Store kind 1 could be contacted at the start; with IM off the same question now gets a no.
    im = false;
    EXPECT_FALSE(contact.contactable(1));
}

}  // namespace zk::test
