/*
 * Writes a clone's options as a request body in two ways: toJson builds the JSON value, and sig
 * writes the body without an idempotency key straight to text, so two sets of options can be
 * compared as strings. Both walk the same fixed key lists and leave out or send as "0" what the
 * present mode and source kind do not use. A key, default or condition changed in one has to
 * change in the other, because sig itself falls back to toJson when newStore holds a colliding
 * key.
 */
#include "models/shop/clone/shop_clone_opts.h"

namespace zk {

namespace shop_clone_opts_detail {

// Starts from an array, not a default Json, so an empty list is sent as [] and not as null.
Json texts(const QStringList& list) {
    Json out = Json::array();
    for (const QString& s : list) out.push_back(toStd(s));
    return out;
}

}  // namespace shop_clone_opts_detail

// Outside mode 1 just "from" and "to" are written. In mode 1 "to" is left out, and place and name
// go along only when build is set: from "7" without build gives {"from":"7","build":false}.
Json ShopCloneLoc::toJson(qint64 mode) const {
    Json j = Json::object();
    j["from"] = toStd(from);
    if (mode != 1) {
        j["to"] = toStd(to);
        return j;
    }
    j["build"] = build;
    if (build && place) j["place"] = place->toJson();
    if (build) j["name"] = name.toJson();
    return j;
}

// sig writes the parts in this order, so reordering the list changes the signature of unchanged
// options.
const QStringList& ShopCloneOpts::partKeys() {
    static const QStringList keys = {"settings",   "caps",        "sections",  "roles",     "products",
                                     "optgroups",  "cfields",     "resources", "ship_tpls", "stocks",
                                     "pricelists", "price_rules", "visibility"};
    return keys;
}

const QStringList& ShopCloneOpts::overwriteKeys() {
    static const QStringList keys = {"intro", "modes", "view_mode", "lock_minutes", "categories", "hours", "images"};
    return keys;
}

Json ShopCloneOpts::toJson(const std::optional<QString>& idem) const {
    namespace d = shop_clone_opts_detail;
    Json j = Json::object();
    Json source = Json::object();
    source["kind"] = sourceKind;
    // The id that does not belong to the source kind is sent as "0", so a leftover industryid has
    // no effect on a store source, nor a leftover sourceMerchantid on a template.
    source["merchantid"] = sourceKind == 2 ? std::string("0") : toStd(sourceMerchantid);
    source["industryid"] = sourceKind == 2 ? toStd(industryid) : std::string("0");
    j["source"] = std::move(source);
    Json target = Json::object();
    target["mode"] = mode;
    if (mode == 2) target["merchantid"] = toStd(targetMerchantid);
    j["target"] = std::move(target);
    Json partMap = Json::object();
    // Each known part is sent, with true for one the hash does not hold; a key in parts that
    // partKeys does not list is dropped.
    for (const QString& part : partKeys()) partMap[toStd(part)] = parts.value(part, true);
    j["parts"] = std::move(partMap);
    Json over = Json::array();
    // Walking the known keys instead of the caller's list makes order and duplicates in overwrite
    // irrelevant: {"hours", "intro", "hours"} gives ["intro", "hours"].
    if (mode == 2)
        for (const QString& item : overwriteKeys())
            if (overwrite.contains(item)) over.push_back(toStd(item));
    j["overwrite"] = std::move(over);
    Json pick = Json::object();
    pick["sections"] = d::texts(pickSections);
    pick["products"] = d::texts(pickProducts);
    pick["exclude_products"] = d::texts(excludeProducts);
    j["pick"] = std::move(pick);
    Json locs = Json::array();
    for (const ShopCloneLoc& loc : locations) locs.push_back(loc.toJson(mode));
    j["locations"] = std::move(locs);
    // Merged after the body is built, so a newStore field named like a body key replaces it. The
    // object test comes first because iterators over other JSON types have no key().
    if (mode == 1 && newStore.is_object())
        for (auto it = newStore.begin(); it != newStore.end(); ++it) j[it.key()] = it.value();
    // Set last, so it wins over an "idem" field in newStore.
    if (idem) j["idem"] = toStd(*idem);
    return j;
}

namespace shop_clone_opts_detail {

// A JSON string as nlohmann's dump writes it: quotes, backslashes and control
// characters escaped, everything else as UTF-8.
void appendEscaped(std::string& out, const char* data, qsizetype size) {
    static const char* const hex = "0123456789abcdef";
    out += '"';
    for (qsizetype i = 0; i < size; ++i) {
        // Unsigned, because UTF-8 bytes from 0x80 up could be negative as plain char and would
        // then pass the control character test below.
        const auto c = static_cast<unsigned char>(data[i]);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xf];
                } else {
                    out += char(c);
                }
        }
    }
    out += '"';
}

