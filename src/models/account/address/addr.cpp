/*
 * Turns server JSON into address records and back, and works out the texts shown for them. The
 * small readers come first, and the fromJson methods pass each value through them, so a malformed
 * reply yields default fields instead of an error. Some values are normalised on the way in, and
 * toJson puts the region id back into its wire form. Nothing here keeps state between calls.
 */
#include "models/account/address/addr.h"

#include "core/translator.h"
#include "models/common/json_read.h"

#include <climits>

namespace zk {

namespace addr_read {

QString s(const Json& value) { return json_read::anyText(value).trimmed(); }

// True, a number equal to 1 and the exact string "1" count as true. Everything else is false,
// including 2, "true" and " 1", since the string is not trimmed here.
bool b(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() == 1.0;
    return value.is_string() && value.get<std::string>() == "1";
}

// "0" on the wire means no region id. It becomes an empty string, so code can test isEmpty().
QString rid(const Json& value) {
    const QString text = s(value);
    return text == QLatin1String("0") ? QString() : text;
}

qint64 integer(const Json& value) { return json_read::lenientInteger(value).value_or(0); }

}  // namespace addr_read

namespace addr_detail {

const Json& at(const Json& map, const char* key) { return json_read::at(map, key); }

// A value outside the int range becomes 0, the no-tag code. A plain cast could turn 4294967297
// into 1, which is the home tag.
int intTag(const Json& value) {
    const qint64 n = addr_read::integer(value);
    return n < INT_MIN || n > INT_MAX ? 0 : static_cast<int>(n);
}

}  // namespace addr_detail

Addr Addr::fromJson(const Json& value) {
    using namespace addr_read;
    using addr_detail::at;
    // Anything but an object is replaced by an empty one, so each lookup below misses and gives
    // its default.
    const Json map = value.is_object() ? value : Json::object();
    Addr a;
    a.addrid = s(at(map, "addrid"));
    if (a.addrid.isEmpty()) a.addrid = QStringLiteral("0");
    a.name = s(at(map, "name"));
    a.phone_cc = s(at(map, "phone_cc"));
    // Drops one leading plus, so "+60" is kept as "60". The text is already trimmed, so a space
    // before the plus does not hide it.
    if (a.phone_cc.startsWith(QLatin1Char('+'))) a.phone_cc.remove(0, 1);
    a.phone = s(at(map, "phone"));
    a.country = s(at(map, "country")).toUpper();
    a.region1 = s(at(map, "region1"));
    a.region1_id = rid(at(map, "region1_id"));
    a.region2 = s(at(map, "region2"));
    a.region3 = s(at(map, "region3"));
    a.detail = s(at(map, "detail"));
    a.postcode = s(at(map, "postcode"));
    a.lat = s(at(map, "lat"));
    a.lon = s(at(map, "lon"));
    a.tag = addr_detail::intTag(at(map, "tag"));
    a.tag_text = s(at(map, "tag_text"));
    a.is_default = b(at(map, "is_default"));
    return a;
}

Json Addr::toJson() const {
    Json j = Json::object();
    j["addrid"] = toStd(addrid);
    j["name"] = toStd(name);
    j["phone_cc"] = toStd(phone_cc);
    j["phone"] = toStd(phone);
    j["country"] = toStd(country);
    j["region1"] = toStd(region1);
    j["region1_id"] = region1_id.isEmpty() ? std::string("0") : toStd(region1_id);
    j["region2"] = toStd(region2);
    j["region3"] = toStd(region3);
    j["detail"] = toStd(detail);
    j["postcode"] = toStd(postcode);
    j["lat"] = toStd(lat);
    j["lon"] = toStd(lon);
    j["tag"] = tag;
    // Text left from an earlier custom tag stays in the record but is sent as empty, so reading
    // the saved body back can give a record that differs from this one.
    j["tag_text"] = tag == AddressTag::custom ? toStd(tag_text) : std::string();
    j["is_default"] = is_default;
    return j;
}

AddrBrief AddrBrief::fromJson(const Json& value) {
    using namespace addr_read;
    using addr_detail::at;
    const Json map = value.is_object() ? value : Json::object();
    AddrBrief r;
    r.addrid = s(at(map, "addrid"));
    r.name = s(at(map, "name"));
    r.phone_mask = s(at(map, "phone_mask"));
    r.region1 = s(at(map, "region1"));
    r.region1_id = rid(at(map, "region1_id"));
    r.region2 = s(at(map, "region2"));
    r.region3 = s(at(map, "region3"));
    r.detail = s(at(map, "detail"));
    r.tag_text = s(at(map, "tag_text"));
    r.tag = addr_detail::intTag(at(map, "tag"));
    r.is_default = b(at(map, "is_default"));
    return r;
}

QString AddrBrief::line(const AddrRegionName& regionName) const {
    // Calling an empty std::function would throw, so the name from the reply is used when no
    // resolver is passed.
    const QString first = regionName ? regionName(region1_id, region1) : region1;
    QStringList parts;
    for (const QString& part : {first, region2, region3, detail}) {
        if (!part.isEmpty()) parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

AddressList AddressList::fromJson(const Json& value) {
    AddressList list;
    if (!value.is_object()) return list;
    const Json& addrs = addr_detail::at(value, "addrs");
    if (addrs.is_array()) {
        // Rows are not filtered: an entry that is not an object still adds a blank row, which
        // counts towards full().
        for (const Json& row : addrs) list.rows << AddrBrief::fromJson(row);
    }
    const qint64 max = addr_read::integer(addr_detail::at(value, "max"));
    // A missing "max" reads as 0 and so gets the default of 20, as do negative and oversized
    // values. A maximum of 0 would make full() true for an empty list.
    list.max = max <= 0 || max > INT_MAX ? kDefaultMax : static_cast<int>(max);
    return list;
}

namespace AddressTag {

QList<int> codes() { return {none, home, work, school, custom}; }

bool known(int tag) { return codes().contains(tag); }

QString labelKey(int tag) {
    switch (tag) {
    case home: return QStringLiteral("addr_tag_home");
    case work: return QStringLiteral("addr_tag_work");
    case school: return QStringLiteral("addr_tag_school");
    case custom: return QStringLiteral("addr_tag_custom");
    default: return QStringLiteral("addr_tag_none");
    }
}

QString label(int tag, const QString& custom) {
    // The parameter hides the constant of the same name, hence the qualified AddressTag::custom.
    if (tag == AddressTag::custom && !custom.isEmpty()) return custom;
    return tr(labelKey(tag));
}

}  // namespace AddressTag

QString addressBadField(const Result& result) {
    const std::optional<Json>& value = result.value();
    if (!value) return {};
    if (value->is_string()) return toQString(value->get<std::string>());
    if (value->is_object()) return addr_read::s(addr_detail::at(*value, "field"));
    return {};
}

}  // namespace zk
