/*
 * Plays the staff side of product review for tests: it copies the market's products once into
 * items with a revision history and answers the list, detail, ban, unban and audit calls from
 * them. A submission appends a revision and an audit entry and calls onSubmitted; attachFlows
 * turns that into a workflow instance whose executor later calls approve, which moves the live
 * revision and updates the market's title. attachSaves feeds submissions from the merchant's
 * publish saves. Call attachFlows before anything is submitted, or those submissions get no
 * workflow instance, and attachSaves only after the save handler is registered.
 */
#include "peer/shop_product_mod_peer.h"

#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/shop_merchant_peer.h"
#include "peer/shop_peer.h"

#include <algorithm>

namespace zk::peer {

namespace shop_product_mod_peer_detail {

// Paths below "/api/v1". install registers each one and answer picks the handler by the same text.
// A path added here also needs its own branch in answer or write, because write treats whatever it
// does not recognise as an unban.
constexpr const char* kPaths[] = {"/admin/shop/product/list", "/admin/shop/product/detail", "/admin/shop/product/ban",
                                  "/admin/shop/product/unban", "/admin/shop/product/audit_done"};

// The reasons a ban accepts, compared exactly and with case: "fraud" passes, "Fraud" or an empty
// reason is refused.
constexpr const char* kReasons[] = {"fraud", "prohibited", "counterfeit", "misleading", "ip", "other"};

// Reads a field leniently: missing or null gives an empty string, and a value that is not a string
// gives its JSON text. So a rev sent as 7 or as "7" reads the same.
QString text(const Json& body, const char* key) {
    if (!body.is_object() || !body.contains(key) || body[key].is_null()) return {};
    const Json& v = body[key];
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
}

// Stricter than text: only a JSON integer counts, so "20" in quotes or 20.0 gives the fallback.
qint64 number(const Json& body, const char* key, qint64 fallback) {
    if (!body.is_object() || !body.contains(key) || !body[key].is_number_integer()) return fallback;
    return body[key].get<qint64>();
}

SealedReply failure(const char* key, const char* message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(message));
}

// Joins the two ids with a colon. write splits the key again at the first colon, so a merchantid
// must not contain one, while a productid may.
QString keyOf(const QString& merchantid, const QString& productid) { return merchantid + QLatin1Char(':') + productid; }

}  // namespace shop_product_mod_peer_detail

// auth may be null; bans and unbans then run without the authenticator step. nowMs must be
// callable, since submit, seedDemo and attachFlows call it unchecked.
ShopProductModPeer::ShopProductModPeer(ShopPeer* market, AdminPeer* staff, AuthPeer* auth, std::function<qint64()> nowMs)
    : m_market(market), m_staff(staff), m_auth(auth), m_now(std::move(nowMs)) {}

// Runs on first use rather than in the constructor, so products put into the market before then
// are included. Products added to the market afterwards are not picked up, and item does not find
// them.
void ShopProductModPeer::seedOnce() {
    if (m_seeded) return;
    m_seeded = true;
    const qint64 start = 1'700'000'000'000LL;
    for (const ShopPeer::Product& p : m_market->products()) {
        Json media = Json::array();
        for (const QString& k : p.pictureKeys) media.push_back(Json{{"k", toStd(k)}, {"t", 1}});
        Json skus = Json::array();
        // Only the id and price of a SKU are kept, the same two fields that attachSaves submits.
        for (const ShopPeer::Sku& s : p.skus) skus.push_back(Json{{"skuid", toStd(s.skuid)}, {"price", toStd(s.price)}});
        // Each product starts with revision 1, so an item's revs is not empty and the calls to
        // front and back elsewhere rely on that.
        Rev live;
        live.rev = 1;
        live.createMs = start;
        live.actorSn = QString::fromLatin1("61000001");
        live.actorName = QStringLiteral("Owner");
        // The fields form the base that submit copies and overlays. An empty maxPrice means a
        // single price, so min and max are then equal.
        live.fields = Json{{"title", toStd(p.title.en)},
                           {"title_labels", Json{{"zh", toStd(p.title.zh)}, {"en", toStd(p.title.en)}, {"ms", toStd(p.title.ms)}}},
                           {"subtitle", ""},
                           {"category", toStd(p.category)},
                           {"media", media},
                           {"desc", Json::array({Json{{"t", "p"}, {"text", toStd(p.title.en)}}})},
                           {"attrs", p.attrs.is_array() ? p.attrs : Json::array()},
                           {"skus", skus},
                           {"price_range", Json{{"currency", toStd(p.currency)},
                                                {"min", toStd(p.price)},
                                                {"max", toStd(p.maxPrice.isEmpty() ? p.price : p.maxPrice)}}}};
        Item it;
        it.merchantid = p.merchantid;
        it.productid = p.productid;
        it.revs.append(std::move(live));
        // The size before the append is the position the item is about to get, so this line must
        // stay ahead of the append.
        m_at.insert(shop_product_mod_peer_detail::keyOf(p.merchantid, p.productid), m_items.size());
        m_items.append(std::move(it));
    }
}

