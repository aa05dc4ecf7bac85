/*
 * Checks how wallet session accounts, bound addresses and app records combine, by feeding
 * hand-built session views and JSON straight to the wc functions. The address tests build sessions
 * from account texts, then ask for link states or for the topic to use; overrides keyed by topic
 * carry changes that came after the session. The app record test threads one JSON section through
 * successive calls, because each returns the section that the next one needs.
 */
#include "services/wallet/ext/wc/wc_session_topics.h"

#include <gtest/gtest.h>

namespace zk {
namespace wc_session_topics_test {

const QString kA = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
const QString kB = QStringLiteral("0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359");

WcSessionView session(const QString& topic, QStringList accounts, qint64 expiry = 100) {
    return WcSessionView{topic, std::move(accounts), QStringLiteral("W"), expiry};
}

TEST(WcSessionTopicsTest, AccountTexts) {
    // Lower-case input must come back in the mixed-case spelling of kA, so records can be compared
    // and used as map keys whatever case a wallet sends.
    EXPECT_EQ(wcParseAccount(QStringLiteral("eip155:137:") + kA.toLower()), (WcAccountRecord{kA, 137}));
    EXPECT_EQ(wcParseAccount(kA.toLower()), (WcAccountRecord{kA, std::nullopt}));
    // Refused in turn: a chain that is no number, another namespace, two parts, four parts, and
    // hex too short for an address.
    for (const QString& bad : {QStringLiteral("eip155:x:") + kA, QStringLiteral("solana:1:") + kA,
                               QStringLiteral("eip155:1"), QStringLiteral("a:b:c:d"), QStringLiteral("0x12")})
        EXPECT_FALSE(wcParseAccount(bad)) << bad.toStdString();
}

TEST(WcSessionTopicsTest, ConnectionStatesFollowKindsAndChains) {
    const auto on = [](qint64 chain) { return [chain](qint64 c) { return c == chain; }; };
    const QList<WcSessionView> live{
        session(QStringLiteral("t1"), {QStringLiteral("eip155:1:") + kA, QStringLiteral("eip155:137:") + kA,
                                       QStringLiteral("eip155:1:") + kB.toLower()})};
    struct Case {
        int kind;
        // The one chain the entry's predicate accepts. The session holds kA on 1 and 137, so kind
        // 2 connects for 137 but not for 56, while kind 1 connects even with 56.
        qint64 verified;
        WcLinkState want;
    } cases[] = {{2, 137, WcLinkState::connected}, {2, 56, WcLinkState::disconnected}, {1, 56, WcLinkState::connected}};
    for (const auto& c : cases) {
        const auto map = wcConnectionMap({WcBoundEntry{kA, c.kind, on(c.verified)}}, live, {});
        EXPECT_EQ(map.at(kA), c.want) << c.kind << "/" << c.verified;
        // kB is in the session but has no bound entry, hence needsVerify in each case.
        EXPECT_EQ(map.at(kB), WcLinkState::needsVerify);
    }
    // An address without a chain connects only a kind-1 entry.
    const QList<WcSessionView> bare{session(QStringLiteral("t2"), {kA})};
    EXPECT_EQ(wcConnectionMap({WcBoundEntry{kA, 1, {}}}, bare, {}).at(kA), WcLinkState::connected);
    EXPECT_EQ(wcConnectionMap({WcBoundEntry{kA, 2, on(1)}}, bare, {}).at(kA), WcLinkState::disconnected);
    EXPECT_FALSE(wcHasBound(bare[0], {WcBoundEntry{kA, 2, on(1)}}, {}));
    // The chain of a later chainChanged fills an override's record without chain.
    WcSessionOverrides o;
    o.accounts[QStringLiteral("t2")] = {WcAccountRecord{kA, std::nullopt}};
    o.chains[QStringLiteral("t2")] = 1;
    EXPECT_EQ(wcConnectionMap({WcBoundEntry{kA, 2, on(1)}}, bare, o).at(kA), WcLinkState::connected);
}

TEST(WcSessionTopicsTest, TopicForPicksTheLatestExpiryOnThatChain) {
    const QList<WcSessionView> live{session(QStringLiteral("old"), {QStringLiteral("eip155:1:") + kA}, 100),
                                    session(QStringLiteral("new"), {QStringLiteral("eip155:1:") + kA}, 200),
                                    session(QStringLiteral("tie"), {QStringLiteral("eip155:1:") + kA}, 200)};
    // "new" and "tie" both expire at 200, so the earlier one in the list wins; a later session
    // must expire strictly later to replace it.
    EXPECT_EQ(wcTopicFor(kA.toLower(), 1, live, {}), QStringLiteral("new"));
    EXPECT_FALSE(wcTopicFor(kA, 137, live, {}));
}

TEST(WcSessionTopicsTest, AppSectionRecords) {
    bool changed = false;
    Json app = wcAppRecordTopic(Json::object(), QStringLiteral("t1"), QStringLiteral("w1"), true);
    EXPECT_EQ(wcAppWalletOf(app, QStringLiteral("t1")), QStringLiteral("w1"));
    app = wcAppSetGone(app, QStringLiteral("t1"), true, &changed);
    EXPECT_TRUE(changed);
    // Marking the same topic again must set the flag to false, not leave the true from the call
    // before.
    app = wcAppSetGone(app, QStringLiteral("t1"), true, &changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(wcAppGone(app), QStringList{QStringLiteral("t1")});
    app = wcAppSetGone(app, QStringLiteral("t1"), false, &changed);
    EXPECT_FALSE(app.contains("gone"));  // the key goes with its last topic
    app = wcAppMarkOcaOff(app, QStringLiteral("w1"), &changed);
    app = wcAppMarkOcaOff(app, QStringLiteral("w1"), &changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(app["oca_off"].size(), 1u);
    EXPECT_TRUE(wcAppOcaOff(app, QStringLiteral("w1")));
    // "zz" was never recorded; forgetting it is harmless, and t1 alone makes the change.
    app = wcAppForgetTopics(app, {QStringLiteral("t1"), QStringLiteral("zz")}, &changed);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(wcAppWalletOf(app, QStringLiteral("t1")).isEmpty());
    Json odd = Json::object();
    odd["topics"] = 5;
    // Wrongly typed data is tolerated: the number in the list is skipped, and the numeric "topics"
    // above is replaced by an object on the next write.
    odd["gone"] = Json::array({1, "g"});
    EXPECT_EQ(wcAppGone(odd), QStringList{QStringLiteral("g")});
    EXPECT_TRUE(wcAppRecordTopic(odd, QStringLiteral("t"), QString(), false)["topics"].is_object());
}

}  // namespace wc_session_topics_test
}  // namespace zk
