/*
 * Answers the platform staff's shop administration calls from memory: category metadata, bans, the
 * scope root, field templates, capability packs and the platform-wide capability settings.
 * install() routes the paths to answer(), which records the body, lets staffRefusal() turn the
 * session away, serves reads at once and passes saves to write(), where the authenticator step,
 * the write count and the scripted refusals come before the save itself. Apart from the bans, a
 * save must carry the version it was based on and meets "shop.conflict" when that is outdated.
 * Templates and packs are saved as drafts first; publishing one also raises the version of its
 * category's metadata, so a metadata save begun before that conflicts too.
 */
#include "peer/shop_admin_peer.h"

#include "peer/admin_peer.h"
#include "peer/auth_peer.h"

#include <QDateTime>

#include <algorithm>

namespace zk::peer {

namespace shop_admin_peer_detail {

// Paths without the "/api/v1" that install() puts in front; answer() compares them in this short
// form. A new call needs both an entry here and a branch in answer(): without the entry it is not
// routed, without the branch it ends in "system.not_found".
constexpr const char* kPaths[] = {
    "/admin/shop/category/meta/list",   "/admin/shop/category/meta/save", "/admin/shop/category/meta/impact",
    "/admin/shop/category/ban/save",    "/admin/shop/category/scope/get", "/admin/shop/category/scope/save",
    "/admin/shop/template/get",         "/admin/shop/template/save",      "/admin/shop/template/publish",
    "/admin/shop/cappack/get",          "/admin/shop/cappack/save",       "/admin/shop/cappack/publish",
    "/admin/shop/caps/get",             "/admin/shop/caps/save",
};

// The form codes metaSave() takes for any category, whether or not its record already holds them.
const QStringList& forms() {
    static const QStringList f = {"physical", "virtual", "service", "slot", "rental", "subscription"};
    return f;
}

// An absent key, or a body that is no object, reads as an empty string, so callers can test
// isEmpty() or compare without checking first.
QString text(const Json& body, const char* key) {
    if (!body.is_object() || !body.contains(key)) return {};
    return jsonText(body.at(key));
}

// Takes a JSON integer or digits in a string. An absent key and text that is no number both read
// as 0, so leaving out "base_version" is the same as naming 0, the state before anything is
// published.
qint64 integer(const Json& body, const char* key) {
    if (!body.is_object() || !body.contains(key)) return 0;
    const Json& v = body.at(key);
    if (v.is_number_integer()) return v.get<qint64>();
    return jsonText(v).toLongLong(nullptr, 10);
}

// The details, such as the "path" of the offending field, travel in the reply's map under "value";
// a null Json adds nothing.
SealedReply failure(const char* key, const QString& message, const Json& details = Json()) {
    SealedReply r = SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), message);
    if (!details.is_null()) r.map["value"] = details;
    return r;
}

SealedReply conflict() { return failure("shop.conflict", QStringLiteral("saved meanwhile by someone else")); }

// The server writes its times as the seeded versions read, in its own local time.
std::string now() { return toStd(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))); }

}  // namespace shop_admin_peer_detail

