// The capability records as read from loose replies, and the dependency walks
// over chains, a diamond and a cycle: what switching on brings in, what
// switching off takes away, which blocked capabilities a switch would need and
// which locked ones stand in the way of switching one off.
#include "models/shop/common/shop_caps.h"

#include <gtest/gtest.h>

namespace zk::shop_caps_test {

// code: deps, with "!" before a locked code.
QList<ShopCap> capsOf(std::initializer_list<std::pair<const char*, QStringList>> rows) {
    QList<ShopCap> out;
    for (const auto& [code, deps] : rows) {
        ShopCap c;
        QString name = QString::fromLatin1(code);
        // The mark sets the lock and is cut from the code, so "!L" yields the code L and other
        // rows name it as plain L in their deps.
        c.locked = name.startsWith(QLatin1Char('!'));
        c.code = c.locked ? name.mid(1) : name;
        c.deps = deps;
        out << c;
    }
    return out;
}

TEST(ShopCapsRead, LenientFieldsAndTheirDefaults) {
    const ShopCaps caps = ShopCaps::fromJson(Json{
        {"caps", Json::array({Json{{"code", "pickup"}, {"why", "category_must"}, {"locked", false}, {"in_use", "4"}},
                              Json{{"code", "vis"}, {"group", ""}, {"on", 1}, {"deps", Json::array({"pay", nullptr, 7})}},
                              "not a map"})},
        {"pack", Json{{"dictitem", "0"}, {"version", "3"}, {"update", "true"}}}});
    // The text element still takes a place as a capability with an empty code, so the list is as
    // long as the one sent.
    ASSERT_EQ(caps.caps.size(), 3);
    EXPECT_TRUE(caps.caps[0].locked) << "category_must locks even when locked is false";
    EXPECT_EQ(caps.caps[0].inUse, 4);
    // An empty group falls back to base, so every capability can be placed under some group.
    EXPECT_EQ(caps.caps[1].group, QStringLiteral("base"));
    EXPECT_TRUE(caps.caps[1].on);
    // The null dependency becomes an empty text in the middle of the list instead of being
    // removed.
    EXPECT_EQ(caps.caps[1].deps, (QStringList{"pay", "", "7"}));
    EXPECT_EQ(caps.caps[2].code, QString());
    EXPECT_EQ(caps.version, QStringLiteral("0"));
    // The "0" sent as dictitem reads as empty, while the absent version above defaults to "0": the
    // same text means none in one field and is a plain value in the other.
    EXPECT_EQ(caps.pack.dictitem, QString());
    EXPECT_EQ(caps.pack.version, 3);
    EXPECT_FALSE(caps.pack.update) << "only true and 1 are flags";
    // The lookup returns a pointer into the list itself, not a copy, so it is valid only while
    // that list lives and stays unmodified.
    EXPECT_EQ(caps.of(QStringLiteral("vis")), &caps.caps[1]);
    EXPECT_EQ(caps.of(QStringLiteral("none")), nullptr);

    const ShopPackDiff none = ShopPackDiff::fromJson(Json{{"to", "pk-4"}});
    // A diff that names only its target version counts as empty, since it lists no change.
    EXPECT_TRUE(none.empty());
    const ShopPackDiff some = ShopPackDiff::fromJson(
        Json{{"params", Json::array({Json{{"cap", "sale"}, {"key", "max"}, {"new", Json::array({1, 2})}}})}});
    ASSERT_FALSE(some.empty());
    // A missing old value stays null, and the new one is kept as raw JSON, so a parameter may hold
    // any shape, such as the list here.
    EXPECT_TRUE(some.params[0].oldValue.is_null());
    EXPECT_EQ(some.params[0].newValue, Json::array({1, 2}));
}

TEST(ShopCapsToggle, RuleTable) {
    const QList<ShopCap> chain = capsOf({{"A", {"B"}}, {"B", {"C"}}, {"C", {}}});
    const QList<ShopCap> cycle = capsOf({{"A", {"B"}}, {"B", {"A"}}});
    // D needs B and C, both need E: a diamond.
    const QList<ShopCap> diamond = capsOf({{"D", {"B", "C"}}, {"B", {"E"}}, {"C", {"E"}}, {"E", {}}, {"F", {"C"}}});
    struct Case {
        const char* name;
        const QList<ShopCap>* caps;
        QStringList on;
        const char* code;
        bool turnOn;
        QSet<QString> blocked;
        QStringList want;
    };
    // Switching on appends the code and then its dependencies depth first: for D that is B, B's
    // own E, then C, whose E is already present. Switching off removes everything that needs the
    // code, directly or through others: without C both D and F go, while B and E stay. The blocked
    // set affects dependencies only, so a blocked A still goes on when asked for by name.
    const QList<Case> cases = {
        {"chain on, depth first", &chain, {}, "A", true, {}, {"A", "B", "C"}},
        {"a blocked link stops the walk", &chain, {}, "A", true, {"C"}, {"A", "B"}},
        {"blocked itself still goes on", &chain, {}, "A", true, {"A"}, {"A", "B", "C"}},
        {"already on adds no dependency", &chain, {"A"}, "A", true, {}, {"A"}},
        {"order of the set is kept", &chain, {"X", "C"}, "A", true, {}, {"X", "C", "A", "B"}},
        {"off takes every one that needs it", &chain, {"A", "B", "C"}, "C", false, {}, {}},
        {"off leaves what it needs", &chain, {"A", "B", "C"}, "A", false, {}, {"B", "C"}},
        {"off a code not on changes nothing", &chain, {"B", "C"}, "A", false, {}, {"B", "C"}},
        {"a cycle ends on", &cycle, {}, "A", true, {}, {"A", "B"}},
        {"a cycle ends off", &cycle, {"A", "B"}, "B", false, {}, {}},
        {"diamond on visits the shared one once", &diamond, {}, "D", true, {}, {"D", "B", "E", "C"}},
        {"diamond off of the shared one", &diamond, {"D", "B", "C", "E", "F"}, "E", false, {}, {}},
        {"diamond off of one side", &diamond, {"D", "B", "C", "E", "F"}, "C", false, {}, {"B", "E"}},
        {"unknown code on has no deps", &chain, {}, "Z", true, {}, {"Z"}},
    };
    for (const Case& c : cases) {
        // The list is copied first to show that the toggle returns a new list and leaves the
        // caller's as it was.
        const QStringList before = c.on;
        EXPECT_EQ(shopCapsToggle(*c.caps, c.on, QString::fromLatin1(c.code), c.turnOn, c.blocked), c.want) << c.name;
        EXPECT_EQ(c.on, before) << c.name;
    }
}

TEST(ShopCapsBlockedDeps, RuleTable) {
    const QList<ShopCap> chain = capsOf({{"A", {"B"}}, {"B", {"C"}}, {"C", {"D"}}, {"D", {}}});
    const QList<ShopCap> diamond = capsOf({{"D", {"B", "C"}}, {"B", {"E"}}, {"C", {"E"}}, {"E", {}}});
    const QList<ShopCap> cycle = capsOf({{"A", {"B"}}, {"B", {"C", "A"}}, {"C", {}}});
    struct Case {
        const char* name;
        const QList<ShopCap>* caps;
        const char* code;
        QSet<QString> blocked;
        QStringList want;
    };
    // The walk reports a blocked code and stops there: with B and D blocked, A yields only B, and
    // D shows up once B is no longer blocked. Results follow the order of the deps lists, since
    // the blocked set itself has no order.
    const QList<Case> cases = {
        {"through the chain", &chain, "A", {"C"}, {"C"}},
        {"a blocked one is not walked into", &chain, "A", {"B", "D"}, {"B"}},
        {"nothing blocked", &chain, "A", {}, {}},
        {"diamond names the shared one once", &diamond, "D", {"E"}, {"E"}},
        {"diamond keeps the order met", &diamond, "D", {"C", "B"}, {"B", "C"}},
        {"a cycle ends", &cycle, "A", {"C"}, {"C"}},
        {"the code itself is not a dependency", &chain, "A", {"A"}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shopCapsBlockedDeps(*c.caps, QString::fromLatin1(c.code), c.blocked), c.want) << c.name;
}

TEST(ShopCapsLockedNeeds, RuleTable) {
    // !L needs M, M needs K; !P needs K directly; Q needs K and is not locked.
    const QList<ShopCap> chain = capsOf({{"!L", {"M"}}, {"M", {"K"}}, {"K", {}}, {"!P", {"K"}}, {"Q", {"K"}}});
    // The walk upwards from A meets B, which is needed by both A and the locked C. It must
    // remember the codes it has visited, or A and B would lead to each other forever.
    const QList<ShopCap> cycle = capsOf({{"A", {"B"}}, {"B", {"A"}}, {"!C", {"B"}}});
    struct Case {
        const char* name;
        const QList<ShopCap>* caps;
        const char* code;
        QStringList want;
    };
    // For K the answer is L, which gets there through M, and P, which needs it directly. M and Q
    // also need K but are not locked, so they are not listed, and a locked code does not count as
    // standing in its own way.
    const QList<Case> cases = {
        {"directly and through a middle one, in list order", &chain, "K", {"L", "P"}},
        {"only above it", &chain, "M", {"L"}},
        {"nothing needs it", &chain, "L", {}},
        {"a cycle ends", &cycle, "A", {"C"}},
    };
    for (const Case& c : cases) EXPECT_EQ(shopCapsLockedNeeds(*c.caps, QString::fromLatin1(c.code)), c.want) << c.name;
}

}  // namespace zk::shop_caps_test
