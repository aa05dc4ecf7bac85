/*
 * Converts catalogue JSON into plain records and builds the JSON of the search, use and submission
 * requests. The readers in shop_catalog_read carry the tolerance: obj, arr and at hand back a
 * shared empty or null value for a wrong kind, so the fromJson methods can chain lookups without
 * checks. Those three return references into the value they were given, so it must outlive the
 * result. Nested records are read by their own fromJson, and both page types keep the server's
 * cursor in next.
 */
#include "models/shop/catalog/shop_catalog.h"

#include "core/text/lang_marks.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <limits>

namespace zk {

namespace shop_catalog_read {

// The fallback is static because a reference is returned; an empty map local to the call would
// dangle.
const Json& obj(const Json& value) {
    static const Json empty = Json::object();
    return value.is_object() ? value : empty;
}

const Json& arr(const Json& value) {
    static const Json empty = Json::array();
    return value.is_array() ? value : empty;
}

// A missing key and a lookup on a non-map give the same static null, so at(at(v, "a"), "b") is
// null when either step is absent. The lookup uses find, which adds no key.
const Json& at(const Json& value, const char* key) {
    static const Json none;
    if (!value.is_object()) return none;
    const auto it = value.find(key);
    return it == value.end() ? none : *it;
}

bool has(const Json& value, const char* key) {
    return !at(value, key).is_null();
}

// Anything but null and a text becomes compact JSON: 12 gives "12", true gives "true", [1,2] gives
// "[1,2]". Ids and prices sent as numbers therefore still arrive as texts.
QString text(const Json& value) {
    if (value.is_null()) return QString();
    if (value.is_string()) return toQString(value.get<std::string>());
    // The replace handler substitutes bytes that are not valid UTF-8; the library's default
    // handler would throw.
    return toQString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

qint64 integer(const Json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            // The upper half of the unsigned range does not fit qint64 and reads as 0 instead of
            // wrapping to a negative number.
            return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? 0 : qint64(u);
        }
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        const double d = std::trunc(value.get<double>());
        // NaN and infinity read as 0. The 9.2e18 bound lies just inside the qint64 limit of about
        // 9.22e18, because converting a double beyond that limit is undefined behaviour. Within
        // it, 2.9 gives 2 and -2.9 gives -2.
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return 0;
        return qint64(d);
    }
    // The whole text must match first, because toLongLong alone would accept surrounding spaces.
    // "-7" gives -7, while " 12", "12.5" and the "true" of a boolean give 0; digits too large for
    // qint64 fail in ok and give 0 as well.
    static const QRegularExpression decimal(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    const QString t = text(value);
    if (!decimal.match(t).hasMatch()) return 0;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? n : 0;
}

bool flag(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    // Compared as a double, so 1 and 1.0 both count, while 2 does not.
    if (value.is_number()) return value.get<double>() == 1.0;
    return value.is_string() && value.get<std::string>() == "1";
}

// Keeps one entry per array element: a null element becomes "" and later positions do not shift.
QStringList texts(const Json& value) {
    QStringList out;
    for (const Json& v : arr(value)) out << text(v);
    return out;
}

}  // namespace shop_catalog_read

namespace shop_catalog_detail {

namespace rd = shop_catalog_read;

// Looks up only the languages of ShopLabels::langs(), so blocks under other keys are dropped. A
// language with an empty list is still stored; descLangFor treats it like a missing one.
ShopCatalogDesc descOf(const Json& value) {
    ShopCatalogDesc out;
    const Json& m = rd::obj(value);
    for (const QString& lang : ShopLabels::langs()) {
        const Json& blocks = rd::at(m, lang.toLatin1().constData());
        if (!blocks.is_array()) continue;
        QList<ShopDescBlock> list;
        for (const Json& b : blocks) list.append(ShopDescBlock::fromJson(b));
        out.insert(lang, std::move(list));
    }
    return out;
}

Json descJson(const ShopCatalogDesc& desc) {
    Json out = Json::object();
    for (auto it = desc.cbegin(); it != desc.cend(); ++it) {
        // Started as an array on purpose: a default Json is null, so a language without blocks
        // would be sent as null instead of [].
        Json list = Json::array();
        for (const ShopDescBlock& b : it.value()) list.push_back(b.toJson());
        out[toStd(it.key())] = std::move(list);
    }
    return out;
}

// Labels only when the value is a map; a bare text is not taken.
ShopLabels mapLabels(const Json& value) {
    return value.is_object() ? ShopLabels::fromJson(value) : ShopLabels();
}

}  // namespace shop_catalog_detail

ShopCatalogItem ShopCatalogItem::fromJson(const Json& value) {
    namespace rd = shop_catalog_read;
    const Json& m = rd::obj(value);
    ShopCatalogItem i;
    i.catalogid = rd::text(rd::at(m, "catalogid"));
    i.ver = rd::integer(rd::at(m, "ver"));
    i.title = rd::text(rd::at(m, "title"));
    i.subtitle = rd::text(rd::at(m, "subtitle"));
    i.cover = ShopMedia::maybe(rd::obj(rd::at(m, "cover")));
    i.category = rd::text(rd::at(m, "category"));
    i.refPrice = rd::text(rd::at(m, "ref_price"));
    i.skusN = rd::integer(rd::at(m, "skus_n"));
    const Json& tier = rd::at(m, "tier");
    // Only an absent or null tier becomes 2. A value that is present goes through integer, so "1"
    // gives 1 and an unreadable text gives 0.
    i.tier = tier.is_null() ? 2 : rd::integer(tier);
    i.uses = rd::integer(rd::at(m, "uses"));
    i.usedByMe = rd::text(rd::at(m, "used_by_me"));
    return i;
}

// Both forms of "none" need the test, since text turns a missing key into "" and a numeric 0 into
// "0".
bool ShopCatalogItem::usedBefore() const {
    return !usedByMe.isEmpty() && usedByMe != QLatin1String("0");
}

ShopCatalogPage ShopCatalogPage::fromJson(const Json& value) {
    namespace rd = shop_catalog_read;
    const Json& m = rd::obj(value);
    ShopCatalogPage p;
    for (const Json& it : rd::arr(rd::at(m, "items"))) p.items.append(ShopCatalogItem::fromJson(it));
    p.next = rd::text(rd::at(m, "next"));
    return p;
}

// Items A, B followed by a page of B, C, C give A, B, C. Ids are added to seen while copying, so
// repeats inside the new page are dropped too; repeats already in this page stay.
ShopCatalogPage ShopCatalogPage::append(const ShopCatalogPage& next) const {
    ShopCatalogPage out;
    out.items = items;
    QSet<QString> seen;
    for (const ShopCatalogItem& i : items) seen.insert(i.catalogid);
    for (const ShopCatalogItem& i : next.items) {
        if (seen.contains(i.catalogid)) continue;
        seen.insert(i.catalogid);
        out.items.append(i);
    }
    out.next = next.next;
    return out;
}

// Equality and qHash both rest on this text, so a new search field must be added here or queries
// differing only in it would compare equal. The keyword "tea" with tier "1" gives
// "k=tea|c=|b=|f=|t=1".
QString ShopCatalogQuery::key() const {
    return QStringLiteral("k=") + keyword + QStringLiteral("|c=") + category + QStringLiteral("|b=") + barcode +
           QStringLiteral("|f=") + form + QStringLiteral("|t=") + tier;
}

// All five keys are written even when empty, so an unset filter is sent as "".
Json ShopCatalogQuery::toJson() const {
    Json j = Json::object();
    j["keyword"] = toStd(keyword);
    j["category"] = toStd(category);
    j["barcode"] = toStd(barcode);
    j["form"] = toStd(form);
    j["tier"] = toStd(tier);
    return j;
}

// An argument left out keeps the current text, while a present empty text clears it: passing
// QString() as the category removes that filter and leaves the keyword alone.
ShopCatalogQuery ShopCatalogQuery::copyWith(std::optional<QString> k, std::optional<QString> c,
                                            std::optional<QString> b, std::optional<QString> f,
                                            std::optional<QString> t) const {
    ShopCatalogQuery q = *this;
    if (k) q.keyword = *k;
    if (c) q.category = *c;
    if (b) q.barcode = *b;
    if (f) q.form = *f;
    if (t) q.tier = *t;
    return q;
}

// Hashes the same text that operator== compares, which a QHash or QSet needs: equal queries must
// hash alike.
size_t qHash(const ShopCatalogQuery& query, size_t seed) {
    return qHash(query.key(), seed);
}

ShopCatalogSpec ShopCatalogSpec::fromJson(const Json& value) {
    namespace rd = shop_catalog_read;
    const Json& m = rd::obj(value);
    ShopCatalogSpec s;
    s.name = ShopLabels::fromJson(rd::at(m, "name"));
    // An entry that is not a map still adds a labels object, so the list stays as long as the
    // array and value positions hold.
    for (const Json& v : rd::arr(rd::at(m, "values")))
        s.values.append(ShopLabels::fromJson(rd::at(rd::obj(v), "name")));
    return s;
}

ShopCatalogOption ShopCatalogOption::fromJson(const Json& value) {
    return ShopCatalogOption{ShopLabels::fromJson(shop_catalog_read::at(shop_catalog_read::obj(value), "name"))};
}

ShopCatalogOptGroup ShopCatalogOptGroup::fromJson(const Json& value) {
    namespace rd = shop_catalog_read;
    const Json& m = rd::obj(value);
    ShopCatalogOptGroup g;
    g.key = rd::text(rd::at(m, "key"));
    g.name = ShopLabels::fromJson(rd::at(m, "name"));
    for (const Json& o : rd::arr(rd::at(m, "options"))) g.options.append(ShopCatalogOption::fromJson(o));
    return g;
}

ShopCatalogAttr ShopCatalogAttr::fromJson(const Json& value) {
    namespace rd = shop_catalog_read;
    const Json& m = rd::obj(value);
    ShopCatalogAttr a;
    a.key = rd::text(rd::at(m, "key"));
    a.label = rd::text(rd::at(m, "label"));
    const Json& v = rd::at(m, "value");
    // Only the array case is joined. A map would reach text and show as compact JSON.
    a.value = v.is_array() ? joinedList(rd::texts(v)) : rd::text(v);
    a.unit = rd::text(rd::at(m, "unit"));
    return a;
}

ShopCatalogSkuView ShopCatalogSkuView::fromJson(const Json& value) {
    namespace rd = shop_catalog_read;
    const Json& m = rd::obj(value);
    // Filled in declaration order; the three members share one type, so a changed order would
    // compile unnoticed.
    return ShopCatalogSkuView{rd::text(rd::at(m, "spec_key")), rd::text(rd::at(m, "label")),
                              rd::text(rd::at(m, "ref_price"))};
}

// The reply has two levels. The summary, "attr_view" and "skus_view" sit at the top, while labels,
// media, specs, option groups and descriptions sit under "doc". That is why item.title is a single
// text and title holds one per language.
ShopCatalogDetail ShopCatalogDetail::fromJson(const Json& value) {
    namespace rd = shop_catalog_read;
    namespace d = shop_catalog_detail;
    const Json& m = rd::obj(value);
    const Json& doc = rd::obj(rd::at(m, "doc"));
    ShopCatalogDetail out;
    out.item = ShopCatalogItem::fromJson(m);
    out.title = ShopLabels::fromJson(rd::at(doc, "title"));
    out.subtitle = ShopLabels::fromJson(rd::at(doc, "subtitle"));
    // A media entry without its "k" text is left out, so media can be shorter than the array sent.
    for (const Json& e : rd::arr(rd::at(doc, "media")))
        if (!rd::text(rd::at(rd::obj(e), "k")).isEmpty()) out.media.append(ShopMedia::fromJson(e));
    for (const Json& s : rd::arr(rd::at(doc, "specs"))) out.specs.append(ShopCatalogSpec::fromJson(s));
    for (const Json& g : rd::arr(rd::at(doc, "optgroups"))) out.optGroups.append(ShopCatalogOptGroup::fromJson(g));
    out.desc = d::descOf(rd::at(doc, "desc"));
    for (const Json& a : rd::arr(rd::at(m, "attr_view"))) out.attrs.append(ShopCatalogAttr::fromJson(a));
    for (const Json& s : rd::arr(rd::at(m, "skus_view"))) out.skus.append(ShopCatalogSkuView::fromJson(s));
    return out;
}

QString ShopCatalogDetail::sourceLang() const {
    for (const QString& lang : ShopLabels::langs())
        if (!title.of(lang).isEmpty()) return lang;
    return QString();
}

// With lang "ms", a title in "zh" and blocks only in "en", the candidates run ms, zh, zh, en, ms
// and the answer is "en". Repeated candidates cost only another lookup. An empty list counts as no
// blocks.
QString ShopCatalogDetail::descLangFor(const QString& lang) const {
    const QStringList candidates = QStringList{lang, sourceLang()} + ShopLabels::langs();
    for (const QString& c : candidates)
        if (!desc.value(c).isEmpty()) return c;
    return lang;
}

// Uses descLangFor for the choice, so the blocks and the language reported for them agree. When
// nothing has blocks the result is an empty list.
QList<ShopDescBlock> ShopCatalogDetail::descFor(const QString& lang) const {
    return desc.value(descLangFor(lang));
}

// The price and the SKU list are both written in every case; the unused one goes out as "" or [].
Json ShopCatalogUseItem::toJson() const {
    Json j = Json::object();
    j["catalogid"] = toStd(catalogid);
    j["ver"] = ver;
    Json secs = Json::array();
    for (const QString& s : sections) secs.push_back(toStd(s));
    j["sections"] = std::move(secs);
    j["price"] = toStd(price);
    Json skus = Json::array();
    // Written as an array of pairs instead of a map, which keeps the order of skuPrices and any
    // repeated key.
    for (const auto& [specKey, p] : skuPrices) {
        Json one = Json::object();
        one["spec_key"] = toStd(specKey);
        one["price"] = toStd(p);
        skus.push_back(std::move(one));
    }
    j["skus"] = std::move(skus);
    return j;
}

ShopCatalogUseResult ShopCatalogUseResult::fromJson(const Json& value) {
    namespace rd = shop_catalog_read;
    const Json& m = rd::obj(value);
    ShopCatalogUseResult r;
    r.catalogid = rd::text(rd::at(m, "catalogid"));
    r.productid = rd::text(rd::at(m, "productid"));
    r.key = rd::text(rd::at(m, "key"));
    r.violations = shopViolations(rd::at(m, "violations"));
    return r;
}

// Entries are neither filtered nor merged, so failed ones stay in the list for the caller to sort
// out with ok.
QList<ShopCatalogUseResult> ShopCatalogUseResult::listOf(const Json& value) {
    QList<ShopCatalogUseResult> out;
    for (const Json& it : shop_catalog_read::arr(shop_catalog_read::at(shop_catalog_read::obj(value), "items")))
        out.append(fromJson(it));
    return out;
}

// Needs both a product id and no failure key: "12" with "" is true, while "0" with "" and "12"
// with a key are false.
bool ShopCatalogUseResult::ok() const {
    return !productid.isEmpty() && productid != QLatin1String("0") && key.isEmpty();
}

ShopCatalogPreviewSku ShopCatalogPreviewSku::fromJson(const Json& value) {
    namespace rd = shop_catalog_read;
    const Json& m = rd::obj(value);
    const Json& spec = rd::at(m, "spec");
    // Unlike the id and barcode, which go through text, a spec sent as a number or map becomes ""
    // and not its JSON form.
    return ShopCatalogPreviewSku{rd::text(rd::at(m, "skuid")),
                                 spec.is_string() ? toQString(spec.get<std::string>()) : QString(),
                                 rd::text(rd::at(m, "barcode"))};
}

ShopCatalogSubmitPreview ShopCatalogSubmitPreview::fromJson(const Json& value) {
    namespace rd = shop_catalog_read;
    namespace d = shop_catalog_detail;
    const Json& m = rd::obj(value);
    ShopCatalogSubmitPreview p;
    p.liveRev = rd::integer(rd::at(m, "live_rev"));
    p.title = d::mapLabels(rd::at(m, "title"));
    p.subtitle = d::mapLabels(rd::at(m, "subtitle"));
    if (const Json& blocks = rd::at(m, "blocks"); blocks.is_object()) p.blocks = d::descOf(blocks);
    // Pictures are stored by storage key, so blocks naming a key can find the signed address. An
    // entry without a key could not be looked up and is skipped; for a repeated key the last entry
    // wins.
    for (const Json& e : rd::arr(rd::at(m, "media"))) {
        const Json& o = rd::obj(e);
        const QString key = rd::text(rd::at(o, "key"));
        if (key.isEmpty()) continue;
        ShopMedia media;
        media.k = key;
        media.t = 1;
        // One key and one address arrive per picture, so the thumbnail fields reuse the full
        // picture's.
        media.th = key;
        media.url = rd::text(rd::at(o, "url"));
        media.thUrl = media.url;
        media.expMs = rd::integer(rd::at(o, "exp_ms"));
        p.media.insert(key, media);
    }
    for (const Json& s : rd::arr(rd::at(m, "skus"))) p.skus.append(ShopCatalogPreviewSku::fromJson(s));
    p.hasDraft = rd::flag(rd::at(m, "has_draft"));
    return p;
}

Json ShopCatalogSubmit::toJson() const {
    namespace d = shop_catalog_detail;
    Json j = Json::object();
    j["merchantid"] = toStd(merchantid);
    j["productid"] = toStd(productid);
    j["rev"] = rev;
    j["catalogid"] = toStd(catalogid);
    // The version goes only with an existing entry. For a new one, where catalogid is "" or "0",
    // the key is left out altogether and not sent as null.
    if (!catalogid.isEmpty() && catalogid != QLatin1String("0")) j["version"] = toStd(version);
    // An unset optional becomes an explicit null, meaning unchanged, while a set but empty value
    // is still sent as a value. The same holds for the next two keys.
    j["title"] = title ? title->toJson() : Json();
    j["subtitle"] = subtitle ? subtitle->toJson() : Json();
    j["desc"] = desc ? d::descJson(*desc) : Json();
    // The pairs become a map from SKU id to barcode, so a repeated id keeps its last code.
    // Starting from an object makes an empty list go out as {}.
    Json codes = Json::object();
    for (const auto& [skuid, code] : barcodes) codes[toStd(skuid)] = toStd(code);
    j["barcodes"] = std::move(codes);
    j["ack_platform"] = ackPlatform;
    return j;
}

ShopCatalogMine ShopCatalogMine::fromJson(const Json& value) {
    namespace rd = shop_catalog_read;
    const Json& m = rd::obj(value);
    ShopCatalogMine s;
    // The summary fields lie in the same map as the submission's own, so the whole map is passed
    // on.
    s.item = ShopCatalogItem::fromJson(m);
    s.state = rd::integer(rd::at(m, "state"));
    s.reasonText = rd::text(rd::at(m, "reason_text"));
    s.rejectText = rd::text(rd::at(m, "reject_text"));
    s.srcProductid = rd::text(rd::at(m, "src_productid"));
    s.version = rd::text(rd::at(m, "version"));
    s.canResubmit = rd::flag(rd::at(m, "can_resubmit"));
    s.canWithdraw = rd::flag(rd::at(m, "can_withdraw"));
    return s;
}

// The reject text wins in any state. The reason text counts only in state 3, so one left over in
// another state is not shown.
QString ShopCatalogMine::note() const {
    if (!rejectText.isEmpty()) return rejectText;
    if (state == 3) return reasonText;
    return QString();
}

ShopCatalogMinePage ShopCatalogMinePage::fromJson(const Json& value) {
    namespace rd = shop_catalog_read;
    const Json& m = rd::obj(value);
    ShopCatalogMinePage p;
    for (const Json& it : rd::arr(rd::at(m, "items"))) p.items.append(ShopCatalogMine::fromJson(it));
    p.next = rd::text(rd::at(m, "next"));
    return p;
}

// The pattern is anchored, so one bad character anywhere fails the text: "AB-12" passes and "AB
// 12" does not. It is static, so it is built once and reused.
bool shopCatalogBarcodeOk(const QString& text) {
    static const QRegularExpression code(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Za-z-]{1,32}")));
    return text.isEmpty() || code.match(text).hasMatch();
}

}  // namespace zk