// The common lookup: it seeds if needed and returns null for an unknown or dropped product. Items
// are flagged rather than removed, which keeps the positions in m_at valid.
ShopProductModPeer::Item* ShopProductModPeer::item(const QString& merchantid, const QString& productid) {
    seedOnce();
    const auto it = m_at.constFind(shop_product_mod_peer_detail::keyOf(merchantid, productid));
    if (it == m_at.constEnd() || m_items[*it].dropped) return nullptr;
    return &m_items[*it];
}

// Returns the oldest open entry, as entries are appended in order. A product submitted twice has
// two open entries, and the second shows once the first is closed. The pointer goes into m_audits,
// so do not keep it across an append.
const ShopProductModPeer::Audit* ShopProductModPeer::openAuditOf(const QString& key) const {
    for (const Audit& a : m_audits)
        if (a.open && a.key == key) return &a;
    return nullptr;
}

// Adds three things to review: a changed first product, a change to the second one submitted by
// sn, and a catalogue entry. Does nothing when the market has no products.
void ShopProductModPeer::seedDemo(const QString& sn, const QString& libId) {
    seedOnce();
    if (m_items.isEmpty()) return;
    const Item& first = m_items.front();
    // A copy on purpose: submit appends to the revs of this same item, which could leave a
    // reference into it dangling.
    const Json live = first.revs.front().fields;
    Json media = live.value("media", Json::array());
    media.push_back(Json{{"k", "shop/demo/new-side.jpg"}, {"t", 1}});
    Json desc = live.value("desc", Json::array());
    desc.push_back(Json{{"t", "p"}, {"text", "Now with a gift box."}});
    submit(first.merchantid, first.productid,
           Json{{"title", live.value("title", std::string()) + " (gift box)"}, {"media", media}, {"desc", desc}},
           QStringLiteral("61000001"));
    // With sn as its submitter, this revision answers "shop.review_self" when sn opens it in
    // detail, so the refusal can be tried out.
    if (m_items.size() > 1) submit(m_items[1].merchantid, m_items[1].productid, Json{{"subtitle", "Mine"}}, sn);
    // This entry has no key, so it belongs to no item: list shows it as a row of its own, and
    // audit_done closes it without touching a product.
    Audit entry;
    entry.auditid = QString::number(m_nextAudit++);
    entry.source = 4;
    entry.createMs = m_now();
    entry.libId = libId;
    entry.title = QStringLiteral("Catalogue: Kopi beans 1 kg");
    m_audits.append(entry);
}

