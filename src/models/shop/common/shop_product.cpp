/*
 * Reads a product's content records from the server's JSON and writes them back in the shape the
 * server takes. Reading goes through shop_read, with empty texts replaced by the records' defaults
 * where an id, version or amount needs one. Dimensions, values and options draw a local number
 * from the shared ShopLocalNumbers as they are made, and dimensions and values go by a reference
 * built from it until they have a server id. SKUs name their choices by those references, so both
 * sides must use the same text.
 */
#include "models/shop/common/shop_product.h"

#include "core/json.h"
#include "models/shop/common/shop_read.h"

#include <algorithm>

namespace zk {

namespace rd = shop_read;

namespace shop_product_detail {

QString orDefault(const QString& text, const QString& fallback) {
    return text.isEmpty() ? fallback : text;
}

// Keeps "no value" apart from a value: null gives none, while "0" or an empty text stays a text.
std::optional<QString> textOrNone(const Json& value) {
    if (value.is_null()) return std::nullopt;
    return rd::str(value);
}

bool saved(const QString& id) {
    return !id.isEmpty() && id != QLatin1String("0");
}

// As the integer reader parses text, without its fallback to 0.
std::optional<qint64> positiveId(const QString& text) {
    const qint64 v = rd::integer(Json(toStd(text)));
    // An unreadable text reads as 0, so this one test turns away local references such as "n5",
    // zero and negative ids alike.
    if (v < 1) return std::nullopt;
    return v;
}

}  // namespace shop_product_detail

ShopSku ShopSku::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopSku s;
    // An empty id falls back to "0", which saved() treats as not yet saved.
    s.skuid = shop_product_detail::orDefault(rd::str(rd::at(m, "skuid")), s.skuid);
    for (const auto& [k, v] : rd::map(rd::at(m, "spec")).items()) s.spec.insert(toQString(k), rd::str(v));
    s.price = rd::str(rd::at(m, "price"));
    s.points = shop_product_detail::textOrNone(rd::at(m, "points"));
    s.listPrice = shop_product_detail::textOrNone(rd::at(m, "list_price"));
    s.barcode = rd::str(rd::at(m, "barcode"));
    s.code = rd::str(rd::at(m, "code"));
    s.image = ShopMedia::maybe(rd::at(m, "image"));
    s.weightG = rd::integer(rd::at(m, "weight_g"));
    s.state = rd::intOr(m, "state", 1);
    s.deliveries = rd::integer(rd::at(m, "deliveries"));
    s.attrs = rd::map(rd::at(m, "attrs"));
    s.stock = ShopSkuStock::maybe(rd::at(m, "stock"));
    return s;
}

// The choices come from the caller; the SKU's own spec is not written here.
Json ShopSku::toJson(const QMap<QString, QString>& specOut) const {
    Json specJson = Json::object();
    for (auto it = specOut.cbegin(); it != specOut.cend(); ++it) specJson[toStd(it.key())] = toStd(it.value());
    return toJsonWith(specJson);
}

Json ShopSku::toJsonWith(const Json& specJson) const {
    // None goes out as null and not as an empty text, matching how textOrNone reads it back.
    auto textOrNull = [](const std::optional<QString>& t) { return t ? Json(toStd(*t)) : Json(); };
    Json out = {{"skuid", toStd(skuid)},
                {"spec", specJson},
                {"price", toStd(price)},
                {"points", textOrNull(points)},
                {"list_price", textOrNull(listPrice)},
                {"barcode", toStd(barcode)},
                {"code", toStd(code)},
                {"image", image ? image->toWrite() : Json()},
                {"weight_g", weightG},
                {"attrs", attrs},
                {"deliveries", deliveries},
                {"state", state}};
    // The stock key goes out for a pending change alone. A binding that was merely loaded is left
    // out of the save.
    if (stock && stock->pending) out["stock"] = stock->pending->toJson();
    return out;
}

