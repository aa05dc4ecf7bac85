// The product moderation's pure rules: the badges in their order and tones,
// the submission's form, the six compared fields, the media order, the gate
// that holds approve back and the reject reasons' labels.
#include "features/staff/shop_moderation/shop_product_mod_rules.h"
#include "features/staff/shop_moderation/shop_product_review_rules.h"

#include "core/text/shop_money.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_product_review_rules_test {

// Malformed JSON throws here, so a typo in a fixture fails the test that uses it instead of
// comparing an empty value.
Json parse(const char* text) { return Json::parse(text); }

TEST(ShopProductReviewRules, BadgesComeInTheirOrderAndTones) {
    const AdminAuditItem item{QStringLiteral("a"), 3, 0, {}};
    // The arguments are not in badge order: the state comes last (2) yet its badge comes first.
    // Audit 3, ban 1 and the non-zero 5 give the audit, ban and hold badges, true gives the
    // official one, and the 3 inside the item becomes shopadm_queue_3.
    const QList<ShopAdmBadge> all = shopAdmStateBadges(3, 1, 5, item, true, 2);
    const QList<ShopAdmBadge> expected{{QStringLiteral("shopadm_state_2"), BadgeTone::success},
                                       {QStringLiteral("shopadm_audit_3"), BadgeTone::critical},
                                       {QStringLiteral("shopadm_ban_1"), BadgeTone::critical},
                                       {QStringLiteral("shopadm_hold"), BadgeTone::critical},
                                       {QStringLiteral("shopm_official"), BadgeTone::primary},
                                       {QStringLiteral("shopadm_queue_3"), BadgeTone::primary}};
    EXPECT_EQ(all, expected);
    // Zero is treated differently by argument: state 0 still gets a badge, while a zero third
    // argument adds no hold badge. With no audit item there is no queue badge either.
    const QList<ShopAdmBadge> some = shopAdmStateBadges(1, 2, 0, std::nullopt, false, 0);
    EXPECT_EQ(some, (QList<ShopAdmBadge>{{QStringLiteral("shopadm_state_0"), BadgeTone::neutral},
                                         {QStringLiteral("shopadm_audit_1"), BadgeTone::warn},
                                         {QStringLiteral("shopadm_ban_2"), BadgeTone::warn}}));
    EXPECT_EQ(shopAdmStateBadges(2, 0, 0, std::nullopt, false, 1).size(), 1);  // audit 2 shows nothing
    EXPECT_EQ(shopAdmReportReason(99), QStringLiteral("#99"));               // no translation
}

