/*
 * Serves a test address book per signed-in account from memory, together with the region tree and
 * place suggestions that go with it. Requests registered by install() pass through answer(), which
 * logs the call, picks the handler by path and turns guests away. The handlers work on the list
 * bookOf() returns, so a change made by one request shows in the next. save() runs badFieldOf()
 * before it touches the book, and that check uses the same region tree that installDemo()
 * publishes.
 */
#include "peer/address_peer.h"

#include "core/net/response_code.h"
#include "peer/data_peer.h"

#include <algorithm>

namespace zk::peer {

namespace address_peer_detail {

// Reads a field as trimmed text whatever its JSON type: a number 1101 and the string " 1101 " both
// give "1101". A missing key, a null or a map that is no object gives an empty string, so callers
// need no separate presence check.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return (it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump())).trimmed();
}

// The key serves as both texts of the failure. A value is attached only when one is given, as
// save() does to name the bad field.
SealedReply failure(const char* key, Json value = nullptr) {
    SealedReply r = SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(key));
    if (!value.is_null()) r.map["value"] = std::move(value);
    return r;
}

// The regions of a country root, or none.
const Json* rootOf(const Json& tree, const QString& id) {
    // The result points into tree, so the caller must keep the tree alive while using it.
    for (const Json& item : tree["items"])
        if (text(item, "id") == id) return &item;
    return nullptr;
}

// Letter case does not matter. An empty result means the country has no region list, and
// badFieldOf() then applies its other region rule.
QString rootIdOf(const QString& country) {
    static const QHash<QString, QString> roots = {
        {QStringLiteral("MY"), QStringLiteral("1001")}, {QStringLiteral("SG"), QStringLiteral("1002")},
        {QStringLiteral("CN"), QStringLiteral("1003")}, {QStringLiteral("HK"), QStringLiteral("1004")},
        {QStringLiteral("MO"), QStringLiteral("1005")}, {QStringLiteral("TW"), QStringLiteral("1006")},
    };
    return roots.value(country.toUpper());
}

// "+60 12-345 6789" style masking: the first two digits and the last three.
QString mask(const QString& phone) {
    // With five characters or fewer the two kept ends meet or overlap, leaving nothing to star
    // out, so the number comes back whole.
    if (phone.size() <= 5) return phone;
    return phone.left(2) + QString(phone.size() - 5, QLatin1Char('*')) + phone.right(3);
}

// The list form of an address: the phone is masked and the coordinates shrink to a flag. The full
// row is left to get().
Json brief(const Json& a) {
    Json b = a;
    // Country code "60" with phone "123456789" becomes "+60 12****789".
    b["phone_mask"] = toStd(QLatin1Char('+') + text(a, "phone_cc") + QLatin1Char(' ') + mask(text(a, "phone")));
    b["has_coord"] = !text(a, "lat").isEmpty() && !text(a, "lon").isEmpty();
    b.erase("phone");
    b.erase("lat");
    b.erase("lon");
    return b;
}

}  // namespace address_peer_detail

