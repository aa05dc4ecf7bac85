/*
 * Moves a merchant's product between the server's JSON and typed fields, and folds a save answer
 * back into the open edit. A reply is read field by field with fallbacks, edited in memory, and
 * written out again as one form in which SKU choices are filtered through the current dimensions.
 * Dimensions, values, inputs and combo groups may carry temporary references until a save returns
 * real ids. Those references also appear inside SKUs and the quantity formula, so the ids must be
 * swapped in all these places together, dimensions before SKUs.
 */
#include "models/shop/common/shop_product_edit.h"

#include "core/json.h"
#include "models/shop/common/shop_read.h"

#include <QSet>

namespace zk {

namespace rd = shop_read;

namespace shop_product_edit_detail {

// Each element copied; one that is no map as an empty map.
QList<Json> mapsOf(const Json& value) {
    return rd::listOf<Json>(value, [](const Json& item) { return rd::map(item); });
}

// A value that is no map gives an empty result, so a missing part of a reply needs no check at the
// call.
QMap<QString, QString> textMapOf(const Json& value) {
    QMap<QString, QString> out;
    for (const auto& [k, v] : rd::map(value).items()) out.insert(toQString(k), rd::str(v));
    return out;
}

// A key that occurs twice in the list is written once, with the labels of its last entry.
Json labelsMapJson(const QList<std::pair<QString, ShopLabels>>& texts) {
    Json out = Json::object();
    for (const auto& [key, labels] : texts) out[toStd(key)] = labels.toJson();
    return out;
}

// Starts from an array, so an empty list is written as [] and not as null.
Json textsJson(const QStringList& texts) {
    Json out = Json::array();
    for (const QString& t : texts) out.push_back(toStd(t));
    return out;
}

Json listJson(const QList<Json>& items) {
    Json out = Json::array();
    for (const Json& item : items) out.push_back(item);
    return out;
}

// Entries starting with "_" are the editor's own and never leave the device.
Json comboOut(const Json& combo) {
    // Works on a copy, so the editor keeps its own "_" entries after a save. The filter looks at
    // the keys of items only: an item {"_open": true, "qty": 2} goes out as {"qty": 2}, while
    // other keys of the combo and its groups are copied as they are.
    Json out = combo;
    Json groups = Json::array();
    for (const Json& group : rd::list(rd::at(combo, "groups"))) {
        // A group that is no map is dropped, as is such an item below, so the lists sent can be
        // shorter than those held.
        if (!group.is_object()) continue;
        Json g = group;
        Json items = Json::array();
        for (const Json& item : rd::list(rd::at(group, "items"))) {
            if (!item.is_object()) continue;
            Json kept = Json::object();
            for (const auto& [k, v] : item.items())
                if (!k.starts_with('_')) kept[k] = v;
            items.push_back(std::move(kept));
        }
        g["items"] = std::move(items);
        groups.push_back(std::move(g));
    }
    // Set even when the combo had no groups, so the form then carries an empty array.
    out["groups"] = std::move(groups);
    return out;
}

// Turns the object built by specOut back into the text map that ShopSku::specKeyOf takes. Unlike
// textMapOf it does not guard against other JSON types, so the caller must pass an object.
QMap<QString, QString> specMapOf(const Json& spec) {
    QMap<QString, QString> out;
    for (const auto& [k, v] : spec.items()) out.insert(toQString(k), rd::str(v));
    return out;
}

}  // namespace shop_product_edit_detail

namespace detail_pe = shop_product_edit_detail;

// Each fallback is the field's own initial value: with "images_max" absent, imagesMax stays 9. A
// changed default therefore belongs in the struct, not here.
ShopProductLimits ShopProductLimits::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopProductLimits l;
    l.titleMax = rd::intOr(m, "title_max", l.titleMax);
    l.imagesMax = rd::intOr(m, "images_max", l.imagesMax);
    l.videosMax = rd::intOr(m, "videos_max", l.videosMax);
    l.skusMax = rd::intOr(m, "skus_max", l.skusMax);
    l.specDimsMax = rd::intOr(m, "spec_dims_max", l.specDimsMax);
    l.specValuesMax = rd::intOr(m, "spec_values_max", l.specValuesMax);
    l.inputsMax = rd::intOr(m, "inputs_max", l.inputsMax);
    l.descBlocksMax = rd::intOr(m, "desc_blocks_max", l.descBlocksMax);
    l.descCharsMax = rd::intOr(m, "desc_chars_max", l.descCharsMax);
    l.descImagesMax = rd::intOr(m, "desc_images_max", l.descImagesMax);
    l.descVideosMax = rd::intOr(m, "desc_videos_max", l.descVideosMax);
    l.optgroupsPerProduct = rd::intOr(m, "optgroups_per_product", l.optgroupsPerProduct);
    l.buyCodesMax = rd::intOr(m, "buy_codes_max", l.buyCodesMax);
    l.priceMax = rd::strOrEmpty(m, "price_max", l.priceMax);
    l.qtyHardMax = rd::strOrEmpty(m, "qty_hard_max", l.qtyHardMax);
    return l;
}

