// The operating-entity rules: how options are named and offered, which lines a
// store may be bound to, what the blocked ones still need, how a reloaded
// check keeps or replaces the choice, and the notices drawn from it.
#include "page_parts/shop/manage/shop_entity_choice.h"
#include "page_parts/shop/manage/ui/shop_entity_notices.h"

#include "core/translator.h"
#include "widgets/ui/app_notice.h"

#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_entity_choice_test {

// Builds an option with the fields the rules read. Texts go through UTF-8 because the masks
// contain the "·" separator, which is not ASCII.
ShopEntityOption opt(qint64 kind, const char* lineid, bool verified, bool allowed, const char* need = "",
                     const char* mask = "", const char* kindName = "") {
    ShopEntityOption o;
    o.kind = kind;
    o.lineid = QString::fromUtf8(lineid);
    o.verified = verified;
    o.allowed = allowed;
    o.need = QString::fromUtf8(need);
    o.labelMask = QString::fromUtf8(mask);
    o.kindName = QString::fromUtf8(kindName);
    return o;
}

// The default is an index into the option list, and -1 means there is none.
ShopEntities entities(QList<ShopEntityOption> options, qint64 defaultIndex = -1) {
    return ShopEntities{std::move(options), defaultIndex};
}

TEST(ShopEntityChoiceTest, OptionsAreNamedByWhatTheyAre) {
    struct Case {
        const char* what;
        ShopEntityOption option;
        QString value, label, sub;
    };
    const QString sdn = QStringLiteral("Sdn Bhd");
    // The value is the line id for a real verified line, otherwise "p:" and the kind; line id "0"
    // means no line, even when verified. A mask is split at its separator: "Ko** Trading · 1234"
    // gives the label "Ko** Trading", and 1234 moves behind the kind name in the second line. With
    // no mask the kind name is the label, and with no kind name a numbered text such as the one
    // for kind 5 takes its place.
    const QList<Case> cases = {
        {"a verified line", opt(2, "77", true, true, "", "Ko** Trading · 1234", "Sdn Bhd"), "77", "Ko** Trading",
         sdn + QStringLiteral(" · 1234")},
        {"a mask without a separator", opt(2, "78", true, true, "", "Ko** Trading", "Sdn Bhd"), "78", "Ko** Trading",
         sdn},
        {"a line without a mask shows its kind", opt(2, "79", true, true, "", "", "Sdn Bhd"), "79", sdn, sdn},
        {"verified but line 0 is a kind choice", opt(2, "0", true, true, "", "", "Sdn Bhd"), "p:2",
         zk::tr(QStringLiteral("shopm_entity_opt_self"), {{QStringLiteral("kind"), sdn}}),
         zk::tr(QStringLiteral("shopm_entity_opt_self_sub"))},
        {"the person", opt(1, "0", true, true), "p:1", zk::tr(QStringLiteral("shopm_entity_opt_personal")), ""},
        {"a kind without a name", opt(5, "0", false, true), "p:5",
         zk::tr(QStringLiteral("shopm_entity_opt_self"),
                {{QStringLiteral("kind"),
                  zk::tr(QStringLiteral("shopm_entity_kind_n"), {{QStringLiteral("n"), QStringLiteral("5")}})}}),
         zk::tr(QStringLiteral("shopm_entity_opt_self_sub"))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.option.value(), c.value) << c.what;
        EXPECT_EQ(shopEntityOptionLabel(c.option), c.label) << c.what;
        EXPECT_EQ(shopEntityOptionSub(c.option), c.sub) << c.what;
    }
    // The middle option is not allowed and drops out, so the company line moves up to index 1.
    const AppSelectOptions<QString> select = shopEntitySelectOptions(
        {opt(1, "0", true, true), opt(2, "0", false, false, "verify"), opt(2, "77", true, true, "", "A · 9", "Co")});
    ASSERT_EQ(select.size(), 2u) << "only allowed options are offered";
    EXPECT_EQ(select[0].value, "p:1");
    // An empty second line has to become no subtitle at all, not an empty one.
    EXPECT_FALSE(select[0].subtitle.has_value()) << "the person carries no note";
    EXPECT_EQ(select[1].value, "77");
    EXPECT_EQ(select[1].subtitle.value_or(QString()), "Co · 9");
}

