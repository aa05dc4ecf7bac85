/*
 * Answers the staff's calls on the shop catalogue, the clone jobs and the industry templates'
 * order, working on data the catalogue and clone peers hold in memory. A sealed call registered by
 * install reaches answer, which records it, checks for staff and then runs reads at once, while
 * writes go through write and its authenticator step. Beside a catalogue entry or submission
 * stands a staff record with state, version and document, made by staffOf on first use; publish
 * copies a saved document back into the entry. Changing an existing entry needs the record's
 * current version, which get and earlier writes return.
 */
#include "peer/shop_library_admin_peer.h"

#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/catalog_peer.h"
#include "peer/clone_peer.h"
#include "peer/file_peer.h"
#include "peer/shop_media_peer.h"

#include <QDateTime>

#include <algorithm>
#include <functional>

namespace zk::peer {

namespace shop_library_admin_peer_detail {

// install registers these with "/api/v1" in front, and answer compares them without that prefix. A
// new call needs both a row here and a branch in answer: without the row it is not registered,
// without the branch it ends in "shop.not_found".
constexpr const char* kPaths[] = {
    "/admin/shop/catalog/list", "/admin/shop/catalog/get",  "/admin/shop/catalog/save", "/admin/shop/catalog/state",
    "/admin/shop/catalog/sort", "/admin/shop/catalog/sign", "/admin/shop/clone/list",   "/admin/shop/clone/get",
    "/admin/shop/clone/cancel", "/admin/shop/clone/retry",  "/admin/shop/industry/list", "/admin/shop/industry/sort",
};

// A body that is no object and a missing key both give an empty string, so callers test for
// emptiness and need no check of their own.
QString text(const Json& body, const char* key) {
    if (!body.is_object() || !body.contains(key)) return {};
    return jsonText(body.at(key));
}

// Takes a JSON integer or decimal text, since ids and numbers may arrive as strings: 12 and "12"
// both give 12, while "12a", null or a missing key give the fallback.
qint64 integer(const Json& body, const char* key, qint64 fallback = 0) {
    if (!body.is_object() || !body.contains(key) || body.at(key).is_null()) return fallback;
    const Json& v = body.at(key);
    if (v.is_number_integer()) return v.get<qint64>();
    bool ok = false;
    const qint64 n = jsonText(v).toLongLong(&ok, 10);
    return ok ? n : fallback;
}

// Counts nothing but a JSON true as set; 1 and "true" read as false.
bool flag(const Json& body, const char* key) {
    return body.is_object() && body.contains(key) && body.at(key).is_boolean() && body.at(key).get<bool>();
}

// The details, such as {"path": "title"} to point at the refused field, travel in the reply's
// "value". Without them the key is left out instead of being sent as null.
SealedReply failure(const QString& key, const QString& message, const Json& details = Json()) {
    SealedReply r = SealedReply::failure(ResponseCode::customError, key, message);
    if (!details.is_null()) r.map["value"] = details;
    return r;
}

SealedReply conflict() { return failure(QStringLiteral("shop.conflict"), QStringLiteral("saved meanwhile by someone else")); }

// By value: the peer reads values it makes on the fly, and a reference into one would dangle.
Json obj(const Json& v) { return v.is_object() ? v : Json::object(); }

Json arr(const Json& v) { return v.is_array() ? v : Json::array(); }

// Labels are either plain text or an object by language. The wanted language wins, then the first
// non-empty of zh, en and ms: {"zh": "", "ms": "Baju"} asked for "en" gives "Baju". Anything else
// gives an empty string.
QString pick(const Json& labels, const char* lang = "en") {
    if (labels.is_string()) return QString::fromStdString(labels.get<std::string>());
    const QString first = text(labels, lang);
    if (!first.isEmpty()) return first;
    for (const char* l : {"zh", "en", "ms"})
        if (const QString t = text(labels, l); !t.isEmpty()) return t;
    return {};
}

// Matches in whichever language contains the keyword, ignoring case. An empty keyword would match
// nearly everything, so the caller skips the test in that case.
bool holds(const Json& labels, const QString& keyword) {
    if (labels.is_string()) return QString::fromStdString(labels.get<std::string>()).contains(keyword, Qt::CaseInsensitive);
    // Kept in a named value because items() only refers to the object it is called on; iterating
    // over obj(labels).items() directly would walk a destroyed temporary.
    const Json texts = obj(labels);
    for (const auto& [lang, t] : texts.items())
        if (jsonText(t).contains(keyword, Qt::CaseInsensitive)) return true;
    return false;
}


Json media(const QString& key) { return Json{{"k", toStd(key)}, {"t", 1}, {"th", ""}, {"w", 800}, {"h", 800}}; }

}  // namespace shop_library_admin_peer_detail

qint64 ShopLibraryAdminPeer::now() const { return QDateTime::currentMSecsSinceEpoch(); }

// Looks without creating, unlike staffOf: null means no call has needed a staff record for this id
// yet. The pointer goes into the hash, so use it before anything adds another record.
const ShopLibraryAdminPeer::Staffed* ShopLibraryAdminPeer::staffed(const QString& catalogid) const {
    const auto it = m_staffed.constFind(catalogid);
    return it == m_staffed.constEnd() ? nullptr : &*it;
}

// The deleted mark is tested first because deleting leaves the entry or submission in its list;
// without that test a deleted id would still be found there.
bool ShopLibraryAdminPeer::exists(const QString& catalogid) const {
    if (m_staffed.contains(catalogid) && m_staffed.value(catalogid).deleted) return false;
    if (m_catalog->entry(catalogid)) return true;
    return std::any_of(m_catalog->m_submissions.cbegin(), m_catalog->m_submissions.cend(),
                       [&](const CatalogPeer::Submission& s) { return s.catalogid == catalogid; });
}

// Finds the staff record or creates it from what the catalogue knows. The reference points into a
// QHash, and an insert for another id may move the records, so don't hold it across a call that
// can create one.
ShopLibraryAdminPeer::Staffed& ShopLibraryAdminPeer::staffOf(const QString& catalogid) {
    auto it = m_staffed.find(catalogid);
    if (it != m_staffed.end()) return *it;
    Staffed s;
    // A new record counts as last changed a day ago (86,400,000 ms), so anything staff write
    // afterwards carries a later time.
    s.updateMs = now() - 86'400'000;
    // An id with no entry must be a submission, so its state and version come from there and its
    // source becomes 2. An id that has an entry keeps the record's defaults, even if a submission
    // carries the same id.
    if (!m_catalog->entry(catalogid)) {
        for (const CatalogPeer::Submission& sub : std::as_const(m_catalog->m_submissions)) {
            if (sub.catalogid != catalogid) continue;
            s.state = sub.state;
            s.source = 2;
            s.version = sub.version;
        }
    }
    return *m_staffed.insert(catalogid, s);
}

// Builds the full document from the entry or submission the first time and keeps it in the staff
// record; later calls return that copy, so a change made straight to the entry afterwards does not
// show here. It also fills the record's reference price on that first build.
Json ShopLibraryAdminPeer::docOf(const QString& catalogid) {
    namespace d = shop_library_admin_peer_detail;
    Staffed& st = staffOf(catalogid);
    if (!st.doc.is_null()) return st.doc;
    Json doc = Json::object();
    doc["v"] = "c1";
    if (const CatalogPeer::Entry* e = m_catalog->entry(catalogid)) {
        Json mediaList = Json::array();
        for (const QString& k : e->pictures) mediaList.push_back(d::media(k));
        Json specs = Json::array(), skus = Json::array();
        // A dimension is written only when there are several skus to tell apart, and only the
        // entry's first one is used. Its values are numbered "1", "2" and so on in their order.
        if (e->skus.size() > 1 && !e->specs.empty()) {
            Json values = Json::array();
            qint64 valid = 0;
            for (const Json& v : d::arr(d::obj(e->specs[0]).value("values", Json::array())))
                values.push_back(Json{{"valid", std::to_string(++valid)}, {"name", d::obj(v).value("name", Json::object())},
                                      {"opt", "0"}, {"image", nullptr}, {"state", "1"}});
            specs.push_back(Json{{"dimid", "1"}, {"attr", ""}, {"name", d::obj(e->specs[0]).value("name", Json::object())},
                                 {"values", values}});
        }
        qint64 n = 0;
        for (const CatalogPeer::Sku& s : e->skus) {
            ++n;
            // Skus pair with values by position: the second sku gets spec {"1": "2"} and spec_key
            // "1:2", meaning dimension 1, value 2. Without a dimension both stay empty.
            const bool withSpec = specs.size() == 1;
            Json spec = withSpec ? Json{{"1", std::to_string(n)}} : Json::object();
            Json ref = Json::object();
            if (!s.refPrice.isEmpty()) ref["MYR"] = toStd(s.refPrice);
            skus.push_back(Json{{"spec", spec}, {"spec_key", withSpec ? "1:" + std::to_string(n) : ""}, {"state", "1"},
                                {"image", nullptr}, {"attrs", Json::object()}, {"barcode", toStd(s.barcode)},
                                {"weight_g", "0"}, {"ref", ref}});
        }
        doc["title"] = e->title;
        doc["subtitle"] = e->subtitle;
        doc["media"] = mediaList;
        doc["category"] = toStd(e->category);
        doc["tplid"] = "0";
        doc["form"] = std::to_string(e->form);
        doc["unit"] = "piece";
        doc["attrs"] = Json::object();
        doc["specs"] = specs;
        doc["skus"] = skus;
        doc["optgroups"] = e->optgroups;
        doc["desc"] = e->desc;
        doc["age"] = "0";
        if (!e->refPrice.isEmpty()) st.refPrice = Json{{"MYR", toStd(e->refPrice)}};
    } else {
        // A submission has no entry to draw on, so its document holds just title, category and
        // empty media and skus. A plain text title becomes {"en": title}, the by-language form the
        // rest of the code reads.
        for (const CatalogPeer::Submission& sub : std::as_const(m_catalog->m_submissions)) {
            if (sub.catalogid != catalogid) continue;
            const Json title = d::obj(sub.item).value("title", Json(""));
            doc["title"] = title.is_object() ? title : Json{{"en", title}};
            doc["category"] = d::obj(sub.item).value("category", Json(""));
            doc["media"] = Json::array();
            doc["skus"] = Json::array();
        }
    }
    st.doc = doc;
    return doc;
}

// The row starts from the entry's or submission's own item, and the staff record's fields are laid
// over it last, so state and source are the staff's even where the item carries its own.
Json ShopLibraryAdminPeer::rowOf(const QString& catalogid) {
    Json row = Json::object();
    if (const CatalogPeer::Entry* e = m_catalog->entry(catalogid)) {
        row = m_catalog->itemOf(*e, QString());
    } else {
        for (const CatalogPeer::Submission& sub : std::as_const(m_catalog->m_submissions))
            if (sub.catalogid == catalogid) row = sub.item.is_object() ? sub.item : Json::object();
        row["catalogid"] = toStd(catalogid);
    }
    const Staffed& st = staffOf(catalogid);
    row["state"] = st.state;
    row["source"] = st.source;
    row["reports"] = st.reports;
    row["update_ms"] = st.updateMs;
    return row;
}

SealedReply ShopLibraryAdminPeer::list(const Json& body) {
    namespace d = shop_library_admin_peer_detail;
    const QString keyword = d::text(body, "keyword").trimmed();
    const QString barcode = d::text(body, "barcode");
    const QString category = d::text(body, "category");
    // Zero, which is also what a missing field gives, means no filter on that field.
    const qint64 state = d::integer(body, "state"), tier = d::integer(body, "tier"), source = d::integer(body, "source");
    QStringList ids;
    // Entries come first, then submissions whose id is not among them, so an id present in both is
    // listed once.
    for (const CatalogPeer::Entry& e : m_catalog->entries()) ids << e.catalogid;
    for (const CatalogPeer::Submission& s : std::as_const(m_catalog->m_submissions))
        if (!ids.contains(s.catalogid)) ids << s.catalogid;
    QStringList found;
    for (const QString& id : std::as_const(ids)) {
        if (!exists(id)) continue;
        const Json row = rowOf(id);
        const Json doc = docOf(id);
        // The title is looked for in the document and in the row, so either one holding the
        // keyword keeps the entry.
        if (!keyword.isEmpty() && !d::holds(doc.value("title", Json()), keyword) && !d::holds(row.value("title", Json()), keyword))
            continue;
        if (!barcode.isEmpty()) {
            const CatalogPeer::Entry* e = m_catalog->entry(id);
            // Barcodes are read from the entry's skus, so a submission without an entry never
            // passes a barcode filter.
            if (!e || std::none_of(e->skus.cbegin(), e->skus.cend(), [&](const CatalogPeer::Sku& s) { return s.barcode == barcode; }))
                continue;
        }
        if (!category.isEmpty() && !m_catalog->under(d::text(row, "category"), category)) continue;
        if (state != 0 && d::integer(row, "state") != state) continue;
        if (tier != 0 && d::integer(row, "tier", 2) != tier) continue;
        if (source != 0 && d::integer(row, "source") != source) continue;
        found << id;
    }
    if (!category.isEmpty()) {
        const QStringList order = m_catalog->categoryOrder.value(category);
        // Ids missing from the saved order all rank at order.size(), behind the sorted ones, and
        // the stable sort keeps their earlier sequence. With order C, A and found A, B, C the
        // result is C, A, B.
        std::stable_sort(found.begin(), found.end(), [&order](const QString& a, const QString& b) {
            const qsizetype ia = order.indexOf(a), ib = order.indexOf(b);
            return (ia < 0 ? order.size() : ia) < (ib < 0 ? order.size() : ib);
        });
    }
    // The cursor is simply an offset into the filtered list. With 5 matches and a limit of 2,
    // after 0 returns next "2", and after 4 returns the last row with an empty next, which ends
    // the paging.
    const qint64 offset = std::max<qint64>(0, d::integer(body, "after"));
    const qint64 limit = std::clamp<qint64>(d::integer(body, "limit", kPageSize), 1, kPageSize);
    Json items = Json::array();
    for (qint64 i = offset; i < std::min<qint64>(found.size(), offset + limit); ++i) items.push_back(rowOf(found[i]));
    const QString next = offset + limit < found.size() ? QString::number(offset + limit) : QString();
    return SealedReply::success(Json{{"items", std::move(items)}, {"next", toStd(next)}});
}

SealedReply ShopLibraryAdminPeer::get(const Json& body) {
    namespace d = shop_library_admin_peer_detail;
    const QString id = d::text(body, "catalogid");
    if (!exists(id)) return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("no such entry"));
    Json out = rowOf(id);
    const Staffed& st = staffOf(id);
    // Must run before ref_price is read below: the first docOf call is what fills st.refPrice. The
    // record already exists after rowOf, so this call inserts nothing and st stays valid.
    Json doc = docOf(id);
    // As the server hands media out: signed for display.
    std::function<void(Json&)> decorate = [&](Json& v) {
        // Any object with a non-empty text "k" counts as media, at whatever depth. The url and
        // expiry are added before the loop over the children starts, because inserting keys while
        // iterating could break the iteration. "attrs" is not descended into.
        if (v.is_object()) {
            if (v.contains("k") && v["k"].is_string() && !v["k"].get<std::string>().empty()) {
                const QString k = QString::fromStdString(v["k"].get<std::string>());
                if (m_media) {
                    m_media->ensure(k);
                    v["url"] = toStd(m_media->store().presign("GET", k, m_media->expiresSec));
                    // Widened to qint64 before the multiplication so that seconds times 1000 is
                    // not computed in a narrower type.
                    v["exp_ms"] = std::to_string(now() + qint64(m_media->expiresSec) * 1000);
                }
            }
            for (auto& [key, child] : v.items())
                if (key != "attrs") decorate(child);
        } else if (v.is_array()) {
            for (Json& child : v) decorate(child);
        }
    };
    // Works on the copy docOf returned, so the signed urls go out in the reply and don't end up in
    // the stored document.
    decorate(doc);
    out["doc"] = std::move(doc);
    out["version"] = std::to_string(st.version);
    out["reason"] = toStd(st.reason);
    out["ref_price"] = st.refPrice;
    out["media_moving"] = false;
    out["ack_ms"] = 0;
    for (const CatalogPeer::Submission& sub : std::as_const(m_catalog->m_submissions)) {
        if (sub.catalogid != id) continue;
        out["src_productid"] = toStd(sub.srcProductid);
        out["src_merchant"] = toStd(sub.merchantid);
        out["submitter_role"] = 1;
    }
    return SealedReply::success(out);
}