// Call it after a successful save. The whole stock record is replaced by one rebuilt from the
// pending change, so the edit is not carried into the new binding and the SKU shows its stock
// without a reload.
void ShopSku::stockSaved() {
    if (!stock || !stock->pending) return;
    const ShopSkuStockEdit change = *stock->pending;
    ShopSkuStock saved;
    // A "new" edit comes back as the op "dedicated" with a single item, and an empty quantity
    // counts as "0". A "pool" edit keeps its op and names the pool it draws on with its factor.
    // Other ops leave a default record with no items added.
    if (change.op == QLatin1String("new")) {
        saved.op = QStringLiteral("dedicated");
        ShopSkuStockItem item;
        item.mode = change.fresh.mode;
        item.qty = change.fresh.qty.isEmpty() ? QStringLiteral("0") : change.fresh.qty;
        saved.items.append(item);
    } else if (change.op == QLatin1String("pool")) {
        saved.op = QStringLiteral("pool");
        ShopSkuStockItem item;
        item.stockid = change.stockid;
        item.name = change.name;
        item.factor = change.factor;
        saved.items.append(item);
    }
    stock = saved;
}

// Works on local and saved references alike, so it can match SKUs while dimensions are still
// unsaved. An empty spec gives an empty key.
QString ShopSku::keyOf(const QMap<QString, QString>& spec) {
    // QMap orders its keys as texts by code units.
    QStringList parts;
    for (auto it = spec.cbegin(); it != spec.cend(); ++it) parts.append(it.key() + QLatin1Char(':') + it.value());
    return parts.join(QLatin1Char('|'));
}

// Unlike keyOf this orders by number: the map holds "12" before "3" as texts, yet the result is
// "3:40;12:7". An empty spec gives an empty text, not none.
std::optional<QString> ShopSku::specKeyOf(const QMap<QString, QString>& spec) {
    QList<std::pair<qint64, qint64>> pairs;
    for (auto it = spec.cbegin(); it != spec.cend(); ++it) {
        const auto dim = shop_product_detail::positiveId(it.key());
        const auto val = shop_product_detail::positiveId(it.value());
        // One unsaved id voids the whole key, since a partial key could match a different SKU.
        if (!dim || !val) return std::nullopt;
        pairs.append({*dim, *val});
    }
    std::sort(pairs.begin(), pairs.end());
    QStringList parts;
    for (const auto& [d, v] : pairs) parts.append(QString::number(d) + QLatin1Char(':') + QString::number(v));
    return parts.join(QLatin1Char(';'));
}

ShopSpecValue ShopSpecValue::make(ShopLocalNumbers& numbers) {
    ShopSpecValue v;
    v.localNo = numbers.nextValue();
    return v;
}

ShopSpecValue ShopSpecValue::fromJson(const Json& value, ShopLocalNumbers& numbers) {
    const Json& m = rd::map(value);
    // The local number is drawn even for a value that has a server id, so ref() has a fallback
    // whenever valid is "0".
    ShopSpecValue v = make(numbers);
    v.valid = shop_product_detail::orDefault(rd::str(rd::at(m, "valid")), v.valid);
    v.name = ShopLabels::fromJson(rd::at(m, "name"));
    v.opt = rd::integer(rd::at(m, "opt"));
    v.image = ShopMedia::maybe(rd::at(m, "image"));
    v.state = rd::intOr(m, "state", 1);
    return v;
}

QString ShopSpecValue::ref() const {
    return shop_product_detail::saved(valid) ? valid : QStringLiteral("n") + QString::number(localNo);
}

// Sends ref() and not valid: an unsaved value with local number 5 goes as "n5", the text by which
// a SKU's spec can point at it in the same request.
Json ShopSpecValue::toJson() const {
    return Json{{"valid", toStd(ref())},
                {"name", name.toJson()},
                {"opt", opt},
                {"image", image ? image->toWrite() : Json()},
                {"state", state}};
}

// Values passed in keep the local numbers they have; only the dimension draws a new one.
ShopSpecDim ShopSpecDim::make(ShopLocalNumbers& numbers, QString dimid, ShopLabels name, QString attr,
                              QList<ShopSpecValue> values) {
    ShopSpecDim d;
    d.dimid = std::move(dimid);
    d.name = std::move(name);
    d.attr = std::move(attr);
    d.values = std::move(values);
    d.localNo = numbers.nextDim();
    return d;
}

ShopSpecDim ShopSpecDim::fromJson(const Json& value, ShopLocalNumbers& numbers) {
    const Json& m = rd::map(value);
    ShopSpecDim d = make(numbers, shop_product_detail::orDefault(rd::str(rd::at(m, "dimid")), QStringLiteral("0")),
                         ShopLabels::fromJson(rd::at(m, "name")), rd::str(rd::at(m, "attr")));
    // Values are numbered in list order, from a counter separate from that of the dimensions.
    for (const Json& item : rd::list(rd::at(m, "values"))) d.values.append(ShopSpecValue::fromJson(item, numbers));
    return d;
}