void appendText(std::string& out, const QString& text) {
    // Plain ASCII, the common case, needs no conversion.
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    bool ascii = true;
    for (qsizetype i = 0; i < n && ascii; ++i) ascii = p[i].unicode() < 0x80;
    if (ascii) {
        // Remembers where this text begins so that the fast copy can be undone.
        const std::size_t start = out.size();
        out += '"';
        for (qsizetype i = 0; i < n; ++i) {
            const char c = char(p[i].unicode());
            if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
                // Drops the opening quote and what was copied so far, then starts again with
                // escaping. For a"b the copy has added "a when it meets the quote; without the cut
                // that piece would stay in front of the escaped text.
                out.resize(start);
                const QByteArray bytes = text.toUtf8();
                appendEscaped(out, bytes.constData(), bytes.size());
                return;
            }
            out += c;
        }
        out += '"';
        return;
    }
    const QByteArray bytes = text.toUtf8();
    appendEscaped(out, bytes.constData(), bytes.size());
}

void appendTexts(std::string& out, const QStringList& list) {
    out += '[';
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0) out += ',';
        appendText(out, list[i]);
    }
    out += ']';
}

}  // namespace shop_clone_opts_detail

std::string ShopCloneOpts::sig() const {
    namespace d = shop_clone_opts_detail;
    // Fields that would take the place of a key of their own go the long way.
    if (mode == 1 && newStore.is_object())
        for (const char* key : {"source", "target", "parts", "overwrite", "pick", "locations"})
            if (newStore.contains(key)) return toJson().dump();
    // Only an estimate for the reserve: 3 is for two quotes and a comma per id. The string still
    // grows by itself when the other fields need more.
    qsizetype size = 512;
    for (const QString& s : pickProducts) size += s.size() + 3;
    for (const QString& s : pickSections) size += s.size() + 3;
    std::string out;
    out.reserve(std::size_t(size));
    out += "{\"source\":{\"kind\":";
    out += std::to_string(sourceKind);
    out += ",\"merchantid\":";
    if (sourceKind == 2)
        out += "\"0\"";
    else
        d::appendText(out, sourceMerchantid);
    out += ",\"industryid\":";
    if (sourceKind == 2)
        d::appendText(out, industryid);
    else
        out += "\"0\"";
    out += "},\"target\":{\"mode\":";
    out += std::to_string(mode);
    if (mode == 2) {
        out += ",\"merchantid\":";
        d::appendText(out, targetMerchantid);
    }
    out += "},\"parts\":{";
    bool first = true;
    for (const QString& part : partKeys()) {
        if (!first) out += ',';
        first = false;
        d::appendText(out, part);
        out += parts.value(part, true) ? ":true" : ":false";
    }
    out += "},\"overwrite\":[";
    // Reset because the parts loop has left it false, which would put a comma before the first
    // item.
    first = true;
    if (mode == 2)
        for (const QString& item : overwriteKeys())
            if (overwrite.contains(item)) {
                if (!first) out += ',';
                first = false;
                d::appendText(out, item);
            }
    out += "],\"pick\":{\"sections\":";
    d::appendTexts(out, pickSections);
    out += ",\"products\":";
    d::appendTexts(out, pickProducts);
    out += ",\"exclude_products\":";
    d::appendTexts(out, excludeProducts);
    out += "},\"locations\":[";
    for (qsizetype i = 0; i < locations.size(); ++i) {
        if (i > 0) out += ',';
        out += locations[i].toJson(mode).dump();
    }
    out += ']';
    if (mode == 1 && newStore.is_object())
        for (auto it = newStore.begin(); it != newStore.end(); ++it) {
            // A comma is right even for the first field, since the locations array always stands
            // before it. An empty newStore adds nothing.
            out += ',';
            out += Json(it.key()).dump();
            out += ':';
            out += it.value().dump();
        }
    out += '}';
    return out;
}

}  // namespace zk