// Adds a pending revision and returns its number, or 0 when the product is unknown or dropped. The
// live revision stays as it is until approve.
qint64 ShopProductModPeer::submit(const QString& merchantid, const QString& productid, const Json& fields,
                                  const QString& actorSn) {
    Item* it = item(merchantid, productid);
    if (!it) return 0;
    Rev next;
    const Rev* live = nullptr;
    for (const Rev& r : it->revs)
        if (r.rev == it->liveRev) live = &r;
    // The base is the live revision, not the newest one. With revision 1 live, a pending 2 that
    // changes the subtitle and then a 3 that changes the title, revision 3 carries the subtitle of
    // 1.
    next.fields = live ? live->fields : Json::object();
    for (auto f = fields.begin(); fields.is_object() && f != fields.end(); ++f) next.fields[f.key()] = f.value();
    // A new plain title makes the labels inherited from the live revision stale. Left in, approve
    // would prefer them and publish the old title.
    if (fields.contains("title") && !fields.contains("title_labels")) next.fields.erase("title_labels");
    next.rev = it->revs.back().rev + 1;
    next.createMs = m_now();
    next.actorSn = actorSn;
    next.actorName = QStringLiteral("Submitter");
    it->revs.append(next);
    it->audit = 1;
    Audit a;
    a.auditid = QString::number(m_nextAudit++);
    a.source = 1;
    a.createMs = next.createMs;
    a.key = shop_product_mod_peer_detail::keyOf(merchantid, productid);
    m_audits.append(a);
    // Called last, once the revision and audit entry are stored, because the handler from
    // attachFlows reads the new title back through item.
    if (onSubmitted) onSubmitted(Submission{merchantid, productid, next.rev, actorSn});
    return next.rev;
}

// Makes a pending revision live. Only a revision newer than the live one is accepted: with 3 live,
// approving 2, or 3 again, returns false and changes nothing.
bool ShopProductModPeer::approve(const QString& merchantid, const QString& productid, qint64 rev) {
    Item* it = item(merchantid, productid);
    if (!it || rev <= it->liveRev) return false;
    const auto r = std::find_if(it->revs.begin(), it->revs.end(), [rev](const Rev& x) { return x.rev == rev; });
    if (r == it->revs.end()) return false;
    it->liveRev = rev;
    it->audit = 0;
    // With labels, each language takes its own text; without them, the plain title serves all
    // three.
    const Json labels = r->fields.value("title_labels", Json());
    ShopPeer::Labels title;
    const QString plain = shop_product_mod_peer_detail::text(r->fields, "title");
    title.zh = labels.is_object() ? shop_product_mod_peer_detail::text(labels, "zh") : plain;
    title.en = labels.is_object() ? shop_product_mod_peer_detail::text(labels, "en") : plain;
    title.ms = labels.is_object() ? shop_product_mod_peer_detail::text(labels, "ms") : plain;
    m_market->setProductTitle(merchantid, productid, title);
    // Closes every open entry of the product, including those of older revisions that this
    // approval skips over.
    for (Audit& a : m_audits)
        if (a.key == shop_product_mod_peer_detail::keyOf(merchantid, productid)) a.open = false;
    return true;
}

// Afterwards item returns null, so submit gives 0, detail answers "shop.not_found" and list leaves
// the product out. banOf still reports its ban, because it looks in m_at directly.
void ShopProductModPeer::drop(const QString& merchantid, const QString& productid) {
    if (Item* it = item(merchantid, productid)) it->dropped = true;
}

// Being const, this does not seed: it answers 0 for an unknown product and also before the first
// seeding.
qint64 ShopProductModPeer::banOf(const QString& merchantid, const QString& productid) const {
    const auto it = m_at.constFind(shop_product_mod_peer_detail::keyOf(merchantid, productid));
    return it == m_at.constEnd() ? 0 : m_items[*it].ban;
}

bool ShopProductModPeer::auditOpen(const QString& auditid) const {
    return std::any_of(m_audits.begin(), m_audits.end(), [&](const Audit& a) { return a.auditid == auditid && a.open; });
}

