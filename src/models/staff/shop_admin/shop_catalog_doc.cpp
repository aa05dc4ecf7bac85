/*
 * Builds the blank catalogue entry and turns an edited one into the form that is sent. The blank
 * entry already holds its numbers as texts and has none of the dropped keys, so
 * shopCatalogDocWrite returns it unchanged.
 */
#include "models/staff/shop_admin/shop_catalog_doc.h"

namespace zk {

namespace shop_catalog_doc_detail {

// Matched by name alone, at whatever depth the key appears.
bool dropped(const std::string& key) {
    return key == "url" || key == "th_url" || key == "exp_ms" || key == "pending";
}

}  // namespace shop_catalog_doc_detail

Json shopCatalogEmptyDoc() {
    Json sku = Json::object();
    sku["spec"] = Json::object();
    sku["spec_key"] = "";
    sku["state"] = "1";
    sku["image"] = nullptr;
    sku["attrs"] = Json::object();
    sku["barcode"] = "";
    sku["weight_g"] = "0";
    sku["ref"] = Json::object();

    Json qty = Json::object();
    qty["scale"] = "0";
    qty["min"] = "1";
    qty["max"] = "0";
    qty["step"] = "1";
    qty["formula"] = nullptr;

    Json doc = Json::object();
    doc["v"] = "c1";
    doc["title"] = Json::object();
    doc["subtitle"] = Json::object();
    doc["media"] = Json::array();
    doc["category"] = "";
    doc["tplid"] = "0";
    doc["form"] = "1";
    doc["deliveries"] = "1";
    doc["channels"] = "1";
    doc["unit"] = "piece";
    doc["unit_name"] = Json::object();
    doc["qty"] = std::move(qty);
    doc["attrs"] = Json::object();
    doc["attr_texts"] = Json::object();
    doc["specs"] = Json::array();
    // A new entry starts with one SKU and no specs; its spec map is empty to match.
    doc["skus"] = Json::array({std::move(sku)});
    doc["optgroups"] = Json::array();
    doc["inputs"] = Json::array();
    doc["desc"] = Json::object();
    doc["aftersale"] = Json::object();
    doc["age"] = "0";
    return doc;
}

Json shopCatalogDocWrite(const Json& value, const std::string& key) {
    // Must come before the type tests, since the whole subtree is returned untouched: {"attrs":
    // {"n": 5}} keeps the number 5, while {"n": 5} becomes {"n": "5"}.
    if (key == "attrs" || key == "formula") return value;
    if (value.is_object()) {
        const auto& from = value.get_ref<const Json::object_t&>();
        Json out = Json::object();
        // The source's keys are unique already: appending skips the map's per-key search.
        auto& to = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
        to.reserve(from.size());
        for (const auto& [k, v] : from) {
            // Skipped before the recursion, so nothing below a dropped key is visited.
            if (shop_catalog_doc_detail::dropped(k)) continue;
            to.emplace_back(k, shopCatalogDocWrite(v, k));
        }
        return out;
    }
    if (value.is_array()) {
        const auto& from = value.get_ref<const Json::array_t&>();
        Json out = Json::array();
        auto& to = out.get_ref<Json::array_t&>();
        to.reserve(from.size());
        for (const Json& item : from) to.push_back(shopCatalogDocWrite(item, key));
        return out;
    }
    if (value.is_number_integer()) {
        // The two integer kinds are read apart because an unsigned value above the signed maximum
        // would otherwise come out negative.
        return value.is_number_unsigned() ? std::to_string(value.get<std::uint64_t>())
                                          : std::to_string(value.get<std::int64_t>());
    }
    if (value.is_number_float()) return value.dump();
    // Texts, booleans and null pass as they are.
    return value;
}

}  // namespace zk