// Carries the staff record into the catalogue. Call it only once the record exists, as save and
// state do through staffOf: the lookup by operator[] would otherwise create a default one. For an
// entry the whole content is rebuilt from the document, so that must be filled first.
void ShopLibraryAdminPeer::publish(const QString& catalogid) {
    namespace d = shop_library_admin_peer_detail;
    CatalogPeer::Entry* e = m_catalog->entry(catalogid);
    const Staffed& st = m_staffed[catalogid];
    if (!e) {
        // A submission has no content to rebuild and takes over the state alone, and only 2 to 5;
        // any other state leaves it as it was.
        for (CatalogPeer::Submission& sub : m_catalog->m_submissions)
            if (sub.catalogid == catalogid && (st.state >= 2 && st.state <= 5)) sub.state = st.state;
        return;
    }
    // Binding the returned value to a const reference keeps it alive to the end of the function.
    const Json& doc = d::obj(st.doc);
    e->title = d::obj(doc.value("title", Json::object()));
    e->subtitle = d::obj(doc.value("subtitle", Json::object()));
    e->category = d::text(doc, "category");
    e->form = std::clamp<qint64>(d::integer(doc, "form", 1), 1, 6);
    e->pictures.clear();
    for (const Json& m : d::arr(doc.value("media", Json::array())))
        if (const QString k = d::text(m, "k"); !k.isEmpty()) e->pictures << k;
    e->desc = d::obj(doc.value("desc", Json::object()));
    e->refPrice = d::text(st.refPrice, "MYR");
    e->skus.clear();
    // Keyed by value id without its dimension, so ids have to differ across the document's
    // dimensions; with a repeated id the later name would label both.
    QHash<QString, QString> names;  // value id -> name
    Json specs = Json::array();
    for (const Json& dim : d::arr(doc.value("specs", Json::array()))) {
        Json values = Json::array();
        for (const Json& v : d::arr(d::obj(dim).value("values", Json::array()))) {
            names.insert(d::text(v, "valid"), d::pick(d::obj(v).value("name", Json::object())));
            values.push_back(Json{{"name", d::obj(v).value("name", Json::object())}});
        }
        specs.push_back(Json{{"name", d::obj(dim).value("name", Json::object())}, {"values", values}});
    }
    e->specs = specs;
    for (const Json& s : d::arr(doc.value("skus", Json::array()))) {
        CatalogPeer::Sku sku;
        sku.specKey = d::text(s, "spec_key");
        QStringList label;
        const Json spec = d::obj(d::obj(s).value("spec", Json::object()));
        // Turns the sku's value ids back into names: with "1" named Red and "5" named Large, spec
        // {"1": "1", "2": "5"} gives "Red / Large".
        for (const auto& [dim, valid] : spec.items()) label << names.value(jsonText(valid));
        sku.label = label.join(QStringLiteral(" / "));
        sku.refPrice = d::text(d::obj(s).value("ref", Json::object()), "MYR");
        // Prices fall back both ways: a sku without one takes the entry's, and below an entry
        // without one takes its first sku's. If both are missing they stay empty.
        if (sku.refPrice.isEmpty()) sku.refPrice = e->refPrice;
        sku.barcode = d::text(s, "barcode");
        e->skus << sku;
    }
    if (e->refPrice.isEmpty() && !e->skus.isEmpty()) e->refPrice = e->skus.first().refPrice;
    // The rule for being listed is state 2 and not deleted; state() applies the same test, so
    // change both together.
    e->listed = st.state == 2 && !st.deleted;
}