// Builds a list row from the newest revision, so a pending title shows before approval.
// "audit_item" is present only while an entry is open, and the queue filter in list tests for
// exactly that.
Json ShopProductModPeer::rowOf(const Item& it) const {
    const Rev* shown = &it.revs.back();  // the newest, submitted or live
    const ShopPeer::Store* store = nullptr;
    for (const ShopPeer::Store& s : m_market->stores())
        if (s.merchantid == it.merchantid) store = &s;
    const Json media = shown->fields.value("media", Json::array());
    Json row{{"merchantid", toStd(it.merchantid)},
             {"productid", toStd(it.productid)},
             {"merchant_name", store ? toStd(store->name) : std::string()},
             {"title", shown->fields.value("title", std::string())},
             {"state", it.state},
             {"audit", it.audit},
             {"ban", it.ban},
             {"hold", it.hold},
             {"official", false},
             {"update_ms", it.revs.back().createMs}};
    if (media.is_array() && !media.empty()) row["thumb"] = media.front();
    if (const Audit* a = openAuditOf(shop_product_mod_peer_detail::keyOf(it.merchantid, it.productid)))
        row["audit_item"] = Json{{"auditid", toStd(a->auditid)}, {"source", a->source}, {"create_ms", a->createMs}};
    return row;
}

// Starts from the revision's own fields and then sets the item's keys over them, so a submitted
// field named "state" or "ban" cannot replace the real value.
Json ShopProductModPeer::detailOf(const Item& it, const Rev& rev) const {
    Json out = rev.fields;
    out.erase("title_labels");
    const ShopPeer::Store* store = nullptr;
    for (const ShopPeer::Store& s : m_market->stores())
        if (s.merchantid == it.merchantid) store = &s;
    Json revs = Json::array();
    for (const Rev& r : it.revs)
        revs.push_back(Json{{"rev", r.rev},
                            {"create_ms", r.createMs},
                            {"actor_sn", toStd(r.actorSn)},
                            {"actor_name", toStd(r.actorName)},
                            {"live", r.rev == it.liveRev}});
    out["merchantid"] = toStd(it.merchantid);
    out["productid"] = toStd(it.productid);
    out["rev"] = rev.rev;
    out["live_rev"] = it.liveRev;
    out["state"] = it.state;
    out["audit"] = it.audit;
    out["ban"] = it.ban;
    out["hold"] = it.hold;
    out["official"] = false;
    // Test data: a productid ending in "1" has one report, others none. The count and report_list
    // use the same condition and must change together.
    out["reports"] = it.productid.endsWith(QLatin1Char('1')) ? 1 : 0;
    out["report_list"] = it.productid.endsWith(QLatin1Char('1'))
                             ? Json::array({Json{{"reason", 5}, {"create_ms", rev.createMs}}})
                             : Json::array();
    out["revs"] = revs;
    out["merchant"] = Json{{"name", store ? toStd(store->name) : std::string()},
                           {"kind", 1},
                           {"owner_sn", "61000001"},
                           {"state", store ? store->state : 1}};
    out["move"] = Json{{"pending", 0}, {"tries", 0}, {"error", ""}};
    return out;
}