// The ids of the country roots must match those in rootIdOf(), since badFieldOf() goes from
// country code to root id to children. Each call parses the text anew and hands the caller its own
// tree.
Json AddressPeer::regionTree() {
    return Json::parse(R"({"name":"shop_region","version":"1","maxdepth":2,"items":[
        {"id":"1001","name":"Malaysia","children":[
            {"id":"1101","name":"Johor","children":[]},{"id":"1102","name":"Kedah","children":[]},
            {"id":"1103","name":"Kelantan","children":[]},{"id":"1104","name":"Melaka","children":[]},
            {"id":"1105","name":"Negeri Sembilan","children":[]},{"id":"1106","name":"Pahang","children":[]},
            {"id":"1107","name":"Perak","children":[]},{"id":"1108","name":"Perlis","children":[]},
            {"id":"1109","name":"Pulau Pinang","children":[]},{"id":"1110","name":"Sabah","children":[]},
            {"id":"1111","name":"Sarawak","children":[]},{"id":"1112","name":"Selangor","children":[]},
            {"id":"1113","name":"Terengganu","children":[]},{"id":"1114","name":"Wilayah Persekutuan","children":[]}]},
        {"id":"1002","name":"Singapore","children":[
            {"id":"1201","name":"Central Region","children":[]},{"id":"1202","name":"East Region","children":[]},
            {"id":"1203","name":"North Region","children":[]},{"id":"1204","name":"North-East Region","children":[]},
            {"id":"1205","name":"West Region","children":[]}]},
        {"id":"1003","name":"China","children":[
            {"id":"1301","name":"Beijing","children":[]},{"id":"1302","name":"Shanghai","children":[]},
            {"id":"1303","name":"Guangdong","children":[]},{"id":"1304","name":"Zhejiang","children":[]}]},
        {"id":"1004","name":"Hong Kong","children":[
            {"id":"1401","name":"Hong Kong Island","children":[]},{"id":"1402","name":"Kowloon","children":[]},
            {"id":"1403","name":"New Territories","children":[]}]},
        {"id":"1005","name":"Macao","children":[
            {"id":"1501","name":"Macao Peninsula","children":[]},{"id":"1502","name":"Taipa","children":[]},
            {"id":"1503","name":"Coloane","children":[]}]},
        {"id":"1006","name":"Taiwan","children":[
            {"id":"1601","name":"Taipei","children":[]},{"id":"1602","name":"New Taipei","children":[]},
            {"id":"1603","name":"Taichung","children":[]},{"id":"1604","name":"Kaohsiung","children":[]}]}]})");
}

void AddressPeer::installDemo(DataPeer& data) {
    const Json tree = regionTree();
    // The three languages share one tree, so region names stay the same whichever is asked for.
    for (const char* lang : {"en_US", "zh_CN", "ms_MY"}) data.putDict(QStringLiteral("shop_region"), QString::fromLatin1(lang), tree);
    data.putPlaces(QStringLiteral("orchard"), Json::parse(R"([{"line":"Orchard Road","full":"Orchard Road, 238801 Singapore",
        "lat":"1.3048","lon":"103.8318","city":"Singapore","state":"Central Region","countrycode":"SG","postcode":"238801"}])"));
    data.putPlaces(QStringLiteral("penang"), Json::parse(R"([{"line":"Lebuh Chulia","full":"Lebuh Chulia, 10200 George Town, Pulau Pinang, Malaysia",
        "lat":"5.4164","lon":"100.3327","city":"George Town","state":"Pulau Pinang","countrycode":"MY","postcode":"10200"}])"));
}

// Creates the book on first use. The demo address is added only at that moment, so a book emptied
// later by remove() stays empty.
QList<Json>& AddressPeer::bookOf(const QString& sn) {
    auto it = m_books.find(sn);
    if (it != m_books.end()) return *it;
    QList<Json>& book = m_books[sn];
    if (seedDefault) {
        // The id comes from the counter that save() also uses, so ids do not repeat between
        // accounts. Region 1114 is a child of root 1001, which fits country MY.
        book << Json{{"addrid", std::to_string(m_nextId++)},
                     {"name", "Demo Buyer"},
                     {"phone_cc", "60"},
                     {"phone", "123456789"},
                     {"country", "MY"},
                     {"region1", "Wilayah Persekutuan"},
                     {"region1_id", "1114"},
                     {"region2", "Kuala Lumpur"},
                     {"region3", "Bukit Bintang"},
                     {"detail", "Jalan Ampang 1, Level 3"},
                     {"postcode", "50450"},
                     {"lat", "3.1579"},
                     {"lon", "101.7116"},
                     {"tag", 1},
                     {"tag_text", ""},
                     {"is_default", true}};
    }
    return book;
}

SealedReply AddressPeer::answer(const QString& path, const SealedCall& call) {
    using Answer = SealedReply (AddressPeer::*)(const SealedCall&);
    static const QHash<QString, Answer> answers = {
        {QStringLiteral("/user/address/list"), &AddressPeer::list},
        {QStringLiteral("/user/address/get"), &AddressPeer::get},
        {QStringLiteral("/user/address/save"), &AddressPeer::save},
        {QStringLiteral("/user/address/delete"), &AddressPeer::remove},
        {QStringLiteral("/user/address/default"), &AddressPeer::setDefault},
        {QStringLiteral("/user/address/sort"), &AddressPeer::sort},
    };
    // Logged before any check, so refused calls are recorded too.
    calls << Call{path, call.body, call.session.sn};
    const Answer answer = answers.value(path);
    // The path is checked before the session: a guest on an unknown path gets "system.not_found",
    // not "auth.login_required".
    if (!answer) return address_peer_detail::failure("system.not_found");
    if (call.session.guest()) return address_peer_detail::failure("auth.login_required");
    return (this->*answer)(call);
}