TEST(ShopEntityChoiceTest, AStoreIsBoundOnlyToAllowedVerifiedLinesOfItsKind) {
    // Three of the options miss a single condition for a store of kind 2: 31 has another kind, 22
    // is not allowed and 23 is not verified. A rule that is dropped therefore shows up as one
    // extra id.
    const ShopEntities all = entities({
        opt(1, "0", true, true),    // the person: no line
        opt(2, "21", true, true),   // a company line
        opt(3, "31", true, true),   // another kind's line
        opt(2, "22", true, false),  // not allowed now
        opt(2, "23", false, true),  // not verified
    });
    const auto ids = [](const QList<ShopEntityOption>& list) {
        QStringList out;
        for (const ShopEntityOption& o : list) out << o.lineid;
        return out;
    };
    ShopManage person;
    // Entity type 1 accepts lines of different kinds, so both 21 and 31 are offered. The person's
    // own option stays out because it has no line to bind to.
    person.entityType = 1;
    EXPECT_EQ(ids(shopEntityBindOptions(all, person)), (QStringList{"21", "31"}));
    ShopManage company;
    // A store that already has a company kind keeps to that kind, which leaves 21.
    company.entityType = 2;
    EXPECT_EQ(ids(shopEntityBindOptions(all, company)), (QStringList{"21"}));
    // No entities at all gives an empty list, not an error.
    EXPECT_TRUE(shopEntityBindOptions(std::nullopt, person).isEmpty());
}

TEST(ShopEntityChoiceTest, BlockedOptionsNameWhatTheyNeedOnce) {
    struct Case {
        const char* what;
        QList<ShopEntityOption> options;
        bool kyc;
        QStringList verify, reviewing;
        QString action;
    };
    // "verify" and "doc" both put the kind name in the verify list, where a repeated name is kept
    // once and the first order holds. "kyc" sets a flag and names no kind, and "reviewing" has its
    // own list. The action leads to verification when the verify list has entries and to the
    // progress otherwise, even when nothing is blocked.
    const QList<Case> cases = {
        {"two of a kind to verify name it once",
         {opt(2, "0", false, false, "verify", "", "Sdn Bhd"), opt(2, "0", false, false, "doc", "", "Sdn Bhd"),
          opt(3, "0", false, false, "verify", "", "LLP")},
         false,
         {"Sdn Bhd", "LLP"},
         {},
         "shopm_entity_go_verify"},
        {"kyc adds no kind",
         {opt(1, "0", false, false, "kyc"), opt(2, "0", false, false, "kyc", "", "Sdn Bhd")},
         true,
         {},
         {},
         "shopm_entity_go_progress"},
        {"only reviews lead to the progress",
         {opt(2, "0", false, false, "reviewing", "", "Sdn Bhd"), opt(1, "0", true, true)},
         false,
         {},
         {"Sdn Bhd"},
         "shopm_entity_go_progress"},
        {"nothing blocked", {opt(1, "0", true, true)}, false, {}, {}, "shopm_entity_go_progress"},
    };
    for (const Case& c : cases) {
        const ShopEntityNeeds n = shopEntityNeeds(entities(c.options));
        EXPECT_EQ(n.kyc, c.kyc) << c.what;
        EXPECT_EQ(n.verify, c.verify) << c.what;
        EXPECT_EQ(n.reviewing, c.reviewing) << c.what;
        EXPECT_EQ(n.actionKey(), c.action) << c.what;
    }
    // B stands between A and C but needs something else, so the text groups by need and not by
    // option order: "A / C" on the verify line, then B on the reviewing line.
    const ShopEntityNeeds both = shopEntityNeeds(
        entities({opt(2, "0", false, false, "verify", "", "A"), opt(3, "0", false, false, "reviewing", "", "B"),
                  opt(4, "0", false, false, "verify", "", "C")}));
    EXPECT_EQ(
        both.entityText(),
        zk::tr(QStringLiteral("shopm_entity_need_verify"), {{QStringLiteral("kinds"), QStringLiteral("A / C")}}) +
            QLatin1Char('\n') +
            zk::tr(QStringLiteral("shopm_entity_need_reviewing"), {{QStringLiteral("kinds"), QStringLiteral("B")}}));
}