// Creates an entry when the id is empty or "0", otherwise replaces an existing document as a
// whole. The replacement is refused if the version sent is not the record's current one.
SealedReply ShopLibraryAdminPeer::save(const Json& body) {
    namespace d = shop_library_admin_peer_detail;
    QString id = d::text(body, "catalogid");
    const Json doc = body.is_object() ? body.value("doc", Json()) : Json();
    if (!doc.is_object()) return d::failure(QStringLiteral("shop.bad_doc"), QStringLiteral("no document"), Json{{"path", "doc"}});
    if (d::pick(doc.value("title", Json::object())).trimmed().isEmpty())
        return d::failure(QStringLiteral("shop.bad_title"), QStringLiteral("a title is needed"), Json{{"path", "title"}});
    const bool fresh = id.isEmpty() || id == QLatin1String("0");
    if (fresh) {
        // The index is the list's size before the append, which is exactly the position the new
        // entry gets; swapping the two lines below would make it point one past the entry.
        id = QString::number(m_catalog->m_nextCatalog++);
        CatalogPeer::Entry e;
        e.catalogid = id;
        e.listed = false;
        m_catalog->m_at.insert(id, m_catalog->m_entries.size());
        m_catalog->m_entries.append(e);
        Staffed st;
        st.state = 1;
        // Starts at 0 because the common path below raises it, so a first save returns version 1.
        st.version = 0;
        m_staffed.insert(id, st);
    } else if (!exists(id)) {
        return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("no such entry"));
    }
    if (m_files) {
        // Pictures the entry already holds may stay although they are no platform upload; only
        // keys new to it must pass platformUpload. Without this, saving an entry with its existing
        // pictures would be refused.
        QSet<QString> held;
        if (!fresh) {
            shopMediaKeysIn(docOf(id), held);
            if (const CatalogPeer::Entry* e = m_catalog->entry(id))
                for (const QString& k : e->pictures) held.insert(k);
        }
        for (const Json& m : d::arr(doc.value("media", Json::array())))
            if (const QString k = d::text(m, "k"); !k.isEmpty() && !held.contains(k) && !platformUpload(k))
                return d::failure(QStringLiteral("shop.bad_media"), QStringLiteral("not an upload of the platform"),
                                  Json{{"path", "media"}});
    }
    // Taken after docOf, which may have created the record: a reference from before an insert
    // could be left dangling.
    Staffed& st = staffOf(id);
    if (!fresh) {
        // remove() is true just once per scripted id. With version 3 stored and sent, the record
        // moves to 4 and the save is refused; a retry with 4 then goes through.
        if (m_savedFirst.remove(id)) ++st.version;
        if (d::text(body, "version") != QString::number(st.version)) return d::conflict();
    }
    st.doc = doc;
    // A save without ref_price clears the earlier price instead of keeping it.
    st.refPrice = d::obj(body.value("ref_price", Json::object()));
    ++st.version;
    st.updateMs = now();
    takeUploads(doc);
    publish(id);
    return SealedReply::success(Json{{"catalogid", toStd(id)}, {"version", std::to_string(st.version)}});
}