// The handlers capture this, so the object must outlive their use by api. A path listed here also
// needs an entry in the table of answer(), or it is answered with "system.not_found".
void AddressPeer::install(TestPeer& api) {
    for (const char* path : {"/user/address/list", "/user/address/get", "/user/address/save", "/user/address/delete",
                             "/user/address/default", "/user/address/sort"}) {
        // The handler keeps its own copy of the path without the "/api/v1" prefix, because the
        // table in answer() is keyed that way.
        const QString p = QString::fromLatin1(path);
        api.onSealedCall(QStringLiteral("/api/v1") + p, [this, p](const SealedCall& call) { return answer(p, call); });
    }
}

// Rows go out in book order, which sort() changes. The limit is sent along with them.
SealedReply AddressPeer::list(const SealedCall& call) {
    Json addrs = Json::array();
    for (const Json& a : bookOf(call.session.sn)) addrs.push_back(address_peer_detail::brief(a));
    return SealedReply::success(Json{{"addrs", addrs}, {"max", max}});
}

SealedReply AddressPeer::get(const SealedCall& call) {
    const QString id = address_peer_detail::text(call.body, "addrid");
    for (const Json& a : bookOf(call.session.sn))
        if (address_peer_detail::text(a, "addrid") == id) return SealedReply::success(a);
    return address_peer_detail::failure("address.not_found");
}

// Returns the name of the first field that fails, or an empty string when all pass. The order of
// the checks therefore decides which field is reported when several are wrong.
QString AddressPeer::badFieldOf(const Json& body) const {
    namespace d = address_peer_detail;
    const QString name = d::text(body, "name");
    // Counted in code points, not UTF-16 units, so an emoji outside the basic plane counts as one
    // of the 32 instead of two.
    if (name.isEmpty() || name.toUcs4().size() > 32) return QStringLiteral("name");
    const QString cc = d::text(body, "phone_cc");
    if (cc.isEmpty() || cc.size() > 4 || !std::all_of(cc.begin(), cc.end(), [](QChar c) { return c.isDigit(); }))
        return QStringLiteral("phone_cc");
    const QString phone = d::text(body, "phone");
    if (phone.size() < 4 || phone.size() > 18) return QStringLiteral("phone");
    const QString country = d::text(body, "country");
    if (country.size() != 2) return QStringLiteral("country");
    const QString root = d::rootIdOf(country);
    const QString region = d::text(body, "region1_id");
    // A country with a region list needs one of its own regions: MY accepts "1112" but refuses
    // "1201", which belongs to SG. Any other country must send "0" or nothing.
    if (!root.isEmpty()) {
        const Json tree = regionTree();
        const Json* node = d::rootOf(tree, root);
        bool found = false;
        if (node)
            for (const Json& child : (*node)["children"]) found = found || d::text(child, "id") == region;
        if (!found) return QStringLiteral("region1_id");
    } else if (region != QLatin1String("0") && !region.isEmpty()) {
        return QStringLiteral("region1_id");
    }
    const QString lat = d::text(body, "lat"), lon = d::text(body, "lon");
    // Coordinates come as a pair or not at all; half a pair is reported as "coord".
    if (lat.isEmpty() != lon.isEmpty()) return QStringLiteral("coord");
    bool ok = true;
    if (!lat.isEmpty() && (std::abs(lat.toDouble(&ok)) > 90 || !ok)) return QStringLiteral("lat");
    if (!lon.isEmpty() && (std::abs(lon.toDouble(&ok)) > 180 || !ok)) return QStringLiteral("lon");
    const QString detail = d::text(body, "detail");
    if (detail.isEmpty() || detail.toUcs4().size() > 200) return QStringLiteral("detail");
    return {};
}