ShopCapEffective ShopCapEffective::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    return ShopCapEffective{rd::str(rd::at(m, "code")), rd::flag(rd::at(m, "effective"))};
}

ShopSaveResult ShopSaveResult::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopSaveResult r;
    r.productid = rd::str(rd::at(m, "productid"));
    r.version = rd::str(rd::at(m, "version"));
    r.audit = rd::integer(rd::at(m, "audit"));
    r.skus = detail_pe::textMapOf(rd::at(m, "skus"));
    const Json& remap = rd::map(rd::at(m, "remap"));
    r.dims = detail_pe::textMapOf(rd::at(remap, "dims"));
    // Two levels deep: the outer key is the dimension's server id, not its local reference, and
    // the inner map leads from value reference to value id. applySaved depends on this when it
    // looks values up.
    for (const auto& [dim, inner] : rd::map(rd::at(remap, "values")).items())
        r.values.insert(toQString(dim), detail_pe::textMapOf(inner));
    r.inputs = detail_pe::textMapOf(rd::at(remap, "inputs"));
    r.groups = detail_pe::textMapOf(rd::at(remap, "groups"));
    r.violations = shopViolations(rd::at(m, "violations"));
    return r;
}

Json shopSaleOf(const Json& value) {
    Json out = rd::map(value);
    // Without a list of codes there is nothing to mark, and the copy goes back unchanged.
    if (!rd::at(out, "codes").is_array()) return out;
    Json codes = Json::array();
    for (const Json& code : out["codes"]) {
        if (!code.is_object()) continue;
        Json c = code;
        const QString codeid = rd::str(rd::at(c, "codeid"));
        // Marks a code only when it has a server id, came without its text and has no "keep" yet.
        // {"codeid": "12", "code": ""} gains "keep": true, while {"codeid": "0", "code": ""} does
        // not, because "0" is no server id. A "keep" already present stays, whatever its value.
        if (!codeid.isEmpty() && codeid != QLatin1String("0") && rd::str(rd::at(c, "code")).isEmpty() &&
            !rd::has(c, "keep"))
            c["keep"] = true;
        codes.push_back(std::move(c));
    }
    out["codes"] = std::move(codes);
    return out;
}

ShopProductEdit::ShopProductEdit(QString merchantidIn, ShopProductLimits limitsIn,
                                 QList<ShopCapEffective> capsEffectiveIn)
    : merchantid(std::move(merchantidIn)), limits(std::move(limitsIn)), capsEffective(std::move(capsEffectiveIn)) {}

// Also the initial value of the aftersale field, so a product read without such a map starts with
// these terms. "validity" is present as an explicit null.
Json ShopProductEdit::defaultAftersale() {
    return Json{{"policy", 1}, {"days", 7}, {"note", ShopLabels().toJson()}, {"validity", nullptr}};
}