// Connects the file peer and decides who may upload. Merchant id "0" stands for the platform and
// needs a staff sn; uploads for other merchants are not restricted by this hook. With a null peer,
// save skips its media check and takeUploads does nothing.
void ShopLibraryAdminPeer::acceptUploads(FilePeer* files) {
    m_files = files;
    if (!files) return;
    AdminPeer* staff = m_staff;
    files->mayUpload = [staff](const Json& body, const QString& sn) {
        const bool platform = body.is_object() && body.contains("merchantid") && jsonText(body["merchantid"]) == QLatin1String("0");
        return !platform || (staff && !sn.isEmpty() && staff->allows(sn));
    };
}

void ShopLibraryAdminPeer::takeUploads(const Json& doc) {
    namespace d = shop_library_admin_peer_detail;
    if (!m_files || !m_media) return;
    // The server made each upload's content key, so it opens the committed object and
    // moves the picture into the shop's media, where every signature of the key serves it.
    QSet<QString> keys;
    shopMediaKeysIn(doc, keys);
    // The keys are a set, so a picture used several times in the document is copied once. A key
    // without content is passed over and does not fail the save.
    for (const QString& k : std::as_const(keys)) {
        if (!platformUpload(k)) continue;
        if (const std::optional<QByteArray> bytes = m_files->contentOf(k)) m_media->store().putObject(k, *bytes);
    }
}