SealedReply AddressPeer::save(const SealedCall& call) {
    namespace d = address_peer_detail;
    // A planted refusal works once: the exchange empties rejectField, so the next save is judged
    // by its content.
    if (!rejectField.isEmpty()) {
        const QString field = std::exchange(rejectField, QString());
        return d::failure("address.bad_field", Json{{"field", toStd(field)}});
    }
    if (const QString bad = badFieldOf(call.body); !bad.isEmpty())
        return d::failure("address.bad_field", Json{{"field", toStd(bad)}});
    QList<Json>& book = bookOf(call.session.sn);
    // The stored row is the whole posted body. An edit replaces the old row instead of merging
    // with it, so a field left out of the post is gone afterwards.
    Json row = call.body;
    QString id = d::text(row, "addrid");
    // An empty, missing or "0" addrid asks for a new address; any other must already be in the
    // book.
    const bool fresh = id.isEmpty() || id == QLatin1String("0");
    if (fresh) {
        // The limit applies to new addresses only, so a full book can still be edited. Refusing
        // here also leaves the id counter untouched.
        if (book.size() >= max) return d::failure("address.full");
        id = QString::number(m_nextId++);
        row["addrid"] = toStd(id);
    }
    // The first address of an empty book becomes the default even when the post does not ask for
    // it.
    const bool makeDefault = row.value("is_default", false) || book.isEmpty();
    row["is_default"] = makeDefault;
    if (makeDefault)
        for (Json& a : book) a["is_default"] = false;
    if (fresh) {
        book << row;
    } else {
        auto it = std::find_if(book.begin(), book.end(), [&](const Json& a) { return d::text(a, "addrid") == id; });
        if (it == book.end()) return d::failure("address.not_found");
        // The default stays until another address takes it.
        if (!makeDefault && (*it)["is_default"] == true) row["is_default"] = true;
        *it = row;
    }
    return SealedReply::success(Json{{"addrid", toStd(id)}});
}

SealedReply AddressPeer::remove(const SealedCall& call) {
    namespace d = address_peer_detail;
    QList<Json>& book = bookOf(call.session.sn);
    const QString id = d::text(call.body, "addrid");
    auto it = std::find_if(book.begin(), book.end(), [&](const Json& a) { return d::text(a, "addrid") == id; });
    if (it == book.end()) return d::failure("address.not_found");
    // Read before the erase, which removes the row and invalidates the iterator.
    const bool wasDefault = (*it)["is_default"] == true;
    book.erase(it);
    // The default passes to whichever address is now first: deleting default 5 from the order 5,
    // 8, 6 makes 8 the default.
    if (wasDefault && !book.isEmpty()) book.first()["is_default"] = true;
    return SealedReply::success(Json::object());
}

SealedReply AddressPeer::setDefault(const SealedCall& call) {
    namespace d = address_peer_detail;
    QList<Json>& book = bookOf(call.session.sn);
    const QString id = d::text(call.body, "addrid");
    // Checked before the loop below, which would otherwise clear the flag on every row for an
    // unknown id.
    if (std::none_of(book.begin(), book.end(), [&](const Json& a) { return d::text(a, "addrid") == id; }))
        return d::failure("address.not_found");
    for (Json& a : book) a["is_default"] = d::text(a, "addrid") == id;
    return SealedReply::success(Json::object());
}

SealedReply AddressPeer::sort(const SealedCall& call) {
    namespace d = address_peer_detail;
    QList<Json>& book = bookOf(call.session.sn);
    const Json& ids = call.body.is_object() && call.body.contains("ids") ? call.body["ids"] : Json();
    // The post must name as many ids as the book holds, so a partial order is refused. Missing ids
    // become null and fail the same test.
    if (!ids.is_array() || static_cast<qsizetype>(ids.size()) != book.size()) return d::failure("address.bad_order");
    QList<Json> sorted;
    for (const Json& want : ids) {
        // Ids must be strings here; a number turns into an empty id and finds no row.
        const QString id = want.is_string() ? toQString(want.get<std::string>()) : QString();
        auto it = std::find_if(book.begin(), book.end(), [&](const Json& a) { return d::text(a, "addrid") == id; });
        if (it == book.end()) return d::failure("address.bad_order");
        sorted << *it;
    }
    // The book is replaced only after every id has been found, so a refused order leaves the old
    // one in place.
    book = sorted;
    return SealedReply::success(Json::object());
}

}  // namespace zk::peer
