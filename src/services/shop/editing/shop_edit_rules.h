// The product editor's rules that need no page: delivery bits, units and their
// quantity rules, the local publish check, where a field finds its message,
// how a server violation reads, collecting the single price, buy codes and
// combo quantities. Amounts stay minor-unit texts and quantities thousandths.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_category.h"
#include "models/shop/common/shop_product_edit.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct ShopEditDeliveryKind {
    const char* code;  // the capability that offers it; "shopp_" + code labels it
    qint64 bit;
};
// "dlv_express" 1, "dlv_local" 2, "dlv_pickup" 4, "dlv_dine" 8, "dlv_verify" 16, "dlv_onsite" 32.
const QList<ShopEditDeliveryKind>& shopEditDeliveryKinds();
// The bits whose capability is on for the product.
qint64 shopDeliveryVisible(const ShopProductEdit& product);
// The mask to keep: unchanged when nothing is offered, else its offered bits, else the
// first offered bit, so a product always keeps one offered way.
qint64 shopDeliveryNormalize(qint64 mask, qint64 visible);
// A row ticked or unticked, from the normalised mask; none when it would leave no offered way.
std::optional<qint64> shopDeliveryTick(qint64 mask, qint64 visible, qint64 bit, bool on);

// The translation of key, else of fallback when the packs have none for key.
QString shopTrOr(const QString& key, const QString& fallback);
// The text of a ban's reason code; "shopp_ban_other" for a code the packs do not know.
QString shopBanReasonText(const QString& reason);

struct ShopUnits {
    static const QStringList& all();  // the 35 codes in the order offered
    // Units sold in whole numbers: "piece", "serving", ... "jug"; not "custom" nor "jin".
    static bool isInteger(const QString& unit);
};
// The rule after picking unit: an integer unit takes scale 0, step 1 and a whole minimum of at least 1.
ShopQtyRule shopUnitSwitched(const ShopQtyRule& rule, const QString& unit);
// The rule after picking scale decimals: minimum and step held to that scale's smallest step.
ShopQtyRule shopScaleSwitched(const ShopQtyRule& rule, int scale);

// Local checks before publishing: field path -> translation key ("media", "title",
// "category", "skus[0].price", "attrs.<key>").
QMap<QString, QString> shopEditPrecheck(const ShopProductEdit& product, const std::optional<ShopTemplate>& tpl,
                                        const QString& mainLang);
// The text for exactly path, else the first whose path continues it with "." or "[".
QString shopEditErr(const QMap<QString, QString>& texts, const QString& path);
// The violation's translated key ("shop.cat_closed" as "shop_err_cat_unavailable"),
// then its "missing" names in brackets: "(S, M)", "（S、M）" in Chinese.
QString shopViolationText(const ShopViolation& violation);
// path -> text; a later violation of a path wins.
QMap<QString, QString> shopViolationTexts(const QList<ShopViolation>& violations);

// Before a save: the delivery mask normalised and, while no dimension has values, the
// single price in: one SKU, no empty dimensions. False when the price text is no
// amount of the currency (the product keeps its SKUs then).
bool shopEditCollect(ShopProductEdit& product, const QString& singlePrice, const QString& currency);

// The sale map's "codes", normalised in place: map entries only, a saved code
// without its text keeps the stored one.
Json& shopBuyCodes(Json& sale);
// A code the server holds (its codeid is neither empty nor "0").
bool shopBuyCodeSaved(const Json& entry);
// The sheet's refusal: "shopp_code_err" for an empty text unless editing a saved code,
// or a text not of 4 to 16 ASCII letters and digits. An unsaved code opens as a new one.
std::optional<QString> shopBuyCodeError(const QString& typed, bool editing);
// The use limit typed; 0 (no limit) when empty or no whole number.
qint64 shopBuyCodeLimit(const QString& typed);
// The sheet's answer stored: a new entry when index is none, else the entry changed. A
// saved code left empty keeps its text; an unsaved one never loses its text.
void shopBuyCodeApply(Json& codes, std::optional<int> index, const QString& text, qint64 limit);
// The saved code will be replaced on saving.
bool shopBuyCodeResets(const Json& entry);

// A combo item's quantity: at least one thousandth, written without trailing zeros
// ("2.50" -> "2.5", "3.000" -> "3"); none otherwise.
std::optional<QString> shopComboQty(const QString& typed);

}  // namespace zk
