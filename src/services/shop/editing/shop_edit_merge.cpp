/*
 * Merges three copies of a product by comparing their save forms and copying between the products
 * themselves. One table, mergeFields(), drives it: each row names a field, lists the form keys
 * that decide whether it changed, and holds the function that copies its members. shopEditMerge
 * walks the table once, starting from the user's copy, and either leaves a field, takes theirs or
 * lists a clash. shopEditTakeTheirs later settles a clash through the same row, so both steps move
 * the same members. Stock needs a check of its own, because a pending change here can meet stock
 * that moved on the server.
 */
#include "services/shop/editing/shop_edit_merge.h"

#include <functional>

namespace zk {

namespace {

// The keys and the copy function must cover the same content. A key compared but not copied would
// lose their change without a clash, and a member copied but not compared would be replaced
// without being weighed.
struct MergeField {
    const char* name;
    QList<const char*> keys;  // of the save form
    std::function<void(ShopProductEdit&, const ShopProductEdit&)> copy;
};

// Built once and kept for the life of the program, so the pointers fieldNamed() returns into it
// stay valid.
const QList<MergeField>& mergeFields() {
    using P = ShopProductEdit;
    static const QList<MergeField> fields = {
        {"kind", {"kind", "form"},
         [](P& to, const P& from) {
             to.kind = from.kind;
             to.form = from.form;
         }},
        {"category", {"category", "tplid"},
         [](P& to, const P& from) {
             to.category = from.category;
             to.tplid = from.tplid;
             // Follows the template it describes, although none of the compared keys is named
             // after it.
             to.tplOutdated = from.tplOutdated;
         }},
        {"sections", {"sections"}, [](P& to, const P& from) { to.sections = from.sections; }},
        {"locs", {"locs"}, [](P& to, const P& from) { to.locs = from.locs; }},
        {"title", {"title"}, [](P& to, const P& from) { to.title = from.title; }},
        {"subtitle", {"subtitle"}, [](P& to, const P& from) { to.subtitle = from.subtitle; }},
        {"media", {"media"}, [](P& to, const P& from) { to.media = from.media; }},
        {"desc", {"desc"}, [](P& to, const P& from) { to.desc = from.desc; }},
        {"attrs", {"attrs", "attr_texts"},
         [](P& to, const P& from) {
             to.attrs = from.attrs;
             to.attrTexts = from.attrTexts;
         }},
        {"skus", {"specs", "skus"},
         [](P& to, const P& from) {
             // Dimensions and SKUs move together: a SKU's spec refers to the dimensions, so taking
             // one without the other could leave combinations that do not fit.
             to.specs = from.specs;
             to.skus = from.skus;
         }},
        {"optgroups", {"optgroups"}, [](P& to, const P& from) { to.optgroups = from.optgroups; }},
        {"combo", {"combo", "combo_only"},
         [](P& to, const P& from) {
             to.combo = from.combo;
             to.comboOnly = from.comboOnly;
         }},
        {"inputs", {"inputs"}, [](P& to, const P& from) { to.inputs = from.inputs; }},
        {"unit", {"unit", "unit_name", "qty"},
         [](P& to, const P& from) {
             to.unit = from.unit;
             to.unitName = from.unitName;
             to.qty = from.qty;
         }},
        {"channels", {"channels"}, [](P& to, const P& from) { to.channels = from.channels; }},
        {"deliveries", {"deliveries"}, [](P& to, const P& from) { to.deliveries = from.deliveries; }},
        {"sale", {"sale"}, [](P& to, const P& from) { to.sale = from.sale; }},
        {"aftersale", {"aftersale"}, [](P& to, const P& from) { to.aftersale = from.aftersale; }},
        {"pay", {"pay_mask", "pay_ids"},
         [](P& to, const P& from) {
             to.payMask = from.payMask;
             to.payIds = from.payIds;
         }},
        {"caps", {"caps"}, [](P& to, const P& from) { to.caps = from.caps; }},
        {"ship", {"ship"},
         [](P& to, const P& from) {
             to.shipExpress = from.shipExpress;
             to.shipLocal = from.shipLocal;
         }},
    };
    return fields;
}

// A key the form lacks is stored as null, so absent and null compare as equal and the parts of all
// three copies have the same keys.
Json partOf(const Json& form, const MergeField& field) {
    Json out = Json::object();
    for (const char* key : field.keys) out[key] = form.contains(key) ? form.at(key) : Json();
    return out;
}

// A SKU's stock as the server holds it: its binding, pools and quantities.
Json serverStock(const ShopSku& sku) {
    if (!sku.stock) return Json();
    Json items = Json::array();
    for (const ShopSkuStockItem& i : sku.stock->items)
        items.push_back(Json{{"stockid", toStd(i.stockid)}, {"mode", i.mode}, {"qty", toStd(i.qty)}, {"factor", toStd(i.factor)}});
    return Json{{"op", toStd(sku.stock->op)}, {"items", items}, {"overrides", sku.stock->overrides}};
}

// A SKU this user gave a stock change whose stock the server changed since the
// editor loaded it: sending the change would undo what happened there (a pool
// made or sold from), so the user decides.
bool pendingStockMoved(const ShopProductEdit& base, const ShopProductEdit& theirs, const ShopProductEdit& mine) {
    auto find = [](const ShopProductEdit& p, const QString& skuid) -> const ShopSku* {
        for (const ShopSku& s : p.skus)
            if (s.skuid == skuid) return &s;
        return nullptr;
    };
    // Starts from the user's SKUs and skips those without a pending change, as nothing would be
    // sent over the server's stock for them. If an item's qty was "10" in base and is "8" in
    // theirs, the pending change counts as overtaken.
    for (const ShopSku& m : mine.skus) {
        if (!m.stock || !m.stock->pending) continue;
        const ShopSku* b = find(base, m.skuid);
        const ShopSku* t = find(theirs, m.skuid);
        if (!t) continue;  // a SKU they removed differs in the form already
        // A SKU base does not know is compared with null, so any stock it has on the server counts
        // as moved.
        if (serverStock(*t) != (b ? serverStock(*b) : Json())) return true;
    }
    return false;
}

const MergeField* fieldNamed(const QString& name) {
    for (const MergeField& f : mergeFields())
        if (name == QLatin1String(f.name)) return &f;
    return nullptr;
}

}  // namespace

const QStringList& shopEditMergeFields() {
    static const QStringList names = [] {
        QStringList out;
        for (const MergeField& f : mergeFields()) out.append(QString::fromLatin1(f.name));
        return out;
    }();
    return names;
}

ShopEditMerged shopEditMerge(const ShopProductEdit& base, const ShopProductEdit& theirs, const ShopProductEdit& mine) {
    // The same intent for all three, so that the forms can differ by content and not by the kind
    // of save.
    const QString intent = QStringLiteral("draft");
    const Json baseForm = base.toWrite(intent);
    const Json theirForm = theirs.toWrite(intent);
    const Json myForm = mine.toWrite(intent);
    // Starting from mine means a field the loop leaves alone keeps the user's value.
    ShopEditMerged out{mine, {}};
    out.product.takeServerFields(theirs);
    for (const MergeField& f : mergeFields()) {
        const Json b = partOf(baseForm, f), t = partOf(theirForm, f), m = partOf(myForm, f);
        // Checked before the forms are compared, since a stock move must be listed even if the
        // "skus" parts are equal. The continue keeps the field from being listed twice or
        // overwritten by theirs.
        if (QLatin1String(f.name) == QLatin1String("skus") && pendingStockMoved(base, theirs, mine)) {
            out.clashes.append({QString::fromLatin1(f.name), t, m});
            continue;
        }
        // With base title "A": theirs "B" and mine "A" takes "B"; theirs "A" and mine "C" keeps
        // "C"; theirs "B" and mine "C" is a clash; "B" on both sides needs nothing.
        if (t == b || t == m) continue;  // nothing of theirs, or the same as mine
        if (m == b) f.copy(out.product, theirs);
        else out.clashes.append({QString::fromLatin1(f.name), t, m});
    }
    return out;
}

void shopEditTakeTheirs(ShopProductEdit& product, const ShopProductEdit& theirs, const QString& field) {
    // An unknown name changes nothing. Members are replaced whole: taking "skus" drops the user's
    // SKU edits, pending stock changes included.
    if (const MergeField* f = fieldNamed(field)) f->copy(product, theirs);
}

}  // namespace zk
