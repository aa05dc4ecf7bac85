// The template editor's three bottom sheets (a regional fee rule, a
// free-shipping rule, a distance tier) and the four fields of a fee, which the
// rule sheet and the editor's default fee share. A sheet validates only on
// confirm and from then on shows each field's error; it closes with its new
// record, or with nothing from its close button or when dismissed.
//
// Object names: "shopship_rule_sheet", "shopship_free_sheet", "shopship_tier_sheet"; the
// confirm buttons "shopship_rule_ok", "shopship_free_ok", "shopship_tier_ok"; the fields
// "shopship_rule_first", "_fee", "_add", "_add_fee" (the editor's with "shopship_dflt_"),
// "shopship_free_anywhere", "shopship_free_amount", "shopship_free_qty", "shopship_tier_to",
// "shopship_tier_fee"; a text input takes its field's name and "_input"; the region editors
// "shopship_rule_r_*" and "shopship_free_r_*".
#pragma once

#include "features/shop/ship/shop_ship_sheets_forms.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zk {

class AppFormSheet;
class AppTextField;

struct ShopShipRegionEditorArgs {
    QList<ShopShipRegion> regions;
    std::function<void(QList<ShopShipRegion>)> onChanged;  // the whole new list
    QString keyPrefix;
    QString caption;  // the postcode sheet's subtitle
    bool enabled = true;
    std::optional<QString> error;  // translated
};
// The region editor the pages embed; made by whoever composes them.
using ShopShipRegionEditorBuild = std::function<QWidget*(ShopShipRegionEditorArgs args)>;

// What a fee field shows as its error; none: no error line.
using ShopShipFieldError = std::function<std::optional<QString>(const QString& field)>;

// What a number field of the shipping pages takes: ASCII digits, at most digits of them,
// or (currency set) an amount of that currency, commas grouping thousands only.
struct ShopShipNumber {
    int digits = 9;
    std::optional<QString> currency;
    static ShopShipNumber whole(int digits) { return {digits, std::nullopt}; }
    static ShopShipNumber money(const QString& currency) { return {0, currency}; }
};

// A number field of the shipping pages, one line; objectName key, its input key + "_input".
// What is typed or pasted stays as it is: a text the number refuses shows why at once,
// else the error follows errorOf on every change.
AppTextField* shopShipTextField(TextController& text, const QString& key, const QString& label, const QString& hint,
                                ShopShipNumber number, bool enabled,
                                std::function<std::optional<QString>()> errorOf = {}, bool readOnly = false);

// The four fields of a fee in the order first units, first fee, additional units, additional fee.
// errorOf gives a field's error key ("first", "fee", "add", "add_fee"); onChanged follows every keystroke.
QList<AppTextField*> shopShipFeeFields(ShopShipFeeForm& ctl, int calc, const QString& currency,
                                       const QString& keyPrefix, bool enabled, std::function<void()> onChanged,
                                       ShopShipFieldError errorOf);

// The sheets as widgets, each owning its form; finish() carries the record.
AppFormSheet* shopShipRuleSheet(std::unique_ptr<ShopShipRuleForm> form, ShopShipRegionEditorBuild regionEditor);
AppFormSheet* shopShipFreeSheet(std::unique_ptr<ShopShipFreeForm> form, ShopShipRegionEditorBuild regionEditor);
AppFormSheet* shopShipTierSheet(std::unique_ptr<ShopShipTierForm> form);

// Shown over the window; the new record, none when closed.
QCoro::Task<std::optional<ShopShipRegionRule>> openShopShipRuleSheet(ShopShipRegionRule rule, int calc,
                                                                     QString currency,
                                                                     ShopShipRegionEditorBuild regionEditor);
QCoro::Task<std::optional<ShopShipFree>> openShopShipFreeSheet(ShopShipFree rule, QString currency, bool regional,
                                                               ShopShipRegionEditorBuild regionEditor);
QCoro::Task<std::optional<ShopShipTier>> openShopShipTierSheet(ShopShipTier tier, QString currency,
                                                               std::optional<qint64> fixedTo);

}  // namespace zk