// True for a committed "shop_priv" file uploaded under merchant "0". m_files must be set, which
// both callers check first. contains() has to precede the lookup, since operator[] on a const Json
// must not be given a missing key.
bool ShopLibraryAdminPeer::platformUpload(const QString& key) const {
    const auto it = m_files->files().constFind(key);
    return it != m_files->files().constEnd() && it->committed && it->sort == QLatin1String("shop_priv") &&
           it->scope.is_object() && it->scope.contains("merchantid") && jsonText(it->scope["merchantid"]) == QLatin1String("0");
}

// Applies one operation to an existing entry or submission and raises its version. The version is
// compared before the operation is looked at, so a stale caller gets "shop.conflict" even for an
// unknown op.
SealedReply ShopLibraryAdminPeer::state(const Json& body) {
    namespace d = shop_library_admin_peer_detail;
    const QString id = d::text(body, "catalogid");
    if (!exists(id)) return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("no such entry"));
    Staffed& st = staffOf(id);
    if (m_savedFirst.remove(id)) ++st.version;
    if (d::text(body, "version") != QString::number(st.version)) return d::conflict();
    const QString op = d::text(body, "op");
    CatalogPeer::Entry* e = m_catalog->entry(id);
    if (op == QLatin1String("list")) {
        st.state = 2;
        st.reason.clear();
        st.takedown = false;
    } else if (op == QLatin1String("unlist")) {
        st.state = 3;
        st.reason = d::text(body, "reason");
        st.takedown = d::flag(body, "takedown");
    } else if (op == QLatin1String("delete")) {
        // Deleting only sets a mark; exists() then hides the id from the other calls, so a later
        // "list" cannot bring it back.
        st.deleted = true;
        st.takedown = d::flag(body, "takedown");
    } else if (op == QLatin1String("promote") || op == QLatin1String("demote")) {
        // The tier lives on the catalogue entry, and a submission has none to change.
        if (!e) return d::failure(QStringLiteral("shop.bad_state"), QStringLiteral("a submission keeps its tier"));
        e->tier = op == QLatin1String("promote") ? 1 : 2;
    } else {
        return d::failure(QStringLiteral("shop.bad_op"), QStringLiteral("unknown operation"), Json{{"path", "op"}});
    }
    ++st.version;
    st.updateMs = now();
    // An entry just gets its listed flag renewed. Calling publish here would rebuild it from
    // st.doc, which is still null if neither get, list nor save has filled it, and the entry would
    // lose its title, pictures and skus.
    if (e) {
        e->listed = st.state == 2 && !st.deleted;
    } else {
        publish(id);
    }
    return SealedReply::success(Json{{"version", std::to_string(st.version)}});
}

