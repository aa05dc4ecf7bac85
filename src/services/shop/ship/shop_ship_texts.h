// The texts the shipping pages share: kind and calculation labels, the one-line
// template summary, the fee text of a fee rule, the display texts of regions,
// the texts of a simulation's groups and refusals, the region-state test the
// save check uses and who may edit templates.
#pragma once

#include "models/shop/common/shop_manage.h"
#include "models/shop/ship/shop_ship_regions.h"
#include "models/shop/ship/shop_ship_sim.h"
#include "models/shop/ship/shop_ship_tpl.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

// " · ": the joint of secondary lines.
QString shopShipSep();

struct ShopShipKinds {
    static const QList<int>& codes();  // 1, 2
    // "shopship_kind_2" for 2, else "shopship_kind_1".
    static QString labelKey(int kind);
    static QString label(int kind);
};

struct ShopShipCalc {
    static const QList<int>& codes();  // 1, 2
    static QString labelKey(int calc);
    static QString label(int calc);
    // "shopship_unit_g" for 2, else "shopship_unit_item", translated.
    static QString unit(int calc);
    // The same unit in the form its amount takes ("1 item", "2 items"); grams,
    // and a text that is not a whole number, take the plain form.
    static QString unit(int calc, const QString& amount);
};

// Kind, the calculation mode unless local, and the in-use count, joined by " · ".
QString shopShipTplSummary(const ShopShipTpl& tpl);
// "shopship_fee_text" with first, step, their units (ufirst, ustep), fee and
// extra; amounts in the currency.
QString shopShipFeeText(const ShopShipFee& fee, int calc, const QString& currency);

// False for a locked store; else the "product" permission of the user's standing.
bool shopShipCanEdit(const ShopManage& manage);

// What the region tree of the dictionary service answers now.
ShopRegionTreeView shopRegionTree();
// A test of node ids that is true while the tree names the id; none before the tree is loaded.
ShopShipTpl::RegionStateOn shopRegionStateOn();

// The tree's name of the country's root, else the built-in country list's, else the code.
QString shopRegionCountryLabel(const QString& code);
QString shopRegionCountryLabel(const QString& code, const ShopRegionTreeView& tree);
// A node's name (or "shopship_region_off"), a country's label, or "shopship_zip_text".
QString shopRegionText(const ShopShipRegion& region);
QString shopRegionText(const ShopShipRegion& region, const ShopRegionTreeView& tree);
// "shopship_region_all" for none or an empty list, else the texts joined by "shopship_sep".
QString shopRegionsText(const std::optional<QList<ShopShipRegion>>& regions);
QString shopRegionsText(const std::optional<QList<ShopShipRegion>>& regions, const ShopRegionTreeView& tree);

// The matched part, item count, weight unless "0", the fee parts and the free
// mark, joined by " · ".
QString shopShipGroupText(const ShopShipGroup& group, const QString& currency);
// Why a simulated basket is not deliverable.
QString shopShipFailText(const ShopShipSimResult& result);
// The title of a basket line: the product title and, when there is one, " · " and the SKU's option text.
QString shopShipSimLineTitle(const ShopShipSimLine& line);
// Quantity and amount (or "shopship_sim_amount_live") joined by " · ".
QString shopShipSimLineText(const ShopShipSimLine& line, const QString& currency);

}  // namespace zk