// Collects every matching row first and then cuts a page out of them, so "next" is a position in
// the filtered rows. The caller must repeat the same filters with it.
SealedReply ShopProductModPeer::list(const Json& body) const {
    namespace d = shop_product_mod_peer_detail;
    const QString merchantid = d::text(body, "merchantid"), tab = d::text(body, "tab"), category = d::text(body, "category");
    const QString keyword = d::text(body, "keyword").trimmed();
    const qint64 sample = d::number(body, "sample", 0);
    const bool queue = body.value("queue", false) == Json(true);
    const qint64 after = d::text(body, "after").toLongLong();
    // A positive sample is its own page size and skips the clamp. Otherwise the limit defaults to
    // 50 and stays within 1 to 100: 500 becomes 100 and 0 becomes 1.
    const qint64 limit = sample > 0 ? sample : std::clamp<qint64>(d::number(body, "limit", 50), 1, 100);
    QList<Json> rows;
    for (const Item& it : m_items) {
        if (it.dropped || (!merchantid.isEmpty() && it.merchantid != merchantid)) continue;
        // An unknown tab matches no product. "on" also requires that there is neither a ban nor a
        // hold.
        const bool tabHolds = tab.isEmpty() || tab == QLatin1String("all") ||
                              (tab == QLatin1String("on") && it.state == 2 && it.ban == 0 && it.hold == 0) ||
                              (tab == QLatin1String("review") && it.audit == 1) ||
                              (tab == QLatin1String("banned") && it.ban != 0) || (tab == QLatin1String("hold") && it.hold != 0);
        if (!tabHolds) continue;
        const Json row = rowOf(it);
        const Rev& shown = it.revs.front();
        if (!category.isEmpty() && d::text(shown.fields, "category") != category) continue;
        if (queue && !row.contains("audit_item")) continue;
        if (!keyword.isEmpty() && !it.productid.contains(keyword) &&
            !d::text(row, "title").contains(keyword, Qt::CaseInsensitive))
            continue;
        rows.append(row);
    }
    // Catalogue entries wait in the queue of every store.
    if (merchantid.isEmpty() && category.isEmpty() && (tab.isEmpty() || tab == QLatin1String("all") || tab == QLatin1String("review")))
        for (const Audit& a : m_audits) {
            // Product entries are skipped here because their product rows already carry them as
            // "audit_item".
            if (!a.open || a.source != 4) continue;
            if (!keyword.isEmpty() && !a.title.contains(keyword, Qt::CaseInsensitive)) continue;
            rows.append(Json{{"catalogid", "0"},
                             {"title", toStd(a.title)},
                             {"merchant_name", "Zem Ko"},
                             {"state", 1},
                             {"update_ms", a.createMs},
                             {"audit_item", Json{{"auditid", toStd(a.auditid)}, {"source", 4}, {"create_ms", a.createMs},
                                                 {"lib_id", toStd(a.libId)}}}});
        }
    Json page = Json::array();
    qint64 at = sample > 0 ? 0 : std::max<qint64>(after, 0);
    for (; at < rows.size() && qint64(page.size()) < limit; ++at) page.push_back(rows[at]);
    Json value{{"items", page}};
    // Sent only when rows remain. With 120 rows and a limit of 50 the pages return "50", then
    // "100", then no "next". A sample is one page from the start and has no continuation.
    if (sample <= 0 && at < rows.size()) value["next"] = std::to_string(at);
    return SealedReply::success(value);
}

SealedReply ShopProductModPeer::detail(const Json& body, const QString& sn) {
    namespace d = shop_product_mod_peer_detail;
    Item* it = item(d::text(body, "merchantid"), d::text(body, "productid"));
    if (!it) return d::failure("shop.not_found", "No such product.");
    const QString revText = d::text(body, "rev");
    // Without a rev the newest one is shown. Text that is not a number parses to 0, which matches
    // no revision.
    const qint64 rev = revText.isEmpty() ? it->revs.back().rev : revText.toLongLong();
    const auto r = std::find_if(it->revs.begin(), it->revs.end(), [rev](const Rev& x) { return x.rev == rev; });
    if (r == it->revs.end()) return d::failure("shop.not_found", "No such revision.");
    // The refusal covers only revisions newer than the live one; submitters may open their own
    // once it is live or older.
    if (r->rev > it->liveRev && r->actorSn == sn)
        return d::failure("shop.review_self", "You cannot review your own submission.");
    return SealedReply::success(detailOf(*it, *r));
}