SealedReply ShopLibraryAdminPeer::sort(const Json& body) {
    namespace d = shop_library_admin_peer_detail;
    const QString category = d::text(body, "category");
    if (category.isEmpty()) return d::failure(QStringLiteral("shop.bad_category"), QStringLiteral("no category"));
    QStringList ids;
    for (const Json& id : d::arr(body.value("ids", Json::array()))) ids << jsonText(id);
    // Replaces the category's whole order. The ids are not checked: one that matches nothing has
    // no effect, and entries left out come after the named ones in list.
    m_catalog->categoryOrder.insert(category, ids);
    return SealedReply::success(Json::object());
}

// Signs just the keys found in this entry's document or pictures. Other keys do not fail the call:
// they are noted in refusedKeys and missing from the items, so callers must match results by key
// and not by position.
SealedReply ShopLibraryAdminPeer::sign(const Json& body) {
    namespace d = shop_library_admin_peer_detail;
    const QString id = d::text(body, "catalogid");
    if (!exists(id)) return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("no such entry"));
    QSet<QString> owned;
    shopMediaKeysIn(docOf(id), owned);
    if (const CatalogPeer::Entry* e = m_catalog->entry(id))
        for (const QString& k : e->pictures) owned.insert(k);
    Json items = Json::array();
    for (const Json& key : d::arr(body.value("keys", Json::array()))) {
        const QString k = jsonText(key);
        if (!owned.contains(k)) {
            refusedKeys << k;
            continue;
        }
        signedKeys << k;
        QString url;
        if (m_media) {
            m_media->ensure(k);
            url = m_media->store().presign("GET", k, m_media->expiresSec);
        }
        // Without a media peer the url is empty and the expiry is taken as 900 seconds, that is
        // 900,000 ms from now.
        items.push_back(Json{{"key", toStd(k)}, {"url", toStd(url)},
                             {"exp_ms", std::to_string(now() + qint64(m_media ? m_media->expiresSec : 900) * 1000)}});
    }
    return SealedReply::success(Json{{"items", std::move(items)}});
}

