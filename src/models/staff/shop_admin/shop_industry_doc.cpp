/*
 * Builds, repairs and writes out the industry template's document, and moves the whole record
 * between reply and save body. Editing goes through shopDocMap and shopDocList, which hand out
 * references into the live document and mend it on the way; shopDocCount and shopDocKeysOf only
 * read. saveBody sends a prepared copy of the document, while the roles are written separately by
 * shopTplRolesBody.
 */
#include "models/staff/shop_admin/shop_industry_doc.h"

#include "models/staff/shop_admin/shop_admin_read.h"
#include "models/staff/shop_admin/shop_catalog_doc.h"

namespace zk {

namespace shop_industry_doc_detail {

namespace rd = shop_admin_read;

Json& slot(Json& parent, const char* key) {
    // Whatever a non-map parent held is dropped here. Indexing then adds a null under a missing
    // key, which the callers replace with a map or a list.
    if (!parent.is_object()) parent = Json::object();
    return parent[key];
}

}  // namespace shop_industry_doc_detail

Json shopIndustryEmptyDoc() {
    Json hours = Json::object();
    hours["week"] = Json::array();
    hours["exc"] = Json::array();

    Json settings = Json::object();
    settings["modes"] = 1;
    settings["view_mode"] = 0;
    settings["lock_minutes"] = 15;
    settings["dine_mode"] = 0;
    settings["categories"] = Json::array();
    settings["intro"] = Json::object();
    settings["hours"] = std::move(hours);

    Json doc = Json::object();
    doc["v"] = "s1";
    doc["settings"] = std::move(settings);
    for (const char* key : {"caps_on", "caps_off", "sections", "optgroups", "cfields", "resgroups", "ship_tpls",
                            "products"})
        doc[key] = Json::array();
    return doc;
}

Json shopIndustryDocWrite(const Json& doc) {
    Json out = doc.is_object() ? doc : Json::object();
    // Written before the search below, so no key is added between finding "products" and using its
    // iterator. A document that is no map goes out as just {"v": "s1"}.
    out["v"] = "s1";
    const auto products = out.find("products");
    if (products != out.end() && products->is_array()) {
        for (Json& product : *products) {
            if (!product.is_object()) continue;
            const auto inner = product.find("doc");
            // Replaces only the embedded document; the product's other keys stay as they are, and
            // so do products that are no map or hold no document.
            if (inner != product.end() && inner->is_object()) *inner = shopCatalogDocWrite(*inner);
        }
    }
    return out;
}

Json& shopDocMap(Json& parent, const char* key) {
    Json& value = shop_industry_doc_detail::slot(parent, key);
    if (!value.is_object()) value = Json::object();
    return value;
}

Json& shopDocList(Json& parent, const char* key) {
    Json& value = shop_industry_doc_detail::slot(parent, key);
    if (!value.is_array()) value = Json::array();
    return value;
}

QString shopDocKey(const QString& prefix, const QStringList& keys) {
    // Gaps are filled first: with prefix "c" and keys c1 and c3 the result is c2, so the number of
    // a deleted entry comes back into use.
    for (qint64 n = 1;; ++n) {
        const QString key = prefix + QString::number(n);
        if (!keys.contains(key)) return key;
    }
}

QStringList shopDocKeysOf(const Json& list) {
    namespace rd = shop_industry_doc_detail::rd;
    QStringList keys;
    // One text per element, duplicates and empty ones included, so positions match those of the
    // list.
    for (const Json& item : rd::list(list)) keys.append(rd::text(rd::at(item, "key")));
    return keys;
}

int shopDocCount(const Json& parent, const char* key) {
    namespace rd = shop_industry_doc_detail::rd;
    return int(rd::list(rd::at(parent, key)).size());
}

Json shopTplRolesBody(QList<ShopTplRole>& roles) {
    Json out = Json::array();
    for (qsizetype i = 0; i < roles.size(); ++i) {
        // Changes the caller's own list too, so after a reorder the live roles carry the same 0,
        // 1, 2 as the body.
        roles[i].seq = i;
        out.push_back(roles[i].toJson());
    }
    return out;
}

AdminIndustryDetail AdminIndustryDetail::fromJson(const Json& value) {
    namespace rd = shop_industry_doc_detail::rd;
    AdminIndustryDetail d;
    const Json& doc = rd::map(rd::at(value, "doc"));
    // A missing, non-map or empty document becomes the blank template, so the editor starts with
    // its usual sections in place.
    d.doc = doc.empty() ? shopIndustryEmptyDoc() : doc;
    d.industryid = rd::text(rd::at(value, "industryid"));
    d.code = rd::text(rd::at(value, "code"));
    d.name = ShopLabels::fromJson(rd::at(value, "name"));
    d.intro = ShopLabels::fromJson(rd::at(value, "intro"));
    d.categories = rd::texts(rd::at(value, "categories"));
    d.state = rd::integer(rd::at(value, "state"));
    d.ver = rd::integer(rd::at(value, "ver"));
    d.version = rd::text(rd::at(value, "version"));
    if (d.version.isEmpty()) d.version = QStringLiteral("0");
    for (const Json& role : rd::list(rd::at(value, "roles"))) d.roles.append(ShopTplRole::fromJson(role));
    d.problems = shopViolations(rd::at(value, "problems"));
    return d;
}

// state, ver, roles and problems are left out of the body. A new record goes out with the id "0",
// whether its own id is "" or "0".
Json AdminIndustryDetail::saveBody() const {
    Json cats = Json::array();
    for (const QString& c : categories) cats.push_back(toStd(c));
    Json body = Json::object();
    body["industryid"] = isNew() ? "0" : toStd(industryid);
    body["version"] = toStd(version);
    body["code"] = toStd(code.trimmed());
    body["name"] = name.toJson();
    body["intro"] = intro.toJson();
    body["categories"] = std::move(cats);
    body["doc"] = shopIndustryDocWrite(doc);
    return body;
}

}  // namespace zk