QString ShopSpecDim::ref() const {
    return shop_product_detail::saved(dimid) ? dimid : QStringLiteral("d") + QString::number(localNo);
}

Json ShopSpecDim::toJson() const {
    Json list = Json::array();
    for (const ShopSpecValue& v : values) list.push_back(v.toJson());
    return Json{{"dimid", toStd(ref())}, {"name", name.toJson()}, {"attr", toStd(attr)}, {"values", list}};
}

// A media block carries its media fields flat beside "t". There "t" is a text, while ShopMedia
// expects a number, so a copy of the map gets 1 for "img" or 2 for "video" before it is read.
ShopDescBlock ShopDescBlock::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopDescBlock b;
    b.t = rd::str(rd::at(m, "t"));
    b.text = rd::str(rd::at(m, "text"));
    if (b.t == QLatin1String("img") || b.t == QLatin1String("video")) {
        Json media = m;
        media["t"] = b.t == QLatin1String("img") ? 1 : 2;
        b.media = ShopMedia::fromJson(media);
    }
    return b;
}

Json ShopDescBlock::toJson() const {
    // An image or video block without media falls back to this text form, so it still goes out
    // with its kind.
    if (isText() || !media) return Json{{"t", toStd(t)}, {"text", toStd(text)}};
    Json out = {{"t", toStd(t)}};
    ShopMedia written = *media;
    // The block's kind decides the media type, whatever number the media held before.
    written.t = t == QLatin1String("video") ? 2 : 1;
    // Held in a named variable because items() refers to its object; a temporary could be gone
    // while the loop runs. The loop skips the media's numeric "t", which would otherwise overwrite
    // the block's text kind.
    const Json fields = written.toWrite();
    for (const auto& [k, v] : fields.items())
        if (k != "t") out[k] = v;
    return out;
}

ShopOption2 ShopOption2::make(ShopLocalNumbers& numbers) {
    ShopOption2 o;
    o.localNo = numbers.nextOption();
    return o;
}

ShopOption2 ShopOption2::fromJson(const Json& value, ShopLocalNumbers& numbers) {
    const Json& m = rd::map(value);
    ShopOption2 o = make(numbers);
    o.optid = rd::strOr(m, "optid", o.optid);
    o.nameText = rd::str(rd::at(m, "name_text"));
    // Empty surcharges become "0", so toWrite sends a number text for them.
    o.addPrice = shop_product_detail::orDefault(rd::str(rd::at(m, "add_price")), o.addPrice);
    o.addPoints = shop_product_detail::orDefault(rd::str(rd::at(m, "add_points")), o.addPoints);
    o.name = ShopLabels::fromJson(rd::at(m, "name"));
    o.dflt = rd::flag(rd::at(m, "dflt"));
    o.state = rd::intOr(m, "state", 1);
    return o;
}

ShopOptGroup ShopOptGroup::fromJson(const Json& value, ShopLocalNumbers& numbers) {
    const Json& m = rd::map(value);
    ShopOptGroup g;
    g.ogid = rd::strOr(m, "ogid", g.ogid);
    g.nameText = rd::str(rd::at(m, "name_text"));
    g.version = shop_product_detail::orDefault(rd::str(rd::at(m, "version")), g.version);
    g.name = ShopLabels::fromJson(rd::at(m, "name"));
    g.pick = rd::intOr(m, "pick", 1);
    g.minN = rd::integer(rd::at(m, "min_n"));
    g.maxN = rd::intOr(m, "max_n", 1);
    g.unitMax = rd::intOr(m, "unit_max", 1);
    g.state = rd::intOr(m, "state", 1);
    g.inUse = rd::integer(rd::at(m, "in_use"));
    for (const Json& item : rd::list(rd::at(m, "options"))) g.options.append(ShopOption2::fromJson(item, numbers));
    return g;
}

// Options go out in list order under optid, "0" for new ones; their local numbers stay on the
// client. The version is sent back as it was read, while nameText and inUse are left out.
Json ShopOptGroup::toWrite(const QString& merchantid) const {
    Json opts = Json::array();
    for (const ShopOption2& o : options)
        opts.push_back(Json{{"optid", toStd(o.optid)},
                            {"name", o.name.toJson()},
                            {"add_price", toStd(o.addPrice)},
                            {"add_points", toStd(o.addPoints)},
                            {"dflt", o.dflt},
                            {"state", o.state}});
    // A single-choice group (pick 1) sends max_n 1 whatever maxN holds: a maxN of 5 left from
    // multiple choice goes as 1, but the record itself keeps 5.
    return Json{{"merchantid", toStd(merchantid)},
                {"ogid", toStd(ogid)},
                {"version", toStd(version)},
                {"name", name.toJson()},
                {"pick", pick},
                {"min_n", minN},
                {"max_n", pick == 1 ? 1 : maxN},
                {"unit_max", unitMax},
                {"state", state},
                {"options", opts}};
}