// Absent parts fall back to the values a new product starts with, so an almost empty reply still
// gives a usable edit. The same numbers object is handed to every spec dimension in turn.
ShopProductEdit ShopProductEdit::fromJson(const Json& value, ShopLocalNumbers& numbers) {
    const Json& m = rd::map(value);
    ShopProductEdit p(rd::str(rd::at(m, "merchantid")), ShopProductLimits::fromJson(rd::at(m, "limits")),
                      rd::listOf<ShopCapEffective>(rd::at(m, "caps_effective"), ShopCapEffective::fromJson));
    // "0" marks a product not saved yet; isNew treats it and an empty id alike.
    p.productid = rd::strOrEmpty(m, "productid", QStringLiteral("0"));
    p.version = rd::strOrEmpty(m, "version", QStringLiteral("0"));
    p.category = rd::str(rd::at(m, "category"));
    p.tplid = rd::str(rd::at(m, "tplid"));
    p.kind = rd::intOr(m, "kind", 1);
    p.form = rd::intOr(m, "form", 1);
    p.tplOutdated = rd::flag(rd::at(m, "tpl_outdated"));
    p.sections = rd::strList(rd::at(m, "sections"));
    p.locs = rd::strList(rd::at(m, "locs"));
    p.title = ShopLabels::fromJson(rd::at(m, "title"));
    p.subtitle = ShopLabels::fromJson(rd::at(m, "subtitle"));
    p.media = rd::listOf<ShopMedia>(rd::at(m, "media"), ShopMedia::fromJson);
    const Json& desc = rd::map(rd::at(m, "desc"));
    // Walks the known languages and not the reply's keys, which fixes the order of desc; blocks
    // under another key are not read. A language with an empty array still gets an entry here, and
    // toWrite leaves it out again.
    for (const QString& lang : ShopLabels::langs()) {
        const Json& blocks = rd::at(desc, toStd(lang).c_str());
        if (blocks.is_array())
            p.desc.append(ShopDescLang{lang, rd::listOf<ShopDescBlock>(blocks, ShopDescBlock::fromJson)});
    }
    p.attrs = rd::map(rd::at(m, "attrs"));
    for (const auto& [k, v] : rd::map(rd::at(m, "attr_texts")).items())
        p.attrTexts.append({toQString(k), ShopLabels::fromJson(v)});
    for (const Json& dim : rd::list(rd::at(m, "specs"))) p.specs.append(ShopSpecDim::fromJson(dim, numbers));
    const QList<ShopSku> skus = rd::listOf<ShopSku>(rd::at(m, "skus"), ShopSku::fromJson);
    // Replaces the list only when the reply has SKUs. Otherwise the single blank SKU from the
    // field's initial value stays, so an edit just read holds at least one.
    if (!skus.isEmpty()) p.skus = skus;
    p.optgroups = detail_pe::mapsOf(rd::at(m, "optgroups"));
    p.unit = rd::strOrEmpty(m, "unit", p.unit);
    p.unitName = ShopLabels::fromJson(rd::at(m, "unit_name"));
    p.qty = ShopQtyRule::fromJson(rd::at(m, "qty"));
    p.channels = rd::intOr(m, "channels", 1);
    p.deliveries = rd::intOr(m, "deliveries", 1);
    // Codes are marked with "keep" while reading, because toWrite sends sale exactly as it is
    // held.
    p.sale = shopSaleOf(rd::at(m, "sale"));
    // Anything but a map leaves the default terms in place.
    if (rd::at(m, "aftersale").is_object()) p.aftersale = rd::at(m, "aftersale");
    p.payMask = rd::intOr(m, "pay_mask", 15);
    p.payIds = rd::strList(rd::at(m, "pay_ids"));
    p.caps = rd::strList(rd::at(m, "caps"));
    p.vis = rd::integer(rd::at(m, "vis"));
    p.comboOnly = rd::flag(rd::at(m, "combo_only"));
    const Json& ship = rd::map(rd::at(m, "ship"));
    p.shipExpress = rd::strOrEmpty(ship, "express", QStringLiteral("0"));
    p.shipLocal = rd::strOrEmpty(ship, "local", QStringLiteral("0"));
    p.shipWarn = rd::strList(rd::at(m, "ship_warn"));
    // combo stays unset unless the reply holds a map; toWrite then sends null for it.
    if (rd::at(m, "combo").is_object()) p.combo = rd::at(m, "combo");
    p.inputs = detail_pe::mapsOf(rd::at(m, "inputs"));
    p.currency = rd::str(rd::at(m, "currency"));
    p.state = rd::integer(rd::at(m, "state"));
    p.audit = rd::integer(rd::at(m, "audit"));
    p.rejectCode = rd::integer(rd::at(m, "reject_code"));
    p.ban = rd::integer(rd::at(m, "ban"));
    p.hold = rd::integer(rd::at(m, "hold"));
    p.rev = rd::integer(rd::at(m, "rev"));
    p.liveRev = rd::integer(rd::at(m, "live_rev"));
    p.priv = rd::integer(rd::at(m, "priv"));
    p.banReason = rd::str(rd::at(m, "ban_reason"));
    p.holdReasons = rd::strList(rd::at(m, "hold_reasons"));
    p.holdLocs = rd::strList(rd::at(m, "hold_locs"));
    const Json& origin = rd::map(rd::at(m, "origin"));
    p.originKind = rd::str(rd::at(origin, "kind"));
    p.originId = rd::str(rd::at(origin, "id"));
    p.submitted = rd::str(rd::at(m, "submitted"));
    // Reduces "0" to the empty string, so that "not submitted" has one form to test for.
    if (p.submitted == QLatin1String("0")) p.submitted.clear();
    p.canSubmit = rd::flag(rd::at(m, "can_submit"));
    return p;
}

