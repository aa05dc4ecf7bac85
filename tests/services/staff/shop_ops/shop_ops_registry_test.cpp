// The console's section registry, backlog counts, code texts and the launch
// seam left unfilled.
#include "services/staff/shop_ops/admin_shop_ops_builtin.h"
#include "services/staff/shop_ops/admin_shop_ops_sections.h"
#include "services/staff/shop_ops/shop_ops_launch_points.h"
#include "services/staff/shop_ops/shop_ops_texts.h"

#include "support/test_util.h"
#include "widgets/ui/service_box_icon.h"

#include <gtest/gtest.h>

namespace zk {

namespace shop_ops_registry_test_detail {

// Builds a section by hand for the registry tests, with no page set. The title key is derived from
// the key, so "credit" gives "shopops_sec_credit". A null permission or badge leaves that field at
// its default: without a permission the section is gated by its own key, and without a badge it
// has no backlog count.
AdminShopOpsSection section(const char* key, AdminShopOpsGroup group, const char* permission = nullptr,
                            const char* badge = nullptr) {
    AdminShopOpsSection s;
    s.key = QString::fromUtf8(key);
    s.titleKey = QStringLiteral("shopops_sec_") + s.key;
    if (permission) s.permission = QString::fromUtf8(permission);
    if (badge) s.badge = QString::fromUtf8(badge);
    s.group = group;
    return s;
}

// Keeps the list's order, so one comparison checks which sections are there and where they stand.
QStringList keysOf(const QList<AdminShopOpsSection>& sections) {
    QStringList out;
    for (const AdminShopOpsSection& s : sections) out << s.key;
    return out;
}

}  // namespace shop_ops_registry_test_detail

// Goes through the registry's life in steps that build on each other: three sections go in, a
// repeated key is turned down, then the same three are filtered by different summaries and asked
// for their backlog. The order of the steps matters, since later expectations rely on what was
// registered and granted before.
TEST(AdminShopOpsSections, FirstRegistrationOfAKeyWinsAndTheServerGatesTheRest) {
    namespace d = shop_ops_registry_test_detail;
    AdminShopOpsSections reg;
    EXPECT_TRUE(reg.add(d::section("orders", AdminShopOpsGroup::orders)));
    EXPECT_TRUE(reg.add(d::section("qr", AdminShopOpsGroup::orders, nullptr, "qr_pending")));
    // The one section here whose permission differs from its key. The filter checks below depend
    // on this, as they tell whether visibility looks at the permission or at the key.
    EXPECT_TRUE(reg.add(d::section("credit", AdminShopOpsGroup::fund, "risk")));
    // The repeated key comes with another group and a badge, so the next three expectations can
    // tell a refused add from one that overwrote, moved or partly merged the first "orders".
    EXPECT_FALSE(reg.add(d::section("orders", AdminShopOpsGroup::data, nullptr, "x")));
    EXPECT_EQ(d::keysOf(reg.all()), (QStringList{"orders", "qr", "credit"}));
    EXPECT_EQ(reg.find(QStringLiteral("orders"))->group, AdminShopOpsGroup::orders);
    EXPECT_FALSE(reg.find(QStringLiteral("orders"))->badge);

    // No summary: everything, the server refuses each call it does not allow.
    EXPECT_EQ(d::keysOf(reg.visible(std::nullopt)), (QStringList{"orders", "qr", "credit"}));
    // A summary that is present but grants nothing is not the same as no summary: the first hides
    // all three sections, while std::nullopt above shows them all.
    AdminShopOpsHome home;
    EXPECT_TRUE(reg.visible(home).isEmpty());
    // "credit" is granted here as a key, but that section asks for "risk", so only "qr" comes
    // through.
    home.sections = {QStringLiteral("qr"), QStringLiteral("credit")};
    EXPECT_EQ(d::keysOf(reg.visible(home)), (QStringList{"qr"}));
    // With "risk" granted the "credit" section shows although its own key is not in the summary.
    // The result keeps the order of registration, "orders" before "credit", whatever order the
    // grants are written in.
    home.sections = {QStringLiteral("risk"), QStringLiteral("orders")};
    EXPECT_EQ(d::keysOf(reg.visible(home)), (QStringList{"orders", "credit"}));

    // Backlog counts are stored under the badge name, not the section key: the "qr" section finds
    // its 1000 through "qr_pending". The number comes back whole, with no cap at this level.
    home.backlog.insert(QStringLiteral("qr_pending"), 1000);
    EXPECT_EQ(adminShopOpsBacklog(*reg.find(QStringLiteral("qr")), home), 1000);
    // A count of 0 stands for both missing cases, no summary at all here and a section without a
    // badge on the next line, so a caller needs no separate check for either.
    EXPECT_EQ(adminShopOpsBacklog(*reg.find(QStringLiteral("qr")), std::nullopt), 0);
    EXPECT_EQ(adminShopOpsBacklog(*reg.find(QStringLiteral("orders")), home), 0);
    EXPECT_EQ(adminShopOpsGroupTitleKey(AdminShopOpsGroup::rules), QStringLiteral("shopops_group_rules"));
}

// Registers the built-in sections into several fresh registries, each with other page slots
// filled, because a registry keeps what it was given and a second registration into the same one
// would be turned down key by key.
TEST(AdminShopOpsSections, BuiltInSectionsComeInTheirOrderAndEarlierKeysStay) {
    namespace d = shop_ops_registry_test_detail;
    AdminShopOpsSections reg;
    // A section another area registered first keeps its place and its page.
    reg.add(d::section("qr", AdminShopOpsGroup::data));
    // A page factory that builds no widget. Registration looks at whether a slot is filled, so a
    // callable returning null is enough to make its section appear.
    const auto page = [](QWidget*) -> QWidget* { return nullptr; };
    // The first four slots are, in order, orders, qr, risk and dash. The qr slot is filled, yet
    // the earlier "qr" stays in first place and in the data group, while "orders" and "risk" are
    // appended after it.
    registerAdminShopOpsSections(reg, {page, page, page, {}});
    EXPECT_EQ(d::keysOf(reg.all()), (QStringList{"qr", "orders", "risk"}));
    EXPECT_EQ(reg.find(QStringLiteral("qr"))->group, AdminShopOpsGroup::data);
    const AdminShopOpsSection& risk = *reg.find(QStringLiteral("risk"));
    EXPECT_EQ(risk.group, AdminShopOpsGroup::orders);
    EXPECT_EQ(risk.titleKey, QStringLiteral("shopops_sec_risk"));
    // Without a permission of its own a section's gate is its key. The "credit" section further
    // down is the case where the two differ.
    EXPECT_EQ(risk.gate(), QStringLiteral("risk"));

    AdminShopOpsSections fresh;
    // An empty slot drops its section and the others close up: with the second slot empty the list
    // is "orders", "risk".
    registerAdminShopOpsSections(fresh, {page, {}, page, {}});
    EXPECT_EQ(d::keysOf(fresh.all()), (QStringList{"orders", "risk"}));
    AdminShopOpsSections withQr;
    registerAdminShopOpsSections(withQr, {{}, page, {}, {}});
    // Compared as an optional, so a section that lost its badge fails the expectation instead of
    // being read through an empty value.
    EXPECT_EQ(withQr.find(QStringLiteral("qr"))->badge, std::optional<QString>(QStringLiteral("qr_pending")));
    // The statistics come last of the order group's registration, in the data group, gated by their own key.
    AdminShopOpsSections withDash;
    registerAdminShopOpsSections(withDash, {page, page, page, page});
    EXPECT_EQ(d::keysOf(withDash.all()), (QStringList{"orders", "qr", "risk", "dash"}));
    const AdminShopOpsSection& dash = *withDash.find(QStringLiteral("dash"));
    EXPECT_EQ(dash.group, AdminShopOpsGroup::data);
    EXPECT_EQ(dash.titleKey, QStringLiteral("shopops_sec_dash"));
    EXPECT_EQ(dash.icon, QStringLiteral("insights"));
    EXPECT_EQ(dash.gate(), QStringLiteral("dash"));
    EXPECT_FALSE(dash.badge);
    // The fee rules stand between the risk cases and the statistics, in the rules group.
    AdminShopOpsSections all;
    // The braces fill the first four slots by position. The rules page is then set by name, so
    // this does not depend on where that member stands in the struct.
    AdminShopOpsPages withRules{page, page, page, page};
    withRules.rules = page;
    registerAdminShopOpsSections(all, withRules);
    // The place in the list comes from the registration code and not from the order in which the
    // slots were filled: rules was set last but is listed before "dash".
    EXPECT_EQ(d::keysOf(all.all()), (QStringList{"orders", "qr", "risk", "rules", "dash"}));
    const AdminShopOpsSection& rules = *all.find(QStringLiteral("rules"));
    EXPECT_EQ(rules.group, AdminShopOpsGroup::rules);
    EXPECT_EQ(rules.titleKey, QStringLiteral("shopops_sec_rules"));
    EXPECT_EQ(rules.gate(), QStringLiteral("rules"));
    EXPECT_FALSE(rules.badge);
    // The configuration comes first of all, in the rules group, gated by its own key.
    AdminShopOpsSections allConfig;
    AdminShopOpsPages withConfig{page, page, page, page};
    // The rules slot stays empty in this set, so "rules" is absent from the list below, while
    // "config" leads it although its group is the one titled for rules.
    withConfig.config = page;
    registerAdminShopOpsSections(allConfig, withConfig);
    EXPECT_EQ(d::keysOf(allConfig.all()), (QStringList{"config", "orders", "qr", "risk", "dash"}));
    const AdminShopOpsSection& config = *allConfig.find(QStringLiteral("config"));
    EXPECT_EQ(config.group, AdminShopOpsGroup::rules);
    // This title key does not follow the "shopops_sec_" pattern of the other sections, so it can't
    // be derived from the section key.
    EXPECT_EQ(config.titleKey, QStringLiteral("admin_shopcfg_title"));
    EXPECT_EQ(config.icon, QStringLiteral("tune"));
    EXPECT_EQ(config.gate(), QStringLiteral("config"));
    EXPECT_FALSE(config.badge);
}

// Covers the fund section's place, its fields and its badge, down to a count read through that
// badge.
TEST(AdminShopOpsSections, TheFundsComeBeforeTheOrderSectionsInTheirOwnGroup) {
    namespace d = shop_ops_registry_test_detail;
    const auto page = [](QWidget*) -> QWidget* { return nullptr; };
    AdminShopOpsSections reg;
    // The fifth position is the fund page. It is registered ahead of the four order pages even
    // though its slot comes after theirs.
    AdminShopOpsPages pages{page, page, page, page, page};
    registerAdminShopOpsSections(reg, pages);
    EXPECT_EQ(d::keysOf(reg.all()), (QStringList{"fund", "orders", "qr", "risk", "dash"}));
    const AdminShopOpsSection& fund = *reg.find(QStringLiteral("fund"));
    EXPECT_EQ(fund.group, AdminShopOpsGroup::fund);
    EXPECT_EQ(fund.titleKey, QStringLiteral("shopops_sec_fund"));
    EXPECT_EQ(fund.icon, QStringLiteral("account_balance"));
    EXPECT_EQ(fund.badge, std::optional<QString>(QStringLiteral("debt_pending")));
    EXPECT_EQ(fund.gate(), QStringLiteral("fund"));
    AdminShopOpsHome home;
    // Uses the badge name the registration itself set, so this ties the built-in section to the
    // summary entry it reads: "debt_pending" at 3 gives a backlog of 3.
    home.backlog.insert(QStringLiteral("debt_pending"), 3);
    EXPECT_EQ(adminShopOpsBacklog(fund, home), 3);
}

// The built-in credit section shares its gate with the risk section, so one grant decides about
// both.
TEST(AdminShopOpsSections, TheCreditSectionComesBeforeTheOrdersGroupAndShowsUnderTheRiskGrant) {
    namespace d = shop_ops_registry_test_detail;
    const auto page = [](QWidget*) -> QWidget* { return nullptr; };
    AdminShopOpsSections reg;
    AdminShopOpsPages pages{page, page, page, page};
    pages.credit = page;
    registerAdminShopOpsSections(reg, pages);
    EXPECT_EQ(d::keysOf(reg.all()), (QStringList{"credit", "orders", "qr", "risk", "dash"}));
    const AdminShopOpsSection& credit = *reg.find(QStringLiteral("credit"));
    EXPECT_EQ(credit.group, AdminShopOpsGroup::orders);
    EXPECT_EQ(credit.titleKey, QStringLiteral("shopops_sec_credit"));
    EXPECT_EQ(credit.icon, QStringLiteral("verified_user"));
    // The gate is "risk" and not the section's key, which means that a permission was set on
    // registration. If it fell back to "credit", both visibility checks below would turn round.
    EXPECT_EQ(credit.gate(), QStringLiteral("risk"));
    EXPECT_FALSE(credit.badge);
    // The risk grant shows both; a grant of "credit" alone shows neither.
    AdminShopOpsHome risk;
    risk.sections.insert(QStringLiteral("risk"));
    EXPECT_EQ(d::keysOf(reg.visible(risk)), (QStringList{"credit", "risk"}));
    AdminShopOpsHome creditOnly;
    // No section in this registry has "credit" as its gate, so this grant matches nothing and the
    // list is empty.
    creditOnly.sections.insert(QStringLiteral("credit"));
    EXPECT_TRUE(reg.visible(creditOnly).isEmpty());
}

// Checks the export section's place and fields, and that its icon name is one the icon lookup
// knows.
TEST(AdminShopOpsSections, TheExportsComeFirstOfTheRegistrationInTheDataGroup) {
    namespace d = shop_ops_registry_test_detail;
    const auto page = [](QWidget*) -> QWidget* { return nullptr; };
    AdminShopOpsPages pages{page, page, page, page};
    pages.exports = page;
    AdminShopOpsSections all;
    registerAdminShopOpsSections(all, pages);
    EXPECT_EQ(d::keysOf(all.all()), (QStringList{"export", "orders", "qr", "risk", "dash"}));
    // The section key is "export", while the page slot is named exports. Lookups and grants use
    // the key.
    const AdminShopOpsSection& exports = *all.find(QStringLiteral("export"));
    EXPECT_EQ(exports.group, AdminShopOpsGroup::data);
    EXPECT_EQ(exports.titleKey, QStringLiteral("admin_shopexp_title"));
    EXPECT_EQ(exports.gate(), QStringLiteral("export"));
    EXPECT_FALSE(exports.badge);
    // Its icon is one the home draws, not the unknown name's glyph.
    EXPECT_EQ(serviceIconOf(exports.icon), AppIcon::download);
}

// Tables the text key for each kind of code, mostly at the edges of its range, where a shifted
// bound or a missing entry would show first.
TEST(ShopOpsTexts, EveryCodeHasAKeyAndUnlistedOnesTheirFallback) {
    // Each row calls its function while the table is built, so a row holds a finished key beside
    // the expected one. Pay methods run 0 for all, up to 5, and both 6 and -1 fall to
    // "shopops_other". Text codes must match exactly: "Fraud" and " fraud" are not "fraud". Valid
    // numbers can have gaps, as debt states 0 and 3 have a text but 2 has none. The export
    // functions end in fallbacks of their own, such as "admin_shopexp_method_other".
    struct Case {
        QString key;
        const char* expected;
    } cases[] = {
        {shopOpsMethodKey(0), "shopops_all"},
        {shopOpsMethodKey(5), "shoppay_kind_5"},
        {shopOpsMethodKey(6), "shopops_other"},
        {shopOpsMethodKey(-1), "shopops_other"},
        {shopOpsStoreKindKey(0), "shopops_all"},
        {shopOpsStoreKindKey(1), "shopm_store_kind_1"},  // about the store, not the merchant's "Myself"
        {shopOpsStoreKindKey(2), "shopm_store_kind_2"},
        {shopOpsStoreKindKey(3), "shopm_store_kind_3"},
        {shopOpsStoreKindKey(4), "shopops_other"},
        {shopOpsVerdictCodeKey(31), "shopops_verdict_31"},
        {shopOpsVerdictCodeKey(30), "shopops_other"},
        {shopOpsBanReasonKey(QStringLiteral("fraud")), "shopm_ban_fraud"},
        {shopOpsBanReasonKey(QStringLiteral("Fraud")), "shopops_other"},
        {shopOpsBanReasonKey(QStringLiteral(" fraud")), "shopops_other"},
        {shopOpsPenaltyOpKey(QStringLiteral("unban")), "shopops_pen_op_unban"},
        {shopOpsAdjustReasonKey(QStringLiteral("recon_fix")), "shopops_adj_reason_recon_fix"},
        {shopOpsAdjustReasonKey(QString()), "shopops_other"},
        {adminShopHoldCauseKey(6), "shopm_fund_hold_cause_6"},
        {adminShopHoldCauseKey(7), "shopops_other"},
        {adminShopRiskKindKey(5), "shopops_risk_kind_5"},
        {adminShopRiskStateKey(0), "shopops_other"},
        {adminShopAdjustFailKey(QStringLiteral("peer_reject")), "shopops_adjfail_peer"},
        {adminShopAdjustFailKey(QStringLiteral("timeout")), "shopops_adjfail_other"},
        {adminShopAdjustStateKey(3), "shopops_adjst_3"},
        {adminShopDebtStateKey(0), "shopops_debt_state_0"},
        {adminShopDebtStateKey(2), "shopops_other"},
        {adminShopDebtStateKey(3), "shopops_debt_state_3"},
        {adminShopReconStateKey(4), "shopops_other"},
        {adminShopFundStateKey(5), "shopops_fund_state_5"},
        {adminShopPExportKindKey(5), "admin_shopexp_kind_other"},
        {adminShopPExportMethodKey(0), "admin_shopexp_method_all"},
        {adminShopPExportMethodKey(2), "shoppay_kind_2"},
        {adminShopPExportMethodKey(9), "admin_shopexp_method_other"},
        {adminShopPExportStateKey(0), "admin_shopexp_state_other"},
        {adminShopPExportErrorKey(QStringLiteral("too_many")), "admin_shopexp_err_too_many"},
        {adminShopPExportErrorKey(QString()), "admin_shopexp_err_other"},
        {adminShopQrStateKey(2), "shopops_qr_state_2"},
        {adminShopQrResultKey(4), "shopops_other"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.key, QString::fromUtf8(c.expected));
}

// Feeds the same number to the order tone and the qr tone, since the two read it differently: 1 is
// primary for an order but warn for a qr state.
TEST(ShopOpsTexts, BadgeTones) {
    // For orders 50 and 71 are success, 60 and 80 warn, 21 and 23 neutral, and the other rows
    // primary. For qr states only 1 and 3 leave primary, so larger numbers check that order codes
    // do not leak into the qr tone.
    struct Case {
        qint64 state;
        BadgeTone order;
        BadgeTone qr;
    } cases[] = {
        {1, BadgeTone::primary, BadgeTone::warn},     {2, BadgeTone::primary, BadgeTone::primary},
        {3, BadgeTone::primary, BadgeTone::neutral},  {21, BadgeTone::neutral, BadgeTone::primary},
        {23, BadgeTone::neutral, BadgeTone::primary}, {50, BadgeTone::success, BadgeTone::primary},
        {71, BadgeTone::success, BadgeTone::primary}, {60, BadgeTone::warn, BadgeTone::primary},
        {80, BadgeTone::warn, BadgeTone::primary},    {10, BadgeTone::primary, BadgeTone::primary},
    };
    // The state is added to the message because a tone alone would not tell which row failed.
    for (const Case& c : cases) {
        EXPECT_EQ(adminShopOrderStateTone(c.state), c.order) << c.state;
        EXPECT_EQ(adminShopQrStateTone(c.state), c.qr) << c.state;
    }
}

// Starts with nothing filled, then fills one of the two points, to show that the question can be
// answered without launch being set.
TEST(ShopOpsLaunchPoints, UnfilledReadsAsUnknown) {
    ShopOpsLaunchPoints points;
    EXPECT_EQ(points.unfilled(), (QStringList{"shopOpsLaunch.canStart", "shopOpsLaunch.launch"}));
    // An unfilled canStart answers with an empty optional and not with false, so "not known" stays
    // apart from "may not start".
    EXPECT_EQ(test::await(shopOpsCanStart(points, QStringLiteral("shop_adjust"))), std::nullopt);
    // The lambda is a coroutine, so it takes biztype by value and captures nothing: a reference to
    // a caller's temporary could dangle once the coroutine is suspended.
    points.canStart = [](QString biztype) -> QCoro::Task<std::optional<bool>> {
        co_return biztype == QLatin1String("shop_adjust");
    };
    EXPECT_EQ(test::await(shopOpsCanStart(points, QStringLiteral("shop_adjust"))), std::optional<bool>(true));
    // Now false is a real answer from the filled point, passed on unchanged.
    EXPECT_EQ(test::await(shopOpsCanStart(points, QStringLiteral("shop_penalty"))), std::optional<bool>(false));
}

}  // namespace zk