// Extends the merchant's view of a job with staff fields derived from its state: state 1 has no
// attempt yet, 2 and 7 name a worker, 5 reports an error, and only 2 holds a lease, ending 60
// seconds after the last update.
Json ShopLibraryAdminPeer::staffJob(const ClonePeer::Job& job) const {
    Json out = m_clones->jobJson(job);
    out["user_sn"] = toStd(job.ownerSn);
    out["attempts"] = job.state == 1 ? 0 : 1;
    out["last_error"] = job.state == 5 ? "step failed" : "";
    out["worker"] = job.state == 2 || job.state == 7 ? "worker-1" : "";
    out["lease_ms"] = job.state == 2 ? job.updateMs + 60'000 : 0;
    Json issues = Json::array();
    for (const Json& i : job.issues) issues.push_back(i);
    out["issues"] = std::move(issues);
    out["industryid"] = job.kind == 2 ? toStd(job.sourceId) : "";
    return out;
}

SealedReply ShopLibraryAdminPeer::cloneList(const Json& body) {
    namespace d = shop_library_admin_peer_detail;
    const qint64 state = d::integer(body, "state");
    const QString userSn = d::text(body, "user_sn"), merchantid = d::text(body, "merchantid");
    const bool stuck = d::flag(body, "stuck");
    // Pointers into the job list, valid because nothing changes that list before the page is
    // built.
    QList<const ClonePeer::Job*> found;
    for (const ClonePeer::Job& job : std::as_const(m_clones->m_jobs)) {
        if (state != 0 && job.state != state) continue;
        if (!userSn.isEmpty() && job.ownerSn != userSn) continue;
        if (!merchantid.isEmpty() && job.target != merchantid) continue;
        // Stuck means state 7, so combining the flag with another state filter finds nothing.
        if (stuck && job.state != 7) continue;
        found << &job;
    }
    const qint64 offset = std::max<qint64>(0, d::integer(body, "after"));
    const qint64 limit = std::clamp<qint64>(d::integer(body, "limit", kPageSize), 1, kPageSize);
    Json items = Json::array();
    for (qint64 i = offset; i < std::min<qint64>(found.size(), offset + limit); ++i)
        items.push_back(staffJob(*found[i]));
    const QString next = offset + limit < found.size() ? QString::number(offset + limit) : QString();
    return SealedReply::success(Json{{"items", std::move(items)}, {"next", toStd(next)}});
}

// Cancel moves a job from state 1, 2, 5 or 7 to 6; retry moves 5 or 7 back to 2. A second cancel
// is therefore refused, and so is a retry after a cancel. Any path not ending in "/cancel" is
// treated as a retry.
SealedReply ShopLibraryAdminPeer::cloneWrite(const QString& path, const Json& body) {
    namespace d = shop_library_admin_peer_detail;
    const QString jobid = d::text(body, "jobid");
    ClonePeer::Job* job = nullptr;
    for (ClonePeer::Job& j : m_clones->m_jobs)
        if (j.jobid == jobid) job = &j;
    if (!job) return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("no such job"));
    if (path.endsWith(QLatin1String("/cancel"))) {
        if (job->state != 1 && job->state != 2 && job->state != 5 && job->state != 7)
            return d::failure(QStringLiteral("shop.clone_not_active"), QStringLiteral("This clone is no longer running"));
        job->state = 6;
    } else {
        if (job->state != 5 && job->state != 7)
            return d::failure(QStringLiteral("shop.clone_no_retry"), QStringLiteral("This clone cannot be retried"));
        job->state = 2;
    }
    job->updateMs = now();
    return SealedReply::success(Json::object());
}

SealedReply ShopLibraryAdminPeer::write(const QString& path, const Json& body, const QString& sn,
                                   const std::function<SealedReply()>& run) {
    // Counting inside the step means a write is counted when its handler really runs, including
    // when that handler then refuses it. The path and handler are held by value, so the step does
    // not depend on this call's arguments.
    auto counted = [this, path, run]() {
        ++m_writes[path];
        return run();
    };
    if (!m_auth) return counted();
    return m_auth->authenticatorStep(path, body, sn, counted);
}

QStringList ShopLibraryAdminPeer::seedDemo() {
    // The demo store's submissions, so the submissions pane has rows before any merchant opened theirs.
    m_catalog->seedSubmissions(QStringLiteral("1001"));
    const QList<CatalogPeer::Entry>& entries = m_catalog->entries();
    if (entries.size() > 6) {
        staffOf(entries[1].catalogid).reports = 3;
        // This reference is last used before staffOf is called for the next entry, whose insert
        // could move the record.
        Staffed& off = staffOf(entries[2].catalogid);
        off.state = 3;
        off.reason = QStringLiteral("dup");
        m_catalog->entry(entries[2].catalogid)->listed = false;
        staffOf(entries[3].catalogid).state = 4;
        m_catalog->entry(entries[3].catalogid)->listed = false;
    }
    return {QStringLiteral("shop library: %1 catalogue entries, %2 submissions, %3 clone jobs, %4 industry templates")
                .arg(entries.size())
                .arg(m_catalog->m_submissions.size())
                .arg(m_clones->m_jobs.size())
                .arg(m_clones->templates.size())};
}