// The three built-in codes are answered before the list is looked at, so they hold even when
// capsEffective is empty. A code that is not listed is off.
bool ShopProductEdit::capOn(const QString& code) const {
    if (code == QLatin1String("base") || code == QLatin1String("attrs") || code == QLatin1String("aftersale"))
        return true;
    // Goes on past an entry that is not effective, so a code listed twice is on if either entry
    // is.
    for (const ShopCapEffective& cap : capsEffective)
        if (cap.code == code && cap.effective) return true;
    return false;
}

// An empty list of codes gives false.
bool ShopProductEdit::anyCapOn(const QStringList& codes) const {
    for (const QString& code : codes)
        if (capOn(code)) return true;
    return false;
}

// Looks choices up by each dimension's current reference. With one dimension "5" and a SKU holding
// {"5": "51", "9": "90"}, the result is {"5": "51"}: the choice for the removed "9" stays in the
// SKU but is not sent. A dimension without a choice is left out, not written as empty.
Json ShopProductEdit::specOut(const ShopSku& sku) const {
    Json out = Json::object();
    for (const ShopSpecDim& dim : specs) {
        const QString ref = dim.ref();
        const auto it = sku.spec.constFind(ref);
        if (it != sku.spec.cend()) out[toStd(ref)] = toStd(it.value());
    }
    return out;
}

