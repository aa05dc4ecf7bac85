// The built-in flow forms as start-up registers them: the steps built so far
// write exactly their keys, and a second run leaves equal registries.
#include "app/startup/ui/register_builtin_flow_forms.h"

#include "core/translator.h"
#include "services/flow/engine/flow_registries.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Registers the built-in flow forms in empty registries and compares what was written with fixed
// lists of keys. snapshotOf copies the registries into a plain value: first the lists of types,
// then the details looked up under those types. The test checks one snapshot entry by entry,
// registers again into the same registries and expects an equal snapshot. The lists are compared
// whole, so a type added, dropped or moved in the registration has to be changed here too.
struct Snapshot {
    QStringList forms, views, rejects, actFails, confirms;
    QMap<QString, QStringList> codes = {};
    // Keyed like "balance_grant/order". The type's name stands in for the builder, since the
    // stored callables cannot be compared with each other.
    QMap<QString, QString> builders = {};  // the builder's type per type and code
    QMap<QString, QStringList> confirmKeys = {};
    // Compares every field, so a field added later takes part in the rerun check by itself.
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshotOf(const FlowRegistries& r) {
    // Filled by position: the order must follow the fields. All five are string lists, so two
    // swapped calls would still compile.
    Snapshot s{r.formTypes(), r.detailViewKeys(), r.rejectCodeTypes(), r.actFailTypes(), r.finalConfirmTypes()};
    for (const QString& type : s.forms) {
        s.codes[type] = r.formCodes(type);
        // Each lambda expression has its own type, so equal names point to one shared builder,
        // whatever it captured. The text of a name depends on the compiler; names are only
        // compared with each other.
        for (const QString& code : s.codes[type])
            s.builders[type + QLatin1Char('/') + code] = QString::fromLatin1(r.formOf(type, code)->build.target_type().name());
    }
    for (const QString& type : s.confirms) {
        // Dereferenced unchecked: the type was just listed by finalConfirmTypes, so an entry is
        // expected to exist.
        const FlowFinalConfirm* c = r.finalConfirmOf(type);
        // Title, body, verb: the expected lists in the test keep this order.
        s.confirmKeys[type] = {c->title, c->body, c->verb};
    }
    return s;
}

TEST(BuiltinFlowFormsTest, TheBuiltStepsWriteTheirKeysAndARunAgainChangesNothing) {
    FlowRegistries flows;
    registerBuiltinFlowForms(flows, {});
    const Snapshot once = snapshotOf(flows);
    // Order counts in this comparison, and the expected names are in alphabetical order.
    EXPECT_EQ(once.forms,
              (QStringList{"account_unban", "account_unfreeze", "admin_device_policy", "admin_device_reg",
                           "app_release", "app_unpublish", "balance_asset_update", "balance_custodian_switch",
                           "balance_force_refund", "balance_grant", "balance_revoke", "balance_unfreeze", "dict_flags",
                           "entity_policy", "entity_revoke", "login_unlock", "shop_adjust", "shop_bcast", "shop_config_change",
                           "shop_dispute_judge", "shop_export", "shop_fee_rule", "shop_force_refund", "shop_pcoupon_budget", "shop_penalty", "shop_settle_hold"}));
    // value() gives an empty list for an unknown type, so a missing form fails the comparison
    // instead of crashing.
    EXPECT_EQ(once.codes.value("shop_adjust"), QStringList{"adjust"});
    EXPECT_EQ(once.codes.value("shop_force_refund"), QStringList{"refund"});
    EXPECT_EQ(once.codes.value("shop_penalty"), QStringList{"penalty"});
    EXPECT_EQ(once.codes.value("shop_settle_hold"), QStringList{"hold"});
    EXPECT_EQ(once.codes.value("shop_fee_rule"), QStringList{"rule"});
    // No final confirmation is registered here, though the type does have act-fail keys: being in
    // one registry says nothing about the others.
    EXPECT_EQ(flows.finalConfirmOf(QStringLiteral("shop_fee_rule")), nullptr);
    EXPECT_EQ(once.codes.value("shop_pcoupon_budget"), QStringList{"budget"});
    EXPECT_EQ(once.codes.value("shop_export"), QStringList{"export"});  // no confirmation, no act-fail keys
    EXPECT_EQ(once.codes.value("app_release"), (QStringList{"notes", "package"}));
    EXPECT_FALSE(once.forms.contains(QStringLiteral("kyc_review")));  // shown by its review view alone
    EXPECT_EQ(once.codes.value("balance_grant"), QStringList{"order"});
    EXPECT_EQ(once.codes.value("balance_asset_update"), QStringList{"asset"});
    EXPECT_EQ(once.codes.value("balance_unfreeze"), QStringList{"unfreeze"});
    EXPECT_EQ(once.codes.value("balance_custodian_switch"), QStringList{"switch"});
    EXPECT_EQ(once.codes.value("balance_force_refund"), QStringList{"refund"});
    // Grant and revoke: one builder.
    EXPECT_EQ(once.builders.value("balance_grant/order"), once.builders.value("balance_revoke/order"));
    // Shows that the type names do tell builders apart; if all were alike, the equality above
    // would hold for any pair.
    EXPECT_NE(once.builders.value("balance_grant/order"), once.builders.value("balance_unfreeze/unfreeze"));
    // entity_review, kyc_review and shop_license stand here without being among the forms, so a
    // confirmation does not need a form of the same type.
    EXPECT_EQ(once.confirms,
              (QStringList{"app_unpublish", "balance_custodian_switch", "balance_force_refund", "balance_grant",
                           "balance_revoke", "dict_flags", "entity_review", "entity_revoke", "kyc_review", "shop_adjust",
                           "shop_config_change", "shop_dispute_judge", "shop_force_refund", "shop_license", "shop_penalty",
                           "shop_settle_hold"}));
    EXPECT_EQ(once.codes.value("shop_config_change"), QStringList{"change"});
    EXPECT_EQ(once.confirmKeys.value("shop_config_change"),
              (QStringList{"admin_shopcfg_final_title", "admin_shopcfg_final_desc", "admin_shopcfg_final_verb"}));
    EXPECT_EQ(once.confirmKeys.value("shop_force_refund"),
              (QStringList{"shopops_final_refund_title", "shopops_final_refund_desc", "shopops_final_refund_verb"}));
    EXPECT_EQ(once.codes.value("shop_dispute_judge"), QStringList{"judge"});
    EXPECT_EQ(once.confirmKeys.value("shop_dispute_judge"),
              (QStringList{"admin_shopd_final_title", "admin_shopd_final_desc", "admin_shopd_final_verb"}));
    EXPECT_EQ(once.confirmKeys.value("kyc_review"),
              (QStringList{"admin_kyc_approve_title", "admin_kyc_approve_desc", "admin_approve"}));
    EXPECT_EQ(once.confirmKeys.value("balance_grant"),
              (QStringList{"flow_bal_grant_confirm_title", "flow_bal_grant_confirm", "flow_bal_grant_verb"}));
    EXPECT_EQ(once.confirmKeys.value("balance_force_refund"),
              (QStringList{"flow_bal_refund_confirm_title", "flow_bal_refund_confirm", "flow_bal_refund_verb"}));
    EXPECT_EQ(flows.finalConfirmOf(QStringLiteral("balance_unfreeze")), nullptr);
    EXPECT_EQ(once.views, (QStringList{"admin_device_reg", "entity_detail", "kyc_detail", "shop_catalog_detail",
                                       "shop_license_detail", "shop_product_detail"}));
    // All five types appear again among the act-fail types below, which add five that have a form
    // but no reject codes.
    EXPECT_EQ(once.rejects, (QStringList{"entity_review", "kyc_review", "shop_catalog", "shop_license", "shop_product"}));
    EXPECT_EQ(once.actFails, (QStringList{"entity_review", "kyc_review", "shop_adjust", "shop_catalog", "shop_fee_rule",
                                          "shop_force_refund", "shop_license", "shop_penalty", "shop_product",
                                          "shop_settle_hold"}));
    EXPECT_EQ(once.confirmKeys.value("shop_license"),
              (QStringList{"shoplic_approve_title", "shoplic_approve_desc", "admin_approve"}));
    // The expected text goes through the same translator, so the check does not depend on the
    // active language.
    EXPECT_EQ(flows.rejectCodeLabel(QStringLiteral("shop_license"), 2), zk::tr(QStringLiteral("shoplic_reject_2")));
    // A code without a label falls back to its number as text, so 9 is shown as "9".
    EXPECT_EQ(flows.rejectCodeLabel(QStringLiteral("shop_license"), 9), QStringLiteral("9"));

    // Runs on the registries already filled, not on new ones: an entry appended twice would make a
    // list longer and the snapshots differ.
    registerBuiltinFlowForms(flows, {});
    EXPECT_EQ(snapshotOf(flows), once);
}

}  // namespace
}  // namespace zk