SealedReply ShopLibraryAdminPeer::answer(const QString& path, const Json& raw, const PeerSession& session) {
    namespace d = shop_library_admin_peer_detail;
    // The handlers call body.value(), which throws on anything but an object, so other bodies
    // become an empty object here.
    const Json body = raw.is_object() ? raw : Json::object();
    // Recorded before the staff check, so a refused request shows up in bodies too.
    bodies[path].append(body);
    if (auto refusal = staffRefusal(m_staff, session)) return *refusal;
    const QString sn = session.sn;
    if (path == QLatin1String("/admin/shop/catalog/list")) return list(body);
    if (path == QLatin1String("/admin/shop/catalog/get")) {
        // Nobody reviews an entry they submitted themselves.
        if (!sn.isEmpty() && submitters.value(d::text(body, "catalogid")) == sn)
            return d::failure(QStringLiteral("shop.review_self"), QStringLiteral("You submitted this entry."));
        return get(body);
    }
    if (path == QLatin1String("/admin/shop/catalog/sign")) return sign(body);
    if (path == QLatin1String("/admin/shop/catalog/save")) return write(path, body, sn, [this, body] { return save(body); });
    if (path == QLatin1String("/admin/shop/catalog/state")) return write(path, body, sn, [this, body] { return state(body); });
    if (path == QLatin1String("/admin/shop/catalog/sort")) return write(path, body, sn, [this, body] { return sort(body); });
    if (path == QLatin1String("/admin/shop/clone/list")) return cloneList(body);
    if (path == QLatin1String("/admin/shop/clone/get")) {
        for (const ClonePeer::Job& job : std::as_const(m_clones->m_jobs))
            if (job.jobid == d::text(body, "jobid")) return SealedReply::success(staffJob(job));
        return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("no such job"));
    }
    if (path == QLatin1String("/admin/shop/clone/cancel") || path == QLatin1String("/admin/shop/clone/retry"))
        return write(path, body, sn, [this, path, body] { return cloneWrite(path, body); });
    if (path == QLatin1String("/admin/shop/industry/list")) {
        // When set, the hook supplies the complete list; otherwise the rows come from the clone
        // peer's templates, each shown as listed, with the number of kind 2 jobs made from it as
        // its uses.
        if (industryRows) return SealedReply::success(Json{{"items", industryRows()}, {"next", ""}});
        Json items = Json::array();
        for (const ClonePeer::Template& t : std::as_const(m_clones->templates)) {
            Json row = m_clones->briefOf(t);
            row["state"] = 2;
            row["uses"] = std::count_if(m_clones->m_jobs.cbegin(), m_clones->m_jobs.cend(),
                                        [&t](const ClonePeer::Job& j) { return j.kind == 2 && j.sourceId == t.industryid; });
            items.push_back(std::move(row));
        }
        return SealedReply::success(Json{{"items", std::move(items)}, {"next", ""}});
    }
    if (path == QLatin1String("/admin/shop/industry/sort")) {
        return write(path, body, sn, [this, body] {
            QStringList ids;
            for (const Json& id : shop_library_admin_peer_detail::arr(body.value("ids", Json::array()))) ids << jsonText(id);
            std::stable_sort(m_clones->templates.begin(), m_clones->templates.end(),
                             [&ids](const ClonePeer::Template& a, const ClonePeer::Template& b) {
                                 const qsizetype ia = ids.indexOf(a.industryid), ib = ids.indexOf(b.industryid);
                                 // Templates not named all rank behind the named ones and keep
                                 // their sequence, as in the catalogue's list. The clone peer's
                                 // own list is reordered, so whatever reads it sees the new order.
                                 return (ia < 0 ? ids.size() : ia) < (ib < 0 ? ids.size() : ib);
                             });
            return SealedReply::success(Json::object());
        });
    }
    return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("unknown path"));
}

void ShopLibraryAdminPeer::install(TestPeer& api) {
    for (const char* p : shop_library_admin_peer_detail::kPaths) {
        const QString path = QString::fromLatin1(p);
        // The handler holds its own copy of the path, since the loop's variable is gone by the
        // time a call arrives. It also holds this peer's pointer, so the peer must outlive the
        // calls made through api.
        api.onSealedCall(QStringLiteral("/api/v1") + path,
                         [this, path](const SealedCall& call) { return answer(path, call.body, call.session); });
    }
}

}  // namespace zk::peer