// Builds the whole form anew and changes nothing in the edit, so it can be called for a check and
// again for a save. Fields such as state, audit, limits and limitScope are left out; version goes
// along as last read or saved.
Json ShopProductEdit::toWrite(const QString& intent) const {
    Json out = Json::object();
    out["merchantid"] = toStd(merchantid);
    out["productid"] = toStd(productid);
    out["version"] = toStd(version);
    out["intent"] = toStd(intent);
    out["kind"] = kind;
    out["form"] = form;
    out["category"] = toStd(category);
    out["tplid"] = toStd(tplid);
    out["sections"] = detail_pe::textsJson(sections);
    out["locs"] = detail_pe::textsJson(locs);
    out["title"] = title.toJson();
    out["subtitle"] = subtitle.toJson();
    Json mediaJson = Json::array();
    for (const ShopMedia& item : media) mediaJson.push_back(item.toWrite());
    out["media"] = std::move(mediaJson);
    Json descJson = Json::object();
    for (const ShopDescLang& lang : desc) {
        // A language whose blocks were all removed is omitted, so the form holds no empty
        // description.
        if (lang.blocks.isEmpty()) continue;
        Json blocks = Json::array();
        for (const ShopDescBlock& block : lang.blocks) blocks.push_back(block.toJson());
        descJson[toStd(lang.lang)] = std::move(blocks);
    }
    out["desc"] = std::move(descJson);
    out["attrs"] = attrs;
    out["attr_texts"] = detail_pe::labelsMapJson(attrTexts);
    Json specsJson = Json::array();
    for (const ShopSpecDim& dim : specs) specsJson.push_back(dim.toJson());
    out["specs"] = std::move(specsJson);
    Json skusJson = Json::array();
    // The spec comes from specOut and not from the SKU's own map, which may still hold choices for
    // dimensions since removed.
    for (const ShopSku& sku : skus) skusJson.push_back(sku.toJsonWith(specOut(sku)));
    out["skus"] = std::move(skusJson);
    out["optgroups"] = detail_pe::listJson(optgroups);
    out["combo"] = combo ? detail_pe::comboOut(*combo) : Json();
    out["inputs"] = detail_pe::listJson(inputs);
    out["unit"] = toStd(unit);
    out["unit_name"] = unitName.toJson();
    out["qty"] = qty.toJson();
    out["channels"] = channels;
    out["deliveries"] = deliveries;
    out["sale"] = sale;
    out["aftersale"] = aftersale;
    out["pay_mask"] = payMask;
    out["pay_ids"] = detail_pe::textsJson(payIds);
    out["caps"] = detail_pe::textsJson(caps);
    out["vis"] = vis;
    out["combo_only"] = comboOnly;
    // A shipping template is sent only if its delivery bit is set and the store has the
    // capability. With deliveries 2, "express" goes out as "0" even if shipExpress holds "8", and
    // "local" carries shipLocal only when "local_delivery" is on. The fields keep their values, so
    // turning the delivery on again brings the earlier choice back.
    const bool express = (deliveries & 1) != 0 && capOn(QStringLiteral("ship_tpl"));
    const bool local = (deliveries & 2) != 0 && capOn(QStringLiteral("local_delivery"));
    out["ship"] = Json{{"express", toStd(express ? shipExpress : QStringLiteral("0"))},
                       {"local", toStd(local ? shipLocal : QStringLiteral("0"))}};
    return out;
}