ShopCField ShopCField::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopCField f;
    f.cfid = rd::strOr(m, "cfid", f.cfid);
    f.type = shop_product_detail::orDefault(rd::str(rd::at(m, "type")), f.type);
    f.unit = rd::str(rd::at(m, "unit"));
    f.labelText = rd::str(rd::at(m, "label_text"));
    f.version = shop_product_detail::orDefault(rd::str(rd::at(m, "version")), f.version);
    f.label = ShopLabels::fromJson(rd::at(m, "label"));
    // Options stay raw maps, so keys this client does not know survive the round trip through
    // toWrite.
    for (const Json& item : rd::list(rd::at(m, "options"))) f.options.append(rd::map(item));
    f.required = rd::flag(rd::at(m, "required"));
    f.maxN = rd::integer(rd::at(m, "max_n"));
    f.state = rd::intOr(m, "state", 1);
    f.inUse = rd::integer(rd::at(m, "in_use"));
    f.rkind = rd::integer(rd::at(m, "rkind"));
    // Anything but a map leaves the default, which applies the field to all.
    if (rd::at(m, "apply").is_object()) f.apply = rd::at(m, "apply");
    return f;
}

// The resource kind is sent for type "resource" and goes as 0 for other types, so a value left
// from an earlier type does not reach the server.
Json ShopCField::toWrite(const QString& merchantid) const {
    Json opts = Json::array();
    for (const Json& o : options) opts.push_back(o);
    return Json{{"merchantid", toStd(merchantid)},
                {"cfid", toStd(cfid)},
                {"version", toStd(version)},
                {"type", toStd(type)},
                {"rkind", type == QLatin1String("resource") ? rkind : 0},
                {"unit", toStd(unit)},
                {"label", label.toJson()},
                {"options", opts},
                {"required", required},
                {"max_n", maxN},
                {"apply", apply},
                {"state", state}};
}

ShopQtyRule ShopQtyRule::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopQtyRule r;
    // Clamped to 0 to 3 before the cast: 7 becomes 3 and -1 becomes 0, and a huge number cannot
    // wrap when narrowed to int.
    r.scale = static_cast<int>(qBound(qint64(0), rd::integer(rd::at(m, "scale")), qint64(3)));
    r.min = shop_product_detail::orDefault(rd::str(rd::at(m, "min")), r.min);
    r.max = shop_product_detail::orDefault(rd::str(rd::at(m, "max")), r.max);
    r.step = shop_product_detail::orDefault(rd::str(rd::at(m, "step")), r.step);
    // The formula stays none unless a map arrives, and toJson writes none as null.
    if (rd::at(m, "formula").is_object()) r.formula = rd::at(m, "formula");
    return r;
}

Json ShopQtyRule::toJson() const {
    return Json{{"scale", scale},
                {"min", toStd(min)},
                {"max", toStd(max)},
                {"step", toStd(step)},
                {"formula", formula ? *formula : Json()}};
}

// An argument of none means "keep", so passing none cannot clear a formula.
ShopQtyRule ShopQtyRule::copyWith(std::optional<int> scaleNow, std::optional<QString> minNow,
                                  std::optional<QString> stepNow, std::optional<Json> formulaNow) const {
    ShopQtyRule r = *this;
    if (scaleNow) r.scale = *scaleNow;
    if (minNow) r.min = *minNow;
    if (stepNow) r.step = *stepNow;
    if (formulaNow) r.formula = *formulaNow;
    return r;
}

// Each list entry gives one violation in the server's order, even when its fields are missing.
QList<ShopViolation> shopViolations(const Json& value) {
    QList<ShopViolation> out;
    for (const Json& item : rd::list(value)) {
        const Json& m = rd::map(item);
        out.append(ShopViolation{rd::str(rd::at(m, "path")), rd::str(rd::at(m, "key")), rd::map(rd::at(m, "args"))});
    }
    return out;
}

}  // namespace zk