// Handles audit_done, ban and unban. Staff rights and the authenticator step are answer's job and
// come before this.
SealedReply ShopProductModPeer::write(const QString& path, const Json& body) {
    namespace d = shop_product_mod_peer_detail;
    if (path.endsWith(QLatin1String("/audit_done"))) {
        const QString auditid = d::text(body, "auditid");
        const qint64 result = d::number(body, "result", 0);
        for (Audit& a : m_audits) {
            // A closed entry is passed over, so deciding the same auditid twice answers
            // "shop.not_found" the second time.
            if (a.auditid != auditid || !a.open) continue;
            if (result != 2 && result != 3) return d::failure("system.param_error", "Unknown result.");
            a.open = false;
            // Records the decision on the item only; the live revision moves through approve. A
            // catalogue entry or a dropped product has no item here, yet the entry still closes.
            if (Item* it = a.key.isEmpty() ? nullptr : item(a.key.section(QLatin1Char(':'), 0, 0), a.key.section(QLatin1Char(':'), 1)))
                it->audit = result == 2 ? 2 : 3;
            return SealedReply::success(Json::object());
        }
        return d::failure("shop.not_found", "No such audit item.");
    }
    const QString merchantid = d::text(body, "merchantid"), productid = d::text(body, "productid");
    Item* it = item(merchantid, productid);
    if (!it) return d::failure("shop.not_found", "No such product.");
    // The slash matters: "/unban" also ends in "ban" but not in "/ban".
    if (path.endsWith(QLatin1String("/ban"))) {
        const QString reason = d::text(body, "reason");
        if (std::none_of(std::begin(d::kReasons), std::end(d::kReasons), [&](const char* x) { return reason == QLatin1String(x); }))
            return d::failure("system.param_error", "Unknown reason.");
        it->ban = 1;
        // The market is told as well, so the ban reaches the storefront's data; the unban below
        // reverses both steps.
        m_market->makeGone(merchantid, productid);
    } else {
        it->ban = 0;
        m_market->restore(merchantid, productid);
    }
    return SealedReply::success(Json::object());
}

SealedReply ShopProductModPeer::answer(const QString& path, const Json& raw, const QString& sn) {
    seedOnce();
    const Json body = raw.is_object() ? raw : Json::object();
    // Recorded before the staff check, so refused calls can be inspected too. A body that is not
    // an object is recorded as an empty one.
    bodies[path].append(body);
    PeerSession session;
    session.sn = sn;
    if (auto refusal = staffRefusal(m_staff, session)) return *refusal;
    if (path == QLatin1String("/admin/shop/product/list")) return list(body);
    if (path == QLatin1String("/admin/shop/product/detail")) return detail(body, sn);
    if (path == QLatin1String("/admin/shop/product/audit_done")) return write(path, body);
    // Captures path and body by value, so the write does not depend on this call's locals if the
    // authenticator step runs it later. Only ban and unban reach this point.
    const auto apply = [this, path, body] { return write(path, body); };
    return m_auth ? m_auth->authenticatorStep(path, body, sn, apply) : apply();
}