// Each step relies on the one before: dimensions get their ids, then their values, then the SKUs
// are rewritten with the collected renames, and only then can SKU ids be looked up. Whatever the
// answer does not mention keeps its present reference.
void ShopProductEdit::applySaved(const ShopSaveResult& result) {
    if (!result.version.isEmpty()) version = result.version;

    QMap<QString, QString> dimRenames;
    QMap<QString, QMap<QString, QString>> valueRenames;
    for (ShopSpecDim& dim : specs) {
        // Taken before dimid changes, because ref() can differ afterwards; the old and new
        // reference together form the rename the SKUs need.
        const QString oldRef = dim.ref();
        // Only a dimension without a server id takes one from the answer; an existing id is never
        // replaced.
        const bool fresh = dim.dimid.isEmpty() || dim.dimid == QLatin1String("0");
        if (fresh && !result.dims.value(oldRef).isEmpty()) dim.dimid = result.dims.value(oldRef);
        dimRenames.insert(oldRef, dim.ref());
        // Must follow the assignment of dimid, since the answer groups value ids by dimension id.
        // If dimension "a" has just become "41", its values are found under "41", not under "a".
        const QMap<QString, QString> ids = result.values.value(dim.dimid);
        // Filed under the old reference, because the SKUs still use it when they are rewritten
        // below.
        QMap<QString, QString>& renames = valueRenames[oldRef];
        for (ShopSpecValue& v : dim.values) {
            const QString oldValue = v.ref();
            const bool freshValue = v.valid.isEmpty() || v.valid == QLatin1String("0");
            if (freshValue && !ids.value(oldValue).isEmpty()) v.valid = ids.value(oldValue);
            renames.insert(oldValue, v.ref());
        }
    }

    for (Json& input : inputs) {
        const auto it = result.inputs.constFind(rd::str(rd::at(input, "inid")));
        if (it != result.inputs.cend()) input["inid"] = toStd(it.value());
    }

    // The formula names inputs by id, so its list must follow the renames above or it would point
    // at ids that no longer exist. Ids without a rename stay: ["1", "305"] with "1" renamed to
    // "412" becomes ["412", "305"].
    if (qty.formula && rd::at(*qty.formula, "inputs").is_array() && !result.inputs.isEmpty()) {
        Json formula = *qty.formula;
        Json ids = Json::array();
        for (const Json& id : formula["inputs"]) {
            const QString old = rd::str(id);
            ids.push_back(toStd(result.inputs.value(old, old)));
        }
        formula["inputs"] = std::move(ids);
        qty = qty.copyWith(std::nullopt, std::nullopt, std::nullopt, formula);
    }

    // Changes the groups in place, so the editor's own "_" entries in their items survive the
    // save.
    if (combo && rd::at(*combo, "groups").is_array()) {
        for (Json& group : (*combo)["groups"]) {
            if (!group.is_object()) continue;
            const auto it = result.groups.constFind(rd::str(rd::at(group, "cgid")));
            if (it != result.groups.cend()) group["cgid"] = toStd(it.value());
        }
    }

    for (ShopSku& sku : skus) {
        sku.stockSaved();
        // Built as a new map because the keys themselves change, which cannot be done while
        // walking the old one.
        QMap<QString, QString> spec;
        for (auto it = sku.spec.cbegin(); it != sku.spec.cend(); ++it) {
            const QString dim = dimRenames.value(it.key(), it.key());
            // Value renames are looked up under the old dimension key, not the new one in dim.
            // With "a" renamed to "41" and its value "b" to "77", {"a": "b"} becomes {"41": "77"}.
            // Choices for removed dimensions have no rename and pass through unchanged.
            spec.insert(dim, valueRenames.value(it.key()).value(it.value(), it.value()));
        }
        sku.spec = spec;
        // Needs the renamed spec, since specOut matches against the dimensions' new references.
        // Without a key, or with no id for it in the answer, the SKU keeps the skuid it has.
        const auto key = ShopSku::specKeyOf(detail_pe::specMapOf(specOut(sku)));
        if (key && !result.skus.value(*key).isEmpty()) sku.skuid = result.skus.value(*key);
    }
}

// Leaves content such as titles, specs, SKUs and sale alone. Taking version means the next toWrite
// sends the reloaded one. vis is also part of the written form, so a value changed here but not
// saved gives way to the server's.
void ShopProductEdit::takeServerFields(const ShopProductEdit& fresh) {
    version = fresh.version;
    currency = fresh.currency;
    vis = fresh.vis;
    priv = fresh.priv;
    state = fresh.state;
    audit = fresh.audit;
    rejectCode = fresh.rejectCode;
    ban = fresh.ban;
    banReason = fresh.banReason;
    hold = fresh.hold;
    holdReasons = fresh.holdReasons;
    holdLocs = fresh.holdLocs;
    rev = fresh.rev;
    liveRev = fresh.liveRev;
    shipWarn = fresh.shipWarn;
    originKind = fresh.originKind;
    originId = fresh.originId;
    canSubmit = fresh.canSubmit;
    submitted = fresh.submitted;
}

// Compares ids as text, with server ids and temporary ones in the same set, so a new row clashes
// with neither. Rows with "1", "2" and "4" give "3"; no rows give "1". The number of a deleted row
// can be handed out again, so ids must be read from the rows as they are now.
QString ShopProductEdit::tempIdFor(const QList<Json>& rows, const char* field) {
    QSet<QString> used;
    for (const Json& row : rows) used.insert(rd::str(rd::at(row, field)));
    qint64 n = 1;
    while (used.contains(QString::number(n))) ++n;
    return QString::number(n);
}

}  // namespace zk
