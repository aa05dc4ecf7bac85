/*
 * Converts the capability record between JSON and plain structs. Reading goes through the lenient
 * readers, so a missing or wrongly typed field becomes an empty or zero value, and
 * AdminCaps::fromJson assembles the whole from the readers of its parts. Only the switch-off rules
 * and the review settings can be written back.
 */
#include "models/staff/shop_admin/shop_caps_records.h"

#include "models/staff/shop_admin/shop_admin_read.h"

namespace zk {

namespace shop_caps_records_detail {

namespace rd = shop_admin_read;

}  // namespace shop_caps_records_detail

QList<ShopCapName> shopCapNames(const Json& list) {
    namespace rd = shop_caps_records_detail::rd;
    QList<ShopCapName> out;
    for (const Json& item : rd::list(list)) {
        const Json& m = rd::map(item);
        // An element that is no map still adds a pair of empty texts, so the result is as long as
        // the list.
        out.append({rd::text(rd::at(m, "code")), rd::text(rd::at(m, "name"))});
    }
    return out;
}

AdminCapOff AdminCapOff::fromJson(const Json& value) {
    namespace rd = shop_caps_records_detail::rd;
    const Json& m = rd::map(value);
    AdminCapOff off;
    off.cap = rd::text(rd::at(m, "cap"));
    // Upper-casing lets the default comparison treat "us" and "US" as the same country.
    for (const QString& c : rd::texts(rd::at(m, "countries"))) off.countries.append(c.toUpper());
    return off;
}

Json AdminCapOff::toJson() const {
    Json j = Json::object();
    j["cap"] = toStd(cap);
    // Created as an array so that no countries are written as [], not null.
    Json list = Json::array();
    for (const QString& c : countries) list.push_back(toStd(c));
    j["countries"] = std::move(list);
    return j;
}

AdminCapsReview AdminCapsReview::fromJson(const Json& value) {
    namespace rd = shop_caps_records_detail::rd;
    const Json& m = rd::map(value);
    AdminCapsReview r;
    r.sampleBp = rd::integer(rd::at(m, "sample_bp"));
    r.sampleDailyMax = rd::integer(rd::at(m, "sample_daily_max"));
    r.newStoreCount = rd::integer(rd::at(m, "new_store_count"));
    // Stricter than flag: the number 1 does not switch this on.
    r.keywordReview = rd::trueOnly(rd::at(m, "keyword_review"));
    return r;
}

Json AdminCapsReview::toJson() const {
    Json j = Json::object();
    j["sample_bp"] = sampleBp;
    j["sample_daily_max"] = sampleDailyMax;
    j["new_store_count"] = newStoreCount;
    j["keyword_review"] = keywordReview;
    return j;
}

AdminCaps AdminCaps::fromJson(const Json& value) {
    namespace rd = shop_caps_records_detail::rd;
    const Json& m = rd::map(value);
    AdminCaps caps;
    for (const Json& item : rd::list(rd::at(m, "off"))) caps.off.append(AdminCapOff::fromJson(item));
    caps.review = AdminCapsReview::fromJson(rd::at(m, "review"));
    caps.caps = shopCapNames(rd::at(m, "caps"));
    // Kept as text, so a version sent as the number 5 is held as "5".
    caps.version = rd::text(rd::at(m, "version"));
    return caps;
}

}  // namespace zk