TEST(ShopProductReviewRules, TheSubmissionsFormIsReadFromItsRefOrItself) {
    // The rows cover lenient reading: a numeric merchantid becomes a string and a numeric string
    // "12" becomes rev 12. A ref that is an object wins over the outer "x", but a ref of another
    // type is ignored and the outer fields are used. Missing ids stay empty, and "v3" or a missing
    // rev gives 0.
    const struct {
        const char* data;
        ShopProductReviewRef expected;
    } cases[] = {
        {R"({"merchantid":1001,"productid":"p1","rev":"12"})", {QStringLiteral("1001"), QStringLiteral("p1"), 12}},
        {R"({"merchantid":"x","ref":{"merchantid":"1002","productid":"p2","rev":12}})",
         {QStringLiteral("1002"), QStringLiteral("p2"), 12}},
        {R"({"ref":"not a map","merchantid":"1003"})", {QStringLiteral("1003"), QString(), 0}},
        {R"({"merchantid":"1","productid":"2","rev":"v3"})", {QStringLiteral("1"), QStringLiteral("2"), 0}},
        {R"([])", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(shopProductReviewRef(parse(c.data)), c.expected) << c.data;
}

TEST(ShopProductReviewRules, TheSixFieldsCompareWithTheLiveRevision) {
    const AdminProductDetail live(parse(R"({"title":"Kopi","subtitle":"Hot","skus":[{}],
        "price_range":{"currency":"MYR","min":"450","max":"450"},
        "attrs":[{"label":"Size","value":"M"}],"desc":[{"t":"p","text":"Strong"}]})"));
    // Against the live revision only the subtitle stays equal. The price differs in its maximum
    // alone, 600 against 450, which is enough to count as changed.
    const AdminProductDetail next(parse(R"({"title":"Kopi O","subtitle":"Hot","skus":[{},{}],
        "price_range":{"currency":"MYR","min":"450","max":"600"},
        "attrs":[{"label":"Size","value":"M"},{"label":"Colour","value":"red"}],
        "desc":[{"t":"p","text":"Strong"},{"t":"h","text":"Sweet"}]})"));
    const QList<ShopReviewDiff> diffs = shopReviewDiffs(next, &live);
    ASSERT_EQ(diffs.size(), 6);
    QStringList keys, changed;
    for (const ShopReviewDiff& d : diffs) {
        keys << d.key;
        if (d.changed()) changed << d.key;
    }
    // The order is part of the contract: the checks below pick fields by index, such as 2 for the
    // price and 4 for the attributes.
    EXPECT_EQ(keys, (QStringList{"title", "subtitle", "price", "skus", "attrs", "desc"}));
    EXPECT_EQ(changed, (QStringList{"title", "price", "skus", "attrs", "desc"}));
    EXPECT_EQ(diffs[0].label, QStringLiteral("shopadm_review_f_title"));
    // The expected text goes through the same money formatter, so this checks which amounts and
    // currency are used, not how money is written.
    EXPECT_EQ(diffs[2].value, ShopMoney::range(QStringLiteral("450"), QStringLiteral("600"), QStringLiteral("MYR")));
    EXPECT_EQ(diffs[2].was, ShopMoney::range(QStringLiteral("450"), QStringLiteral("450"), QStringLiteral("MYR")));
    // The value is the number of SKUs, so two empty objects are enough to give "2".
    EXPECT_EQ(diffs[3].value, QStringLiteral("2"));
    EXPECT_EQ(diffs[4].value, QStringLiteral("Size: M\nColour: red"));
    EXPECT_EQ(diffs[5].value, QStringLiteral("Strong\nSweet"));

    // A first submission: nothing to compare, nothing changed, no price, no attributes.
    const QList<ShopReviewDiff> first = shopReviewDiffs(AdminProductDetail(parse(R"({"title":"A"})")), nullptr);
    // An absent old value, unlike an empty one, means there was nothing to compare with. So even
    // the title, which has the value "A", must not count as changed.
    for (const ShopReviewDiff& d : first) {
        EXPECT_FALSE(d.was.has_value()) << d.key.toStdString();
        EXPECT_FALSE(d.changed());
    }
    EXPECT_EQ(first[2].value, QStringLiteral("—"));
    EXPECT_EQ(first[4].value, QString());
}

TEST(ShopProductReviewRules, MediaChangeFollowsTheKeysInOrder) {
    const auto detail = [](const char* media, const char* desc) {
        return AdminProductDetail(Json{{"media", Json::parse(media)}, {"desc", Json::parse(desc)}});
    };
    // Keys are read from the media list first, then from the description's blocks, which makes
    // this a, b, c.
    const AdminProductDetail live = detail(R"([{"k":"a"},{"k":"b"}])", R"([{"t":"img","k":"c"}])");
    const struct {
        const char* media;
        const char* desc;
        bool changed;
    } cases[] = {
        {R"([{"k":"a","w":9},{"k":"b","url":"u"}])", R"([{"t":"img","k":"c"}])", false},  // other fields differ only
        {R"([{"k":"b"},{"k":"a"}])", R"([{"t":"img","k":"c"}])", true},                  // reordered
        {R"([{"k":"a"},{"k":"b"}])", R"([])", true},                                     // one fewer
        {R"([{"k":"a"}])", R"([{"t":"img","k":"b"},{"t":"video","k":"c"}])", false},     // one list of keys, same order
    };
    for (const auto& c : cases) EXPECT_EQ(shopReviewMediaChanged(detail(c.media, c.desc), &live), c.changed) << c.media;
    EXPECT_FALSE(shopReviewMediaChanged(detail(R"([{"k":"z"}])", "[]"), nullptr));
    EXPECT_EQ(shopReviewMediaKeys(live), (QStringList{"a", "b", "c"}));
}

TEST(ShopProductReviewRules, TheFirstGateThatAppliesHoldsApproveBack) {
    // Rows are tried with several conditions true at once to fix the priority. The first flag wins
    // over everything, and a wait wins over the media counts. With 1 and 2 as counts the blocked
    // gate wins over the loading one.
    const struct {
        ShopReviewGateState state;
        const char* key;  // "" frees approve
        bool warn;
    } cases[] = {
        {{true, true, false, 1, 1}, "shopadm_review_self_gate", true},
        {{false, true, true, 1, 1}, "shopadm_review_wait", false},
        {{false, false, false, 0, 0}, "shopadm_review_wait", false},
        {{false, false, true, 1, 2}, "shopadm_review_media_blocked", true},
        {{false, false, true, 0, 2}, "shopadm_review_media_loading", false},
        {{false, false, true, 0, 0}, "", false},
    };
    for (const auto& c : cases) {
        const std::optional<FlowApproveGate> gate = shopReviewGate(c.state);
        // An empty key starts with its terminating zero, so this branch takes the row that expects
        // no gate and skips the reads through the optional below.
        if (!*c.key) {
            EXPECT_FALSE(gate.has_value());
            continue;
        }
        ASSERT_TRUE(gate.has_value()) << c.key;
        EXPECT_EQ(gate->key, QString::fromLatin1(c.key));
        EXPECT_EQ(gate->warn, c.warn) << c.key;
    }
    // A default state already yields the wait gate, so approve starts out held back.
    EXPECT_EQ(shopProductApproveGateWait(), *shopReviewGate({}));
}

TEST(ShopProductReviewRules, RejectCodesHaveTheirOwnLabelsOrTheEnginesOne) {
    // Codes with their own label are not one unbroken range: 6 lies between 5 and 9 yet falls back
    // to the general label, as 0 does.
    const struct {
        int code;
        const char* label;
    } cases[] = {{1, "shopadm_reject_1"}, {5, "shopadm_reject_5"}, {9, "shopadm_reject_9"},
                 {6, "flow_reject_code_n"}, {0, "flow_reject_code_n"}};
    for (const auto& c : cases) EXPECT_EQ(shopProductRejectLabel(c.code), QString::fromLatin1(c.label)) << c.code;
}

}  // namespace shop_product_review_rules_test
}  // namespace zk
