// The product editor's sections that files of their own build: the gallery,
// category, store sections and required attributes of the required card, and
// the optional groups below "more". The page puts each built section in its
// place: the required card's parts in the card, every optional group in a
// titled card keyed by the group's key (in the editor's fixed order, each only
// while the capability it needs is on), followed by the error of its path.
//
// A builder gets the editor and the parent widget. It edits the product the
// editor holds (editor.product()) in place and calls editor.touch() after
// every change; when what the form shows changes (a row added, a new
// category) it calls editor.relayout() and the page builds again. Field
// errors come from editor.err(path). A builder answering null leaves its
// place empty (a group with nothing to show is left out).
#pragma once

#include <functional>

class QWidget;

namespace zk {

class ShopProductEditController;

using ShopEditSectionBuild = std::function<QWidget*(ShopProductEditController& editor, QWidget* parent)>;

struct ShopEditSections {
    // The required card: the gallery above the titles; the category, the store
    // sections and the required attributes below the single price.
    ShopEditSectionBuild media;
    ShopEditSectionBuild category;
    ShopEditSectionBuild storeSections;
    ShopEditSectionBuild requiredAttrs;

    // The optional groups, in the page's order; the page's condition first:
    ShopEditSectionBuild specs;       // "shop_edit_specs": capability "specs" (the SKU matrix)
    ShopEditSectionBuild options;     // "shop_edit_options": "options"
    ShopEditSectionBuild combo;       // "shop_edit_combo": "combo"
    ShopEditSectionBuild inputs;      // "shop_edit_inputs": "inputs"
    ShopEditSectionBuild desc;        // "shop_edit_desc": "desc"
    ShopEditSectionBuild attrs;       // "shop_edit_attrs": always asked; null when nothing applies
    ShopEditSectionBuild unit;        // "shop_edit_unit": "unit"
    ShopEditSectionBuild deliveries;  // "shop_edit_dlv": a delivery capability; the "delivery" slots follow
    ShopEditSectionBuild locs;        // "shop_edit_locs": "locs"
    ShopEditSectionBuild sale;        // "shop_edit_sale": always asked; the "sale" slots follow
};

}  // namespace zk