// Each call appends the type and definition again, so attach a FlowPeer once. Its executor and
// onSubmitted keep raw pointers, so this object and flows must both stay alive while either can be
// called.
void ShopProductModPeer::attachFlows(FlowPeer* flows) {
    if (!flows) return;
    // Must come before the append below, which would make bizs non-empty and so skip the
    // catalogue.
    if (flows->bizs.isEmpty()) flows->seedCatalogue();
    const QString type = QStringLiteral("shop_product");
    flows->bizs.append(Json{{"type", "shop_product"}, {"name", "Product review"}, {"forms", Json::array()},
                            {"zone", "shop"}, {"startform", ""}, {"origin", 2}, {"extra", false}});
    const auto node = [](const char* key, const Json& names, int kind) {
        return Json{{"key", key},  {"names", names}, {"roleid", AdminPeer::kStaffRole}, {"kind", kind},
                    {"form", ""}, {"stepup", false}, {"reject", 1},                    {"target", ""}};
    };
    flows->defs.append(Json{{"defid", "44110"}, {"biztype", "shop_product"}, {"name", "Product review"},
                            {"names", FlowPeer::names("商品审核", "Product review", "Semakan produk")}, {"version", 1},
                            {"state", 1}, {"created", m_now()},
                            {"nodes", {node("submit", FlowPeer::names("提交", "Submit", "Hantar"), 1),
                                       node("review", FlowPeer::names("审核", "Review", "Semak"), 3)}}});
    // Reads back the "ref" that onSubmitted stored in the instance. The result is approve's, so a
    // revision that is no longer newer than the live one gives false.
    flows->executors[type] = [this](FlowPeer::Instance& inst) {
        const Json ref = inst.data.value("ref", Json::object());
        return approve(shop_product_mod_peer_detail::text(ref, "merchantid"), shop_product_mod_peer_detail::text(ref, "productid"),
                       shop_product_mod_peer_detail::text(ref, "rev").toLongLong());
    };
    onSubmitted = [this, flows](const Submission& s) {
        const Item* it = item(s.merchantid, s.productid);
        const QString title = it ? shop_product_mod_peer_detail::text(it->revs.back().fields, "title") : QString();
        const QString id = flows->addInstance(QStringLiteral("shop_product"), title, 1, s.actorSn);
        if (FlowPeer::Instance* inst = flows->instance(id)) {
            inst->view = QStringLiteral("shop_product_detail");
            inst->rejectcodes = {1, 2, 3, 4, 5, 9};
            // rev is stored as text and parsed again in the executor; the key names here and there
            // must match.
            inst->data = Json{{"ref", Json{{"merchantid", toStd(s.merchantid)}, {"productid", toStd(s.productid)},
                                           {"rev", std::to_string(s.rev)}}}};
        }
    };
}

// Wraps the save handler already registered for the path, so it must run after that registration;
// with none found, or a null merchant, it does nothing. Attaching twice would wrap twice and
// submit each publish twice.
void ShopProductModPeer::attachSaves(TestPeer& api, ShopMerchantPeer* merchant) {
    const QString path = QStringLiteral("/api/v1/shop/product/save");
    const SealedCallHandler saved = api.sealedHandlerOf(path);
    if (!merchant || !saved) return;
    api.onSealedCall(path, [this, merchant, saved](const SealedCall& call) {
        namespace d = shop_product_mod_peer_detail;
        SealedReply reply = saved(call);
        // Only a successful save with the intent "publish" becomes a submission; drafts and
        // failures pass through unchanged.
        if (reply.map.value("state", 0) != 1 || d::text(call.body, "intent") != QLatin1String("publish")) return reply;
        const QString merchantid = d::text(call.body, "merchantid");
        // Taken from the reply, so the request need not carry an id.
        const QString productid = d::text(reply.map.value("value", Json::object()), "productid");
        const std::optional<Json> record = merchant->record(merchantid, productid);
        if (!record) return reply;
        const Json labels = record->value("title", Json::object());
        Json fields{{"title", toStd(d::text(labels, "en").isEmpty() ? d::text(labels, "zh") : d::text(labels, "en"))},
                    {"title_labels", labels},
                    {"subtitle", toStd(d::text(record->value("subtitle", Json::object()), "en"))},
                    {"media", record->value("media", Json::array())}};
        // When the record has no SKU array the field is left out, and submit then keeps the live
        // revision's SKUs.
        if (record->contains("skus") && (*record)["skus"].is_array()) {
            Json skus = Json::array();
            for (const Json& k : (*record)["skus"])
                skus.push_back(Json{{"skuid", k.value("skuid", Json(""))}, {"price", k.value("price", Json(""))}});
            fields["skus"] = skus;
        }
        // The result is ignored: a product that was not seeded gives 0, and the merchant still
        // gets the save's own reply.
        submit(merchantid, productid, fields, merchant->ownerSn);
        return reply;
    });
}

void ShopProductModPeer::install(TestPeer& api) {
    for (const char* path : shop_product_mod_peer_detail::kPaths) {
        const QString p = QString::fromLatin1(path);
        api.onSealedCall(QStringLiteral("/api/v1") + p,
                         [this, p](const SealedCall& call) { return answer(p, call.body, call.session.sn); });
    }
}

}  // namespace zk::peer
