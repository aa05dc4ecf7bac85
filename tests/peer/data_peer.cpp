/*
 * Answers dictionary, translation and place lookups out of three in-memory tables whose keys are
 * joined strings. install binds one sealed handler per path, and each of them ends in answer,
 * which logs the call, runs the test hook, drops the API prefix and picks the lookup. The put
 * methods fill the tables under the key form the lookups rebuild, so the two sides have to change
 * together. installDemo loads a fixed set through the same put methods, and the address peer is
 * installed next to the handlers.
 */
#include "peer/data_peer.h"

#include "core/net/response_code.h"

namespace zk::peer {

namespace data_peer_detail {

Json ok(Json value) { return Json{{"state", 1}, {"key", "system.success"}, {"value", std::move(value)}}; }

// Failures share the notFound code whatever the cause, so a caller tells them apart by key.
Json failed(const char* key, const char* message) {
    return Json{{"state", -1}, {"code", static_cast<int>(ResponseCode::notFound)}, {"key", key}, {"message", message}};
}

// Reads a field as text whatever its JSON type: 7 and "7" both give 7, so a type or id matches its
// table key in either form. A missing field or a body that is no object gives an empty string,
// while a JSON null gives the text null.
QString textAt(const Json& body, const char* key) {
    if (!body.is_object()) return {};
    auto it = body.find(key);
    if (it == body.end()) return {};
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}

}  // namespace data_peer_detail

// install walks this list, so a new path needs an entry here and a branch in answer; with only the
// entry it gets the "not served" failure.
QStringList DataPeer::paths() {
    return {QStringLiteral("/api/v1/dict/get"), QStringLiteral("/api/v1/translate"),
            QStringLiteral("/api/v1/location/search"), QStringLiteral("/api/v1/location/reverse")};
}

// The key is the exact pair, such as shop_category|en_US, and a second put for the same pair
// replaces the tree.
void DataPeer::putDict(const QString& name, const QString& lang, Json tree) {
    m_dicts.insert(name + QLatin1Char('|') + lang, std::move(tree));
}

// Type 3, id 42 in en_US is stored under 3:42:en_US, the key translate builds from the request
// body.
void DataPeer::putTexts(int type, const QString& id, const QString& lang, Json texts) {
    m_texts.insert(QString::number(type) + QLatin1Char(':') + id + QLatin1Char(':') + lang, std::move(texts));
}

// A geocoder matches any case of the text typed.
void DataPeer::putPlaces(const QString& q, Json items) { m_places.insert(q.trimmed().toLower(), std::move(items)); }

Json DataPeer::answer(const QString& path, const Json& body, const QString& lang) {
    // Logged before the hook runs, so onCall already finds this request as the last entry of
    // calls. The lookup comes after the hook, so a table changed there shows in this very answer.
    calls.append(Call{path, body, lang});
    if (onCall) onCall(path, body);
    // The prefix "/api/v1" has 7 characters, so "/api/v1/dict/get" becomes "/dict/get"; a path
    // given without the prefix is taken as it is.
    const QString p = path.startsWith(QStringLiteral("/api/v1")) ? path.mid(7) : path;
    if (p == QLatin1String("/dict/get")) return dict(body, lang);
    if (p == QLatin1String("/translate")) return translate(body, lang);
    if (p == QLatin1String("/location/search")) return search(body);
    if (p == QLatin1String("/location/reverse")) return reverseReply();
    return data_peer_detail::failed("system.not_found", "not served");
}

Json DataPeer::dict(const Json& body, const QString& lang) const {
    const QString name = data_peer_detail::textAt(body, "name");
    // There is no fallback to another language: a name stored only for en_US fails for ms_MY.
    auto it = m_dicts.constFind(name + QLatin1Char('|') + lang);
    if (it == m_dicts.constEnd()) return data_peer_detail::failed("dict.not_found", "no such dictionary");
    const QString held = data_peer_detail::textAt(body, "version");
    // A client that sends no version gets the whole tree. Versions compare as text, so 2 and "2"
    // are equal, and a stored tree without a version never counts as unchanged.
    if (!held.isEmpty() && held == data_peer_detail::textAt(*it, "version")) {
        return data_peer_detail::ok(Json{{"unchanged", true}});
    }
    return data_peer_detail::ok(*it);
}

Json DataPeer::translate(const Json& body, const QString& lang) const {
    const QString key = data_peer_detail::textAt(body, "type") + QLatin1Char(':') +
                        data_peer_detail::textAt(body, "id") + QLatin1Char(':') +
                        data_peer_detail::textAt(body, "lang");
    // The target language comes from the body's own "lang" field; the header's language plays no
    // part in a translation.
    Q_UNUSED(lang);
    auto it = m_texts.constFind(key);
    if (it == m_texts.constEnd()) return data_peer_detail::failed("translate.failed", "cannot translate");
    return data_peer_detail::ok(Json{{"texts", *it}});
}

Json DataPeer::search(const Json& body) const {
    // Trims and lowers the text as putPlaces does, so " KL " finds the entry "kl". The whole text
    // must match, not a part of it.
    auto it = m_places.constFind(data_peer_detail::textAt(body, "q").trimmed().toLower());
    // An unknown text is a success with an empty list, unlike an unknown dictionary or
    // translation, which fails.
    return data_peer_detail::ok(Json{{"items", it == m_places.constEnd() ? Json::array() : *it}});
}

Json DataPeer::reverseReply() const {
    // The request's coordinates are not looked at; one value serves each reverse lookup until a
    // test changes it.
    if (reverse.is_null()) return data_peer_detail::failed("location.not_found", "no address here");
    return data_peer_detail::ok(reverse);
}

void DataPeer::install(TestPeer& api) {
    for (const QString& path : paths()) {
        // The handler keeps a bare pointer to this object, so the object must outlive the handlers
        // in api. The path is copied because the loop variable ends with its round.
        api.onSealedCall(path, [this, path](const SealedCall& call) {
            SealedReply reply;
            reply.map = answer(path, call.body, QString::fromUtf8(call.request.header("lang")));
            return reply;
        });
    }
    addresses.install(api);
}

void DataPeer::installDemo() {
    // The shop's category tree to two levels, by the decimal ids the shop's
    // products and promotion scopes carry.
    struct Cat {
        const char* id;
        // Empty for a top-level category, otherwise the id of a top-level one.
        const char* parent;
        const char* en;
        const char* zh;
        const char* ms;
    };
    const Cat cats[] = {
        {"1", "", "Food & Drinks", "食品饮料", "Makanan & Minuman"}, {"11", "1", "Coffee & Tea", "咖啡与茶", "Kopi & Teh"},
        {"12", "1", "Snacks", "零食", "Snek"},                       {"13", "1", "Wine & Spirits", "酒类", "Wain & Arak"},
        {"2", "", "Electronics", "电子产品", "Elektronik"},           {"21", "2", "Phone accessories", "手机配件", "Aksesori telefon"},
        {"22", "2", "Audio", "音频", "Audio"},                       {"3", "", "Home & Living", "家居生活", "Rumah & Gaya Hidup"},
        {"31", "3", "Kitchen", "厨房", "Dapur"},                     {"32", "3", "Crafts", "手工艺品", "Kraf"},
        {"4", "", "Bakery", "烘焙", "Bakeri"},                       {"41", "4", "Bread", "面包", "Roti"},
        {"42", "4", "Cakes", "蛋糕", "Kek"},
    };
    for (const char* lang : {"en_US", "zh_CN", "ms_MY"}) {
        // Picks the name by language prefix: zh and ms have their own column, anything else gets
        // English.
        const auto nameOf = [&](const Cat& c) { return QByteArray(lang).startsWith("zh") ? c.zh : QByteArray(lang).startsWith("ms") ? c.ms : c.en; };
        Json items = Json::array();
        for (const Cat& root : cats) {
            // A non-empty parent marks a child row, which is added below under its root.
            if (*root.parent) continue;
            Json children = Json::array();
            // Compares the text and not the pointers, hence the QByteArray. Root "1" collects 11,
            // 12 and 13 in table order; a top-level row has an empty parent and matches no root.
            for (const Cat& c : cats)
                if (QByteArray(c.parent) == root.id) children.push_back(Json{{"id", c.id}, {"name", nameOf(c)}, {"children", Json::array()}});
            items.push_back(Json{{"id", root.id}, {"name", nameOf(root)}, {"children", children}});
        }
        // A client that already holds version "2" is told "unchanged", so a change to the table
        // above needs a new version to reach it.
        putDict(QStringLiteral("shop_category"), QString::fromLatin1(lang),
                Json{{"name", "shop_category"}, {"version", "2"}, {"maxdepth", 2}, {"items", items}});
    }
    // The public apps' categories, the ids the apps peer's seeded apps carry.
    const Json appCategories = Json::parse(R"({"name":"apps_category","version":"1","maxdepth":1,"items":[
        {"id":"1","name":"Tools","children":[]},{"id":"2","name":"Life","children":[]},
        {"id":"3","name":"Games","children":[]}]})");
    // The same tree goes in under each language because dict has no fallback; the names stay
    // English in all three.
    for (const char* lang : {"en_US", "zh_CN", "ms_MY"}) putDict(QStringLiteral("apps_category"), QString::fromLatin1(lang), appCategories);
    // The entity kinds and their document types; kinds 1 and 100 are outside
    // the range the client offers.
    const Json entityDoc = Json::parse(R"({"name":"entity_doc","version":"1","maxdepth":2,"items":[
        {"id":"k1","name":"Individual","flags":["type:1"],"children":[{"id":"101","name":"Identity card","children":[]}]},
        {"id":"k2","name":"Sole proprietor","flags":["type:2"],"children":[
            {"id":"201","name":"Business registration","children":[]}]},
        {"id":"k3","name":"Company","flags":["type:3"],"children":[
            {"id":"301","name":"Certificate of incorporation","flags":["noexp"],"children":[]},
            {"id":"302","name":"Business licence","children":[]}]},
        {"id":"k4","name":"Association","flags":["type:4"],"children":[
            {"id":"401","name":"Registration certificate","children":[]}]},
        {"id":"k100","name":"Other","flags":["type:100"],"children":[{"id":"999","name":"Other","children":[]}]}]})");
    for (const char* lang : {"en_US", "zh_CN", "ms_MY"}) putDict(QStringLiteral("entity_doc"), QString::fromLatin1(lang), entityDoc);
    // The express carriers a store ships with; their codes are decimal, as the ship sheets send them.
    const Json carriers = Json::parse(R"({"name":"shop_carrier","version":"1","maxdepth":1,"items":[
        {"id":"1","name":"Pos Laju","children":[]},{"id":"2","name":"J&T Express","children":[]},
        {"id":"3","name":"Ninja Van","children":[]},{"id":"4","name":"GDEX","children":[]},
        {"id":"5","name":"DHL eCommerce","children":[]}]})");
    for (const char* lang : {"en_US", "zh_CN", "ms_MY"}) putDict(QStringLiteral("shop_carrier"), QString::fromLatin1(lang), carriers);
    putPlaces(QStringLiteral("kl"), Json::parse(R"([{"line":"Kuala Lumpur City Centre","full":"Kuala Lumpur City Centre, 50088 Kuala Lumpur, Malaysia",
        "lat":"3.1579","lon":"101.7116","city":"Kuala Lumpur","state":"Wilayah Persekutuan","countrycode":"MY","postcode":50088}])"));
    // The neighbourhood of the Singapore demo store, whose store page offers cloning.
    const Json tiongBahru = Json::parse(R"([{"line":"Tiong Bahru","full":"Tiong Bahru, 160071 Singapore",
        "lat":"1.2850","lon":"103.8320","city":"Singapore","state":"Singapore","countrycode":"SG","postcode":160071}])");
    // Stored under both texts because a search matches only the full text typed.
    putPlaces(QStringLiteral("singapore"), tiongBahru);
    putPlaces(QStringLiteral("tiong bahru"), tiongBahru);
    reverse = Json::parse(R"({"line":"Jalan Ampang","full":"Jalan Ampang, 50450 Kuala Lumpur, Malaysia","lat":"3.1579",
        "lon":"101.7116","countrycode":"MY","attribution":"map data: test peer"})");
    addresses.installDemo(*this);
}

}  // namespace zk::peer