// auth may be null, and then write() runs the saves without an authenticator step. The second
// member of a category is its parent's id, empty for the top level; siblings appear in
// dictDetail() in the order given here.
ShopAdminPeer::ShopAdminPeer(AdminPeer* staff, AuthPeer* auth) : m_staff(staff), m_auth(auth) {
    // DataPeer's "shop_category", id for id.
    tree = {
        {"1", "", "Food & Drinks", "食品饮料", "Makanan & Minuman"}, {"11", "1", "Coffee & Tea", "咖啡与茶", "Kopi & Teh"},
        {"12", "1", "Snacks", "零食", "Snek"},                       {"13", "1", "Wine & Spirits", "酒类", "Wain & Arak"},
        {"2", "", "Electronics", "电子产品", "Elektronik"},           {"21", "2", "Phone accessories", "手机配件", "Aksesori telefon"},
        {"22", "2", "Audio", "音频", "Audio"},                       {"3", "", "Home & Living", "家居生活", "Rumah & Gaya Hidup"},
        {"31", "3", "Kitchen", "厨房", "Dapur"},                     {"32", "3", "Crafts", "手工艺品", "Kraf"},
        {"4", "", "Bakery", "烘焙", "Bakeri"},                       {"41", "4", "Bread", "面包", "Roti"},
        {"42", "4", "Cakes", "蛋糕", "Kek"},
    };
    // packSave() looks at "conflicts" from either side, so a pair needs to be named by one of the
    // two only: "pickup" names "cod", and that is enough to refuse both together.
    packCatalogue = Json::parse(R"([
        {"code":"catalog","name":"Catalogue","core":true,"default_on":true},
        {"code":"delivery","name":"Delivery","default_on":true},
        {"code":"cod","name":"Cash on delivery","deps":["delivery"],"gated":true},
        {"code":"pickup","name":"Pick-up","conflicts":["cod"]},
        {"code":"booking","name":"Bookings","deps":["delivery"]},
        {"code":"age_check","name":"Age check","gated":true}])");
    // Keyed by capability code. The bounds are strings that packSave() turns into numbers, both
    // inclusive: a radius of 1 or 50 passes, 0 or 51 does not.
    paramsSchema = Json::parse(R"({"delivery":[{"key":"radius_km","type":"int","name":"Radius in km","min":"1","max":"50"}]})");
    // The codes under "caps" are the ones a rule in "off" may name. "version" is a string here,
    // and capsSave() compares it as text.
    caps = Json::parse(R"({"off":[],"review":{"sample_bp":250,"sample_daily_max":40,"new_store_count":3,"keyword_review":true},
        "caps":[{"code":"cod","name":"Cash on delivery"},{"code":"booking","name":"Bookings"},{"code":"pickup","name":"Pick-up"}],
        "version":"1"})");
}

bool ShopAdminPeer::known(const QString& id) const {
    return std::any_of(tree.cbegin(), tree.cend(), [&id](const Category& c) { return c.id == id; });
}

// The known() test matters: no category names an unknown id as its parent, so without it such an
// id would pass for a leaf.
bool ShopAdminPeer::leaf(const QString& id) const {
    return known(id) && std::none_of(tree.cbegin(), tree.cend(), [&id](const Category& c) { return c.parent == id; });
}

// A category without a stored record reads as version "0" and status 0. Nothing is inserted here;
// the first save sends "0" and creates the record as version "1".
Json ShopAdminPeer::metaOf(const QString& id) const {
    const auto it = metas.constFind(id);
    if (it != metas.constEnd()) return *it;
    return Json{{"dictitem", toStd(id)}, {"version", "0"}, {"status", 0}, {"forms", Json::array()}};
}

// Builds the dictionary from the tree as it stands now, so a test that changes the tree gets a
// matching dictionary. From base only the "flags" of its top-level items are kept, and put back on
// the category with the same id.
Json ShopAdminPeer::dictDetail(const Json& base) const {
    QHash<QString, Json> flags;
    if (base.is_object() && base.contains("data") && base["data"].contains("items"))
        for (const Json& item : base["data"]["items"])
            if (item.is_object() && item.contains("flags")) flags.insert(jsonText(item["id"]), item["flags"]);
    // A std::function because the lambda calls itself by name. It captures that name by reference,
    // which holds only while this function runs. The first call passes a null QString, which
    // equals the empty parent of the top-level categories; a leaf gets an empty "children" array.
    std::function<Json(const QString&)> children = [&](const QString& parent) {
        Json out = Json::array();
        for (const Category& c : tree) {
            if (c.parent != parent) continue;
            Json item{{"id", toStd(c.id)}, {"state", c.state}, {"children", children(c.id)}};
            if (flags.contains(c.id)) item["flags"] = flags.value(c.id);
            out.push_back(std::move(item));
        }
        return out;
    };
    Json names{{"zh", Json::object()}, {"en", Json::object()}, {"ms", Json::object()}};
    for (const Category& c : tree) {
        names["zh"][toStd(c.id)] = toStd(c.zh);
        names["en"][toStd(c.id)] = toStd(c.en);
        names["ms"][toStd(c.id)] = toStd(c.ms);
    }
    return Json{{"name", "shop_category"}, {"version", "7"}, {"data", {{"items", children(QString())}}}, {"names", names}};
}

