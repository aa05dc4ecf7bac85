/*
 * Turns shipping templates, fee rules, regions and simulation replies into translated display
 * text, and tells who may edit templates. The functions keep no state between calls: each text is
 * built from its arguments, the translator and, for regions, the region tree as they answer at
 * that moment, so it has to be asked for again after a language change or once the tree has
 * loaded. Region texts come in pairs, where the short form fetches a tree view and the longer one
 * does the work, going from list to region to country label. Names that cannot be found fall back
 * to an id or a code.
 */
#include "services/shop/ship/shop_ship_texts.h"

#include "core/text/count_text.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "services/account/address/address_regions.h"
#include "widgets/country_picker.h"

#include <QStringList>

namespace zk {

namespace shop_ship_texts_detail {

QString money(const QString& amount, const QString& currency) {
    return ShopMoney::text(amount, currency);
}

}  // namespace shop_ship_texts_detail

QString shopShipSep() {
    return QStringLiteral(" \u00b7 ");
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const QList<int>& ShopShipKinds::codes() {
    static const QList<int> all = {1, 2};
    return all;
}

QString ShopShipKinds::labelKey(int kind) {
    // Only 2 is tested, so an unknown kind such as 0 or 7 reads as kind 1; shopShipTplSummary
    // treats such a kind the same way.
    return kind == 2 ? QStringLiteral("shopship_kind_2") : QStringLiteral("shopship_kind_1");
}

QString ShopShipKinds::label(int kind) {
    return tr(labelKey(kind));
}

const QList<int>& ShopShipCalc::codes() {
    static const QList<int> all = {1, 2};
    return all;
}

QString ShopShipCalc::labelKey(int calc) {
    return calc == 2 ? QStringLiteral("shopship_calc_2") : QStringLiteral("shopship_calc_1");
}

QString ShopShipCalc::label(int calc) {
    return tr(labelKey(calc));
}

QString ShopShipCalc::unit(int calc) {
    return tr(calc == 2 ? QStringLiteral("shopship_unit_g") : QStringLiteral("shopship_unit_item"));
}

QString ShopShipCalc::unit(int calc, const QString& amount) {
    bool whole = false;
    // The flag, not the number, tells whether the text parsed: "2" gives 2 and a counted form,
    // while "1.5" or an empty text fails and falls through to the plain unit.
    const qint64 n = amount.trimmed().toLongLong(&whole);
    // A gram is written "g" whatever its count.
    if (!whole || calc == 2) return unit(calc);
    return trCount(QStringLiteral("shopship_unit_item"), n);
}

QString shopShipTplSummary(const ShopShipTpl& tpl) {
    QStringList parts{ShopShipKinds::label(tpl.kind)};
    // Kind 2 leaves the calculation mode out, so its summary has two parts where the others have
    // three.
    if (tpl.kind != 2) parts.append(ShopShipCalc::label(tpl.calc));
    parts.append(trCount(QStringLiteral("shopship_in_use_n"), tpl.inUse));
    return parts.join(shopShipSep());
}

QString shopShipFeeText(const ShopShipFee& fee, int calc, const QString& currency) {
    namespace d = shop_ship_texts_detail;
    // Each amount gets its own unit because the count form can differ within one sentence: with
    // calc 1, a first of "1" and a step of "2" need the singular and the plural.
    return tr(QStringLiteral("shopship_fee_text"), {{QStringLiteral("first"), fee.first},
                                                    {QStringLiteral("step"), fee.add},
                                                    {QStringLiteral("ufirst"), ShopShipCalc::unit(calc, fee.first)},
                                                    {QStringLiteral("ustep"), ShopShipCalc::unit(calc, fee.add)},
                                                    {QStringLiteral("fee"), d::money(fee.fee, currency)},
                                                    {QStringLiteral("extra"), d::money(fee.addFee, currency)}});
}

bool shopShipCanEdit(const ShopManage& manage) {
    // The lock is tested before the permission, so even a user who holds "product" cannot edit in
    // a locked store.
    if (manage.locked()) return false;
    return manage.my.can(QStringLiteral("product"));
}

ShopRegionTreeView shopRegionTree() {
    ShopRegionTreeView view;
    // The loaded flag is a snapshot taken here, while the two functions below ask the region
    // service on every call; take a new view after the tree loads instead of keeping an old one.
    view.loaded = addressRegionLoaded();
    view.name = [](const QString& id) { return addressRegionName(id); };
    view.isCountryNode = [](const QString& id) { return addressRegionIsCountryNode(id); };
    return view;
}

ShopShipTpl::RegionStateOn shopRegionStateOn() {
    // The empty value means "cannot tell yet", which a caller must keep apart from a test that
    // answers false for an id the tree does not name.
    if (!addressRegionLoaded()) return {};
    return [](const QString& id) { return !addressRegionName(id).isEmpty(); };
}

QString shopRegionCountryLabel(const QString& code) {
    return shopRegionCountryLabel(code, shopRegionTree());
}

QString shopRegionCountryLabel(const QString& code, const ShopRegionTreeView& tree) {
    // The root's name in the tree is tried first, so a country reads the same here as in the
    // region tree; the built-in list serves codes without a root or with an unnamed one.
    const QString root = shopRegionRootOf(code);
    if (!root.isEmpty()) {
        const QString named = tree.nameOf(root);
        if (!named.isEmpty()) return named;
    }
    if (const auto entry = countryByCode(code)) return countryName(*entry);
    return code;
}

QString shopRegionText(const ShopShipRegion& region) {
    return shopRegionText(region, shopRegionTree());
}

QString shopRegionText(const ShopShipRegion& region, const ShopRegionTreeView& tree) {
    // A node is settled by its id alone, before the country is looked at. An id the tree does not
    // name still shows, inside the "off" text, so the user can tell which entry it is.
    if (region.isNode()) {
        const QString named = tree.nameOf(region.r);
        if (!named.isEmpty()) return named;
        return tr(QStringLiteral("shopship_region_off"), {{QStringLiteral("id"), region.r}});
    }
    // Worked out before the zip test because both remaining forms need it: a zip range puts it in
    // front of its bounds, a plain country is the label itself.
    const QString country = shopRegionCountryLabel(region.c, tree);
    if (region.isZip())
        return tr(QStringLiteral("shopship_zip_text"), {{QStringLiteral("country"), country},
                                                        {QStringLiteral("from"), region.zipFrom},
                                                        {QStringLiteral("to"), region.zipTo}});
    return country;
}

QString shopRegionsText(const std::optional<QList<ShopShipRegion>>& regions) {
    return shopRegionsText(regions, shopRegionTree());
}

QString shopRegionsText(const std::optional<QList<ShopShipRegion>>& regions, const ShopRegionTreeView& tree) {
    // A missing list and an empty one both mean no restriction, so both read as "all" rather than
    // as an empty text.
    if (!regions || regions->isEmpty()) return tr(QStringLiteral("shopship_region_all"));
    QStringList parts;
    // One tree view serves the whole list, so its regions are judged by the same loaded flag.
    for (const ShopShipRegion& r : *regions) parts.append(shopRegionText(r, tree));
    return parts.join(tr(QStringLiteral("shopship_sep")));
}

QString shopShipGroupText(const ShopShipGroup& group, const QString& currency) {
    namespace d = shop_ship_texts_detail;
    QStringList parts;
    if (!group.match.isEmpty()) {
        // A part the packs do not name yet shows as the server's code.
        const QString named = tr(QStringLiteral("shopship_match_") + group.match);
        // A result equal to the key means there is no translation: for a match "x9" without one,
        // tr gives back "shopship_match_x9" and "x9" is shown instead.
        parts.append(named == QStringLiteral("shopship_match_") + group.match ? group.match : named);
    }
    parts.append(trCountOf(QStringLiteral("shopship_sim_items_v"), {{QStringLiteral("n"), group.items}}));
    // The weight is text, so a zero weight is recognised by its exact spelling "0".
    if (group.weightGrams != QLatin1String("0"))
        parts.append(tr(QStringLiteral("shopship_sim_weight_v"), {{QStringLiteral("g"), group.weightGrams}}));
    parts.append(
        tr(QStringLiteral("shopship_sim_parts_v"), {{QStringLiteral("base"), d::money(group.base, currency)},
                                                    {QStringLiteral("add"), d::money(group.add, currency)},
                                                    {QStringLiteral("pack"), d::money(group.pack, currency)}}));
    if (group.free) parts.append(tr(QStringLiteral("shopship_sim_free")));
    return parts.join(shopShipSep());
}

QString shopShipFailText(const ShopShipSimResult& result) {
    const QString& key = result.key;
    if (key == QLatin1String("shop.not_deliverable")) {
        // The finer reason is read only under this key; a reason not listed here ends in the
        // general text.
        const QString why = result.why();
        if (why == QLatin1String("deny")) return tr(QStringLiteral("shopship_why_deny"));
        if (why == QLatin1String("radius")) return tr(QStringLiteral("shopship_why_radius"));
        if (why == QLatin1String("tpl_off")) return tr(QStringLiteral("shopship_why_tpl_off"));
        if (why == QLatin1String("weight_missing")) return tr(QStringLiteral("shopship_why_weight"));
        return tr(QStringLiteral("shopship_why_other"));
    }
    if (key == QLatin1String("shop.below_min_order")) return tr(QStringLiteral("shopship_why_min_order"));
    if (key == QLatin1String("shop.bad_price")) return tr(QStringLiteral("shopship_why_overflow"));
    // Any other key is used as its own translation key, so a new refusal needs only a text in the
    // packs. An empty key cannot be looked up and gets the general text below.
    if (!key.isEmpty()) return tr(key);
    return tr(QStringLiteral("shopship_why_other"));
}

QString shopShipSimLineTitle(const ShopShipSimLine& line) {
    if (line.specText.isEmpty()) return line.productTitle;
    return line.productTitle + shopShipSep() + line.specText;
}

QString shopShipSimLineText(const ShopShipSimLine& line, const QString& currency) {
    const QString qty = tr(QStringLiteral("shopship_sim_qty_v"), {{QStringLiteral("v"), line.qty}});
    // An empty amount means the line carries no fixed price, so a text stands in its place and
    // ShopMoney is not given an empty string.
    const QString amount = line.amount.isEmpty() ? tr(QStringLiteral("shopship_sim_amount_live"))
                                                 : tr(QStringLiteral("shopship_sim_amount_v"),
                                                      {{QStringLiteral("v"), ShopMoney::text(line.amount, currency)}});
    return qty + shopShipSep() + amount;
}

}  // namespace zk