TEST(ShopEntityChoiceTest, AReloadKeepsAnAllowedChoiceElseTakesTheDefault) {
    const ShopEntities e = entities({opt(1, "0", true, true), opt(2, "21", true, true), opt(2, "22", true, false)}, 1);
    struct Case {
        const char* what;
        std::optional<ShopEntities> entities;
        QString before, after;
    };
    // The earlier choice stays if it is still offered and allowed; otherwise the default is taken,
    // so "22" becomes "21". The default is checked as well: index 7 lies past the three options
    // and index 2 is not allowed, so both give an empty choice. Without entities even an earlier
    // choice is cleared.
    const QList<Case> cases = {
        {"still allowed", e, "p:1", "p:1"},
        {"no longer allowed", e, "22", "21"},
        {"nothing chosen", e, "", "21"},
        {"no entities", std::nullopt, "21", ""},
        {"a default outside the list", entities(e.options, 7), "", ""},
        {"a default that is not allowed", entities(e.options, 2), "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(shopEntitySync(c.entities, c.before), c.after) << c.what;
}

TEST(ShopEntityChoiceTest, NoticesFollowTheNeedsAndTheFeatureFlag) {
    // Puts the returned notices under one host, which then owns them and lets findChild reach
    // them. The args are taken by value, so the same set can be adjusted and built again below.
    const auto build = [](ShopEntityNoticeArgs a) {
        auto host = std::make_unique<QWidget>();
        for (QWidget* w : shopEntityNeedNotices(std::move(a))) w->setParent(host.get());
        return host;
    };
    int kyc = 0;
    int verify = 0;
    ShopEntityNoticeArgs a;
    // One option needs kyc and the other is under review, so two notices are expected, each with
    // its own button.
    a.entities = entities({opt(1, "0", false, false, "kyc"), opt(2, "0", false, false, "reviewing", "", "Co")});
    a.onKyc = [&kyc] { ++kyc; };
    a.onVerify = [&verify] { ++verify; };
    a.entityFeatureOn = true;
    auto on = build(a);
    ASSERT_NE(on->findChild<AppNotice*>("shop_open_entity_need_kyc"), nullptr);
    ASSERT_NE(on->findChild<AppNotice*>("shop_open_entity_need"), nullptr);
    auto* go = on->findChild<QPushButton*>("shop_open_entity_go_verify");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->text(), zk::tr(QStringLiteral("shopm_entity_go_progress")));
    // The button reads "progress" here because nothing is left to verify, yet it still runs
    // onVerify.
    go->click();
    on->findChild<QPushButton*>("shop_open_entity_go_kyc")->click();
    EXPECT_EQ(kyc, 1);
    EXPECT_EQ(verify, 1);

    a.entityFeatureOn = false;
    auto off = build(a);
    // The flag takes away the button alone; the notice still explains what is missing.
    EXPECT_NE(off->findChild<AppNotice*>("shop_open_entity_need"), nullptr);
    EXPECT_EQ(off->findChild<QPushButton*>("shop_open_entity_go_verify"), nullptr) << "no action while the flag is off";

    // An allowed option needs nothing, so no notice is built.
    a.entities = entities({opt(1, "0", true, true)});
    EXPECT_TRUE(build(a)->findChildren<AppNotice*>().isEmpty());
}

}  // namespace zk::shop_entity_choice_test