// The records cover the cases scopeSave() tells apart: as a root, "1" and "13" fail with
// "shop.root_not_normal" for their status, "22" with "shop.root_banned", since it has no status
// and reads as 0, and "41" is taken.
void ShopAdminPeer::seedDemo() {
    metas.insert("1", Json{{"dictitem", "1"}, {"version", "3"}, {"status", 1}, {"forms", {"physical"}}});
    metas.insert("13", Json{{"dictitem", "13"}, {"version", "2"}, {"status", 2}, {"sensitive", true}, {"min_age", 18},
                            {"forms", {"physical"}}, {"caps_deny", {"cod"}}});
    metas.insert("22", Json{{"dictitem", "22"}, {"version", "1"}, {"banned", true}, {"forms", {"physical", "virtual"}}});
    metas.insert("41", Json{{"dictitem", "41"}, {"version", "5"}, {"template", "t41"}, {"view_mode", 2},
                            {"forms", {"physical", "slot"}}, {"cap_pack", "p41"}});
    // The rows do not name their category; answer() adds "dictitem" when it lists them.
    bans.insert("13", Json::array({Json{{"country", "MY"}, {"side", 1}}, Json{{"country", "SG"}, {"side", 2}}}));
    onSale = {{"11", 14}, {"12", 6}, {"13", 3}, {"21", 9}, {"41", 12}, {"42", 4}};
    scopeRoot.clear();
    const Json fields = Json::parse(R"([
        {"key":"flour","type":"single","label":{"zh":"面粉","en":"Flour","ms":"Tepung"},"required":true,"state":1,
         "options":[{"id":1,"label":{"zh":"小麦","en":"Wheat","ms":"Gandum"},"state":1},
                    {"id":2,"label":{"zh":"黑麦","en":"Rye","ms":"Rai"},"state":1}]},
        {"key":"weight","type":"number","unit":"g","label":{"zh":"重量","en":"Weight","ms":"Berat"},"state":1}])");
    Template t;
    t.current = Json{{"templateid", "t41"}, {"version", 1}, {"fields", fields}, {"rules", Json::array()}};
    // The draft keeps "flour" and "weight" and adds to them, as templateSave() demands of a draft
    // over a published template.
    Json draftFields = fields;
    draftFields.push_back(Json::parse(R"({"key":"vegan","type":"bool","label":{"zh":"纯素","en":"Vegan","ms":"Vegan"},"state":1})"));
    t.draft = Json{{"templateid", "t41d"}, {"version", 1}, {"fields", draftFields}, {"rules", Json::array()}};
    t.versions = Json::array({Json{{"version", 1}, {"state", 1}, {"create_time", "2026-11-02 10:00"}},
                              Json{{"version", 2}, {"state", 0}, {"create_time", "2026-12-20 16:30"}}});
    templates.insert("41", t);
    // The pack sits on "4", not on its leaves, so the bundles of "41" and "42" show it as
    // inherited.
    Pack p;
    p.current = Json{{"packid", "p4"}, {"version", 1}, {"state", 1},
                     {"body", {{"on", {"delivery"}}, {"must", Json::array()}, {"allow", {"cod"}}, {"deny", {"age_check"}},
                               {"params", {{"delivery", {{"radius_km", 10}}}}},
                               {"roles", Json::parse(R"([{"preset":"manager","perms":["product","order"],"seq":0},
                                                        {"preset":"finance","perms":["finance"],"seq":1}])")}}}};
    p.versions = Json::array({Json{{"packid", "p4"}, {"version", 1}, {"state", 1}, {"create_time", "2026-10-01 09:00"}}});
    packs.insert("4", p);
}

// Works once per script: remove() tells whether the path was set and clears it in the same step,
// so the save after that goes through as usual.
bool ShopAdminPeer::takeSavedFirst(const QString& path) { return m_savedFirst.remove(path); }

// Runs a save behind the authenticator step. The count goes up only when the step lets the save
// run, and includes the saves refused by script.
SealedReply ShopAdminPeer::write(const QString& path, const Json& body, const QString& sn,
                                 const std::function<SealedReply()>& run) {
    // Captures path and run by value, so the closure handed to authenticatorStep() does not depend
    // on this call's arguments.
    auto counted = [this, path, run]() {
        ++m_writes[path];
        // take() removes the scripted key, so it refuses a single save. run() is not called then,
        // and the stored state stays as it was.
        if (m_refuseNext.contains(path))
            return shop_admin_peer_detail::failure(toStd(m_refuseNext.take(path)).c_str(), QStringLiteral("refused"));
        return run();
    };
    if (!m_auth) return counted();
    return m_auth->authenticatorStep(path, body, sn, counted);
}

// Updates one category's metadata. The checks and changes work on a copy that reaches metas only
// at the end, so a refused save leaves the record untouched.
SealedReply ShopAdminPeer::metaSave(const Json& body) {
    namespace d = shop_admin_peer_detail;
    const QString id = d::text(body, "dictitem");
    if (!known(id)) return d::failure("shop.category_not_found", QStringLiteral("no such category"), Json{{"path", "dictitem"}});
    Json stored = metaOf(id);
    // The version moves on before the comparison: with "3" stored, a body that correctly says "3"
    // now meets "4" and conflicts.
    if (takeSavedFirst(QStringLiteral("/admin/shop/category/meta/save")))
        stored["version"] = toStd(QString::number(d::integer(stored, "version") + 1));
    if (d::text(body, "version") != d::text(stored, "version")) return d::conflict();
    // The server knows more forms than the six of this client: a code the category already
    // holds goes back as it came.
    const Json held = stored.value("forms", Json::array());
    for (const Json& f : body.value("forms", Json::array()))
        if (!d::forms().contains(jsonText(f)) && std::find(held.begin(), held.end(), f) == held.end())
            return d::failure("shop.bad_forms", QStringLiteral("unknown form"), Json{{"path", "forms"}});
    // A partial update: a key the body leaves out keeps its stored value. Keys outside this list
    // are ignored even when sent; "template" and "cap_pack" change only by publishing.
    for (const char* key : {"image", "sensitive", "min_age", "forms", "banned", "view_mode", "status"})
        if (body.contains(key)) stored[key] = body[key];
    const QString version = QString::number(d::integer(stored, "version") + 1);
    stored["version"] = toStd(version);
    metas.insert(id, stored);
    return SealedReply::success(Json{{"version", toStd(version)}});
}

// Sets the category the shop is limited to. Both "0" and an empty id mean no limit; they are
// stored as an empty string, which the scope read turns back into "0".
SealedReply ShopAdminPeer::scopeSave(const Json& body) {
    namespace d = shop_admin_peer_detail;
    // This raises the stored version itself, so after the conflict a fresh read gives the new
    // number and a repeated save with it can succeed.
    if (takeSavedFirst(QStringLiteral("/admin/shop/category/scope/save"))) ++scopeVersion;
    if (d::integer(body, "version") != scopeVersion) return d::conflict();
    QString root = d::text(body, "root_catid");
    if (root == QLatin1String("0")) root.clear();
    if (!root.isEmpty()) {
        if (!known(root)) return d::failure("shop.category_not_found", QStringLiteral("no such category"));
        if (metaOf(root).value("status", 0) != 0) return d::failure("shop.root_not_normal", QStringLiteral("restricted"));
        if (metaOf(root).value("banned", false)) return d::failure("shop.root_banned", QStringLiteral("banned"));
    }
    scopeRoot = root;
    ++scopeVersion;
    return SealedReply::success(Json{{"version", scopeVersion}});
}

// Stores a draft for a leaf category, replacing an earlier draft. The published template stays in
// force until templatePublish() is called with the id returned here.
SealedReply ShopAdminPeer::templateSave(const Json& body) {
    namespace d = shop_admin_peer_detail;
    const QString id = d::text(body, "dictitem");
    if (!known(id)) return d::failure("shop.category_not_found", QStringLiteral("no such category"));
    if (!leaf(id)) return d::failure("shop.template_leaf_only", QStringLiteral("leaf categories only"));
    // operator[] creates an entry when there is none, even if the save is refused further down. An
    // empty entry gives the same answer to a read as a missing one.
    Template& t = templates[id];
    const qint64 published = t.current ? t.current->value("version", 0) : 0;
    // takeSavedFirst() stands first so that the script is used up whether or not the version
    // matches too. The refusals above return before it and leave the script set for a later save.
    if (takeSavedFirst(QStringLiteral("/admin/shop/template/save")) || d::integer(body, "base_version") != published)
        return d::conflict();
    const Json fields = body.value("fields", Json::array());
    // Sixty fields are still accepted, sixty-one are not.
    if (!fields.is_array() || fields.size() > 60) return d::failure("shop.too_many_fields", QStringLiteral("too many fields"));
    QSet<QString> keys;
    // Keys must be present and unique within the template. The path points at the later of two
    // equal keys: if the second field repeats the first one's key, it is "fields[1].key".
    for (size_t i = 0; i < fields.size(); ++i) {
        const QString key = d::text(fields[i], "key");
        if (key.isEmpty() || keys.contains(key))
            return d::failure("shop.bad_field", QStringLiteral("bad field"), Json{{"path", "fields[" + std::to_string(i) + "].key"}});
        keys.insert(key);
    }
    // A published key must appear again; with the demo data, a save for "41" without "flour" or
    // "weight" is refused. Keys that exist only in the old draft, like "vegan", may go. Only the
    // key is compared, not the field's type or options.
    if (t.current)
        for (const Json& f : t.current->value("fields", Json::array()))
            if (!keys.contains(d::text(f, "key")))
                return d::failure("shop.field_immutable", QStringLiteral("published fields stay"), Json{{"path", "fields"}});
    const QString tid = QStringLiteral("t") + QString::number(++m_nextId);
    t.draft = Json{{"templateid", toStd(tid)}, {"version", published + 1}, {"fields", fields},
                   {"rules", body.value("rules", Json::array())}};
    return SealedReply::success(Json{{"templateid", toStd(tid)}});
}

// The body names the draft, not the category, so the search goes through the templates. Each save
// gives its draft a new id, so the id of a draft that was since replaced, or already published, is
// not found and ends in "shop.conflict".
SealedReply ShopAdminPeer::templatePublish(const Json& body) {
    namespace d = shop_admin_peer_detail;
    const QString tid = d::text(body, "templateid");
    for (auto it = templates.begin(); it != templates.end(); ++it) {
        Template& t = it.value();
        if (!t.draft || d::text(*t.draft, "templateid") != tid) continue;
        // Counted from the published template, not from the draft's own number: the demo template
        // of "41" goes from 1 to 2, a first one starts at 1.
        const qint64 version = (t.current ? t.current->value("version", 0) : 0) + 1;
        Json published = *t.draft;
        published["version"] = version;
        t.current = published;
        t.draft.reset();
        t.versions.push_back(Json{{"version", version}, {"state", 1}, {"create_time", d::now()}});
        // The category now points at the new template, and its metadata version rises with it: "5"
        // becomes "6" for the demo's "41". A metadata form opened before this must be read again.
        Json meta = metaOf(it.key());
        meta["template"] = toStd(tid);
        meta["version"] = toStd(QString::number(d::integer(meta, "version") + 1));
        metas.insert(it.key(), meta);
        // Called last, when the template, its version list and the metadata are all in place, so
        // the callback can read the new state from this object.
        if (onTemplatePublished) onTemplatePublished(it.key(), published);
        return SealedReply::success(Json{{"version", version}});
    }
    return d::failure("shop.conflict", QStringLiteral("no such draft"));
}

// Gathers what the pack editor needs: the category's own published pack and draft, what its
// ancestors impose, and the catalogue and parameter bounds to choose from. "current", "draft" and
// "inherited" are left out when there is none.
Json ShopAdminPeer::packBundle(const QString& id) const {
    Json out{{"caps", packCatalogue}, {"params_schema", paramsSchema}, {"versions", Json::array()},
             {"anc_deny", Json::array()}, {"anc_must", Json::array()}};
    const auto own = packs.constFind(id);
    if (own != packs.constEnd()) {
        if (own->current) out["current"] = *own->current;
        if (own->draft) out["draft"] = *own->draft;
        out["versions"] = own->versions;
    }
    // Up the tree: the nearest ancestor's published pack is inherited; its denies and musts lock.
    QString parent;
    for (const Category& c : tree)
        if (c.id == id) parent = c.parent;
    // Climbs until a category has no parent, or its parent is not in the tree. The tree must hold
    // no cycle, or this would not end.
    while (!parent.isEmpty()) {
        const auto p = packs.constFind(parent);
        if (p != packs.constEnd() && p->current) {
            const Json body = p->current->value("body", Json::object());
            // Set only on the first hit, so the nearest published pack wins, while denies and
            // musts add up over all ancestors, each naming where it comes from. For the demo's
            // "41" this inherits "p4" and gives one entry in "anc_deny": "age_check" from "4".
            if (!out.contains("inherited"))
                out["inherited"] = Json{{"dictitem", toStd(parent)}, {"packid", p->current->value("packid", "")},
                                        {"version", p->current->value("version", 0)}, {"body", body}};
            for (const Json& c : body.value("deny", Json::array())) out["anc_deny"].push_back(Json{{"code", c}, {"dictitem", toStd(parent)}});
            for (const Json& c : body.value("must", Json::array())) out["anc_must"].push_back(Json{{"code", c}, {"dictitem", toStd(parent)}});
        }
        QString next;
        for (const Category& c : tree)
            if (c.id == parent) next = c.parent;
        parent = next;
    }
    // The denies in the category's own metadata, apart from those of any pack: ["cod"] for "13" in
    // the demo data.
    out["deny"] = metaOf(id).value("caps_deny", Json::array());
    return out;
}

// Checks the parameters and then the conflicts, and stores the pack as a draft; the published one
// stays in force until packPublish().
SealedReply ShopAdminPeer::packSave(const Json& body) {
    namespace d = shop_admin_peer_detail;
    const QString id = d::text(body, "dictitem");
    if (!known(id)) return d::failure("shop.category_not_found", QStringLiteral("no such category"));
    Pack& p = packs[id];
    const qint64 published = p.current ? p.current->value("version", 0) : 0;
    if (takeSavedFirst(QStringLiteral("/admin/shop/cappack/save")) || d::integer(body, "base_version") != published)
        return d::conflict();
    const Json pack = body.value("body", Json::object());
    const Json params = pack.value("params", Json::object());
    for (auto it = paramsSchema.begin(); it != paramsSchema.end(); ++it) {
        // params and values are const, and operator[] on a const Json must not be asked for a
        // missing key, so contains() comes first here and below.
        if (!params.contains(it.key())) continue;
        for (const Json& decl : it.value()) {
            const std::string key = decl.value("key", "");
            const Json& values = params[it.key()];
            if (!values.is_object() || !values.contains(key)) continue;
            // The value may be a number or text. Text that is no number becomes 0, which the
            // radius's minimum of 1 refuses with the path "body.params.delivery.radius_km".
            const qint64 v = jsonText(values[key]).toLongLong(nullptr, 10);
            if (v < jsonText(decl["min"]).toLongLong(nullptr, 10) || v > jsonText(decl["max"]).toLongLong(nullptr, 10))
                return d::failure("shop.bad_cap_pack", QStringLiteral("parameter out of range"),
                                  Json{{"path", "body.params." + it.key() + "." + key}, {"code", it.key()}});
        }
    }
    // Capabilities that are on and those that must be on count alike: "pickup" under "on" with
    // "cod" under "must" is a conflict. Those merely under "allow" do not count.
    QSet<QString> on;
    for (const char* set : {"on", "must"})
        for (const Json& c : pack.value(set, Json::array())) on.insert(jsonText(c));
    for (const Json& c : packCatalogue)
        for (const Json& x : c.value("conflicts", Json::array()))
            if (on.contains(jsonText(c["code"])) && on.contains(jsonText(x)))
                return d::failure("shop.cap_conflict", QStringLiteral("capabilities in conflict"),
                                  Json{{"code", c["code"]}, {"with", x}});
    const QString packid = QStringLiteral("p") + QString::number(++m_nextId);
    p.draft = Json{{"packid", toStd(packid)}, {"version", published + 1}, {"state", 0}, {"base_version", published}, {"body", pack}};
    Json warnings = Json::array();
    // The warning goes out with a draft that is already saved; it does not refuse anything.
    if (on.contains(QStringLiteral("cod"))) warnings.push_back(Json{{"code", "cod"}, {"why", "gated"}});
    return SealedReply::success(Json{{"packid", toStd(packid)}, {"body", pack}, {"warnings", warnings}});
}

// Works like templatePublish(): found by the draft's id, numbered from the published pack, and a
// replaced draft's id ends in "shop.conflict".
SealedReply ShopAdminPeer::packPublish(const Json& body) {
    namespace d = shop_admin_peer_detail;
    const QString packid = d::text(body, "packid");
    for (auto it = packs.begin(); it != packs.end(); ++it) {
        Pack& p = it.value();
        if (!p.draft || d::text(*p.draft, "packid") != packid) continue;
        const qint64 version = (p.current ? p.current->value("version", 0) : 0) + 1;
        Json published = *p.draft;
        published["version"] = version;
        // packSave() stored the draft with state 0; the published copy and its row in the version
        // list carry 1.
        published["state"] = 1;
        p.current = published;
        p.draft.reset();
        p.versions.push_back(Json{{"packid", toStd(packid)}, {"version", version}, {"state", 1}, {"create_time", d::now()}});
        // Puts the pack's id into the category's metadata and raises its version, so metadata
        // saves based on the earlier version conflict.
        Json meta = metaOf(it.key());
        meta["cap_pack"] = toStd(packid);
        meta["version"] = toStd(QString::number(d::integer(meta, "version") + 1));
        metas.insert(it.key(), meta);
        return SealedReply::success(Json{{"version", version}});
    }
    return d::failure("shop.conflict", QStringLiteral("no such draft"));
}

// Replaces "off" and "review" as a whole, so the body must carry the complete settings: without
// "review" an empty object is stored. Both are checked before either is assigned.
SealedReply ShopAdminPeer::capsSave(const Json& body) {
    namespace d = shop_admin_peer_detail;
    if (takeSavedFirst(QStringLiteral("/admin/shop/caps/save")))
        caps["version"] = toStd(QString::number(d::integer(caps, "version") + 1));
    if (d::text(body, "version") != d::text(caps, "version")) return d::conflict();
    QSet<QString> codes;
    for (const Json& c : caps["caps"]) codes.insert(d::text(c, "code"));
    const Json off = body.value("off", Json::array());
    for (const Json& rule : off)
        if (!codes.contains(d::text(rule, "cap"))) return d::failure("shop.bad_caps_rule", QStringLiteral("unknown capability"));
    // 0 and 10000 are both accepted. A missing "sample_bp" reads as 0 and passes.
    const qint64 bp = d::integer(body.value("review", Json::object()), "sample_bp");
    if (bp < 0 || bp > 10000) return d::failure("shop.bad_caps_rule", QStringLiteral("sampling out of range"));
    caps["off"] = off;
    caps["review"] = body.value("review", Json::object());
    caps["version"] = toStd(QString::number(d::integer(caps, "version") + 1));
    return SealedReply::success(Json::object());
}

// The single entry for the routed paths. Bodies are recorded before the staff check, so calls it
// refuses are in the record as well.
SealedReply ShopAdminPeer::answer(const QString& path, const Json& raw, const PeerSession& session) {
    namespace d = shop_admin_peer_detail;
    // Anything but an object becomes an empty one, since value() throws on other types. The saves
    // still hand raw to write(), so the authenticator step sees the body as it was sent.
    const Json body = raw.is_object() ? raw : Json::object();
    bodies[path].append(body);
    if (auto refusal = staffRefusal(m_staff, session)) return *refusal;
    const QString sn = session.sn;
    const QString id = d::text(body, "dictitem");
    if (path == QLatin1String("/admin/shop/category/meta/list")) {
        Json list = Json::array(), banList = Json::array();
        // Only categories with a stored record appear under "metas"; the rest are left for the
        // client to treat as unset. Bans are flattened to one row for each rule, so the demo's
        // "13" gives two.
        for (const Category& c : tree) {
            if (metas.contains(c.id)) list.push_back(metas.value(c.id));
            for (const Json& b : bans.value(c.id, Json::array())) {
                Json row = b;
                row["dictitem"] = toStd(c.id);
                banList.push_back(row);
            }
        }
        return SealedReply::success(Json{{"image_base", ""}, {"metas", list}, {"bans", banList}});
    }
    if (path == QLatin1String("/admin/shop/category/meta/impact")) {
        // The category and everything below it.
        QSet<QString> under{id};
        // Passes over the tree until one adds nothing, so children are found even when they stand
        // before their parent. Skipping ids already in the set is what lets the loop end. For "1"
        // the set is 1, 11, 12 and 13: with the demo counts 14 + 6 + 3 = 23 on sale, and 13 - 4 =
        // 9 categories outside.
        for (bool grew = true; grew;) {
            grew = false;
            for (const Category& c : tree) {
                if (!under.contains(c.parent) || under.contains(c.id)) continue;
                under.insert(c.id);
                grew = true;
            }
        }
        qint64 count = 0;
        for (const QString& c : under) count += onSale.value(c);
        Json out{{"on_sale", count}};
        if (body.contains("scope_root")) out["out_cats"] = qint64(tree.size() - under.size());
        return SealedReply::success(out);
    }
    if (path == QLatin1String("/admin/shop/category/scope/get")) {
        // scopeSave() refuses an unknown root, so this becomes true when the root has left the
        // tree since, or was set directly by a test.
        const bool missing = !scopeRoot.isEmpty() && !known(scopeRoot);
        const bool banned = !scopeRoot.isEmpty() && metaOf(scopeRoot).value("banned", false);
        return SealedReply::success(Json{{"root_catid", scopeRoot.isEmpty() ? "0" : toStd(scopeRoot)},
                                         {"version", scopeVersion}, {"root_banned", banned}, {"root_missing", missing}});
    }
    if (path == QLatin1String("/admin/shop/template/get")) {
        // value() gives a copy, or an empty Template when there is none, without adding an entry
        // the way operator[] would.
        const Template t = templates.value(id);
        Json out{{"versions", t.versions}};
        if (t.current) out["current"] = *t.current;
        if (t.draft) out["draft"] = *t.draft;
        return SealedReply::success(out);
    }
    if (path == QLatin1String("/admin/shop/cappack/get")) return SealedReply::success(packBundle(id));
    if (path == QLatin1String("/admin/shop/caps/get")) return SealedReply::success(caps);
    if (path == QLatin1String("/admin/shop/category/meta/save")) return write(path, raw, sn, [this, body] { return metaSave(body); });
    // The list replaces the category's former one, and an empty or absent "bans" clears it. No
    // version is compared, so the last save wins.
    if (path == QLatin1String("/admin/shop/category/ban/save"))
        return write(path, raw, sn, [this, body, id] {
            if (!known(id)) return d::failure("shop.category_not_found", QStringLiteral("no such category"));
            bans.insert(id, body.value("bans", Json::array()));
            return SealedReply::success(Json::object());
        });
    if (path == QLatin1String("/admin/shop/category/scope/save")) return write(path, raw, sn, [this, body] { return scopeSave(body); });
    if (path == QLatin1String("/admin/shop/template/save")) return write(path, raw, sn, [this, body] { return templateSave(body); });
    if (path == QLatin1String("/admin/shop/template/publish"))
        return write(path, raw, sn, [this, body] { return templatePublish(body); });
    if (path == QLatin1String("/admin/shop/cappack/save")) return write(path, raw, sn, [this, body] { return packSave(body); });
    if (path == QLatin1String("/admin/shop/cappack/publish")) return write(path, raw, sn, [this, body] { return packPublish(body); });
    if (path == QLatin1String("/admin/shop/caps/save")) return write(path, raw, sn, [this, body] { return capsSave(body); });
    return d::failure("system.not_found", QStringLiteral("no such call"));
}

// The handlers keep this pointer, so the object must stay in place for as long as the TestPeer may
// call them.
void ShopAdminPeer::install(TestPeer& api) {
    for (const char* p : shop_admin_peer_detail::kPaths) {
        const QString path = QString::fromLatin1(p);
        api.onSealedCall(QStringLiteral("/api/v1") + path,
                         [this, path](const SealedCall& call) { return answer(path, call.body, call.session); });
    }
}

}  // namespace zk::peer
