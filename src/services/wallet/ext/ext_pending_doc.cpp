/*
 * Turns one account's pending document between stored text and typed records. ExtPendingDoc::parse
 * keeps the raw JSON, the getters check a section when it is asked for, the setters replace a
 * section, and encode gives the text to write or none when nothing is left. The pending and
 * tombstone sections are strict and throw ExtStoreCorrupt on damage, while settled hashes and
 * alerts are advisory and skip entries that do not read. A getter's result is a copy, so a change
 * reaches the document only through the matching setter.
 */
#include "services/wallet/ext/ext_pending_doc.h"

#include "platform/wallet_core/wallet_encoding.h"

#include <QRegularExpression>

#include <algorithm>

namespace zk {

namespace ext_pending_doc_detail {

[[noreturn]] void bad(const char* key) {
    throw ExtRecordFormatError(QStringLiteral("ext_pending.") + QString::fromLatin1(key));
}

// The result points into map, so it is valid only while map lives unchanged. An absent key gives
// null, which isInt accepts but other callers must test first.
const Json* at(const Json& map, const char* key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

QString text(const Json& map, const char* key) {
    const Json* v = at(map, key);
    if (!v || !v->is_string()) bad(key);
    return toQString(v->get<std::string>());
}

// JSON integers may be unsigned 64-bit. A value above the qint64 maximum, such as
// 9223372036854775808, is refused here because get<qint64>() would turn it negative.
bool isInt(const Json* v) {
    if (!v || !v->is_number_integer()) return false;
    return !(v->is_number_unsigned() && v->get<quint64>() > quint64(std::numeric_limits<qint64>::max()));
}

// Missing, non-integer, too large and negative values all end in the same error naming the key;
// zero passes.
qint64 natural(const Json& map, const char* key) {
    const Json* v = at(map, key);
    if (!isInt(v) || v->get<qint64>() < 0) bad(key);
    return v->get<qint64>();
}

// The anchored pattern must cover the whole string, so an empty text, a sign, a space or a decimal
// point fails.
bool digits(const QString& s) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    return re.match(s).hasMatch();
}

bool lowerHash(const QString& s) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("0x[0-9a-f]{64}")));
    return re.match(s).hasMatch();
}

bool anyHash(const QString& s) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("0x[0-9a-fA-F]{64}")));
    return re.match(s).hasMatch();
}

// Reads 0 for a missing or unusable number, which is below the first number handed out (1), so it
// never raises the highest value found by tombAppend.
qint64 seqOf(const Json& j) {
    const Json* v = at(j, "seq");
    return isInt(v) ? v->get<qint64>() : 0;
}

// The sort is stable, so entries with equal numbers keep their stored order.
void sortBySeq(QList<Json>& list) {
    std::stable_sort(list.begin(), list.end(), [](const Json& a, const Json& b) { return seqOf(a) < seqOf(b); });
}

}  // namespace ext_pending_doc_detail

// These names are the stored form of the state. Renaming one makes existing records with the old
// name unreadable, because fromJson rejects a state that extStateOf does not find.
QString extStateName(ExtPendingState s) {
    switch (s) {
    case ExtPendingState::created: return QStringLiteral("created");
    case ExtPendingState::requested: return QStringLiteral("requested");
    case ExtPendingState::unknown: return QStringLiteral("unknown");
    case ExtPendingState::submitted: return QStringLiteral("submitted");
    case ExtPendingState::mismatch: return QStringLiteral("mismatch");
    }
    // Reached only by a value outside the enumeration; the empty name matches no state when read
    // back.
    return {};
}

// Compares against extStateName instead of holding a second table, so the two directions cannot
// drift apart. A new state must also be added to this list, or it can be written but not read.
std::optional<ExtPendingState> extStateOf(const QString& name) {
    for (ExtPendingState s : {ExtPendingState::created, ExtPendingState::requested, ExtPendingState::unknown,
                              ExtPendingState::submitted, ExtPendingState::mismatch})
        if (extStateName(s) == name) return s;
    return std::nullopt;
}

// The lower-cased text is tested for shape first, then the checksum form is rebuilt and compared
// with the text exactly as given. An address whose checksum form has capitals is therefore refused
// when written all in lower case.
bool extIsEip55(const QString& text) {
    if (!wallet::isEvmAddressText(text.toLower())) return false;
    return wallet::eip55(text.toLower()) == text;
}

// The address is lower-cased so that two spellings of one address share a key: net "a", network
// "b" and from "0xAB" give "a|b|0xab". The address stays last because ExtPendingStore::keyHint
// cuts after the last bar.
QString ExtPendingTx::keyOf(const QString& net, const QString& network, const QString& from) {
    return net + QLatin1Char('|') + network + QLatin1Char('|') + from.toLower();
}

// Field names and types must match fromJson. The dump of this object is also what sameAs compares,
// so a field left out here would be lost on disk and ignored when two records are compared.
Json ExtPendingTx::toJson() const {
    Json j = Json::object();
    j["key"] = toStd(key);
    j["net"] = toStd(net);
    j["network"] = toStd(network);
    j["chain_id"] = chainId;
    j["from"] = toStd(from);
    j["kind"] = kind;
    j["to"] = toStd(to);
    j["contract"] = toStd(contract);
    j["amount"] = toStd(amount);
    j["symbol"] = toStd(symbol);
    j["decimals"] = decimals;
    j["tx_to"] = toStd(txTo);
    j["value"] = toStd(value);
    j["data"] = toStd(data);
    j["nonce"] = nonce;
    j["via"] = toStd(via);
    j["state"] = toStd(extStateName(state));
    j["txid"] = toStd(txid);
    j["sent_at"] = sentAt;
    j["seen_at"] = seenAt;
    j["hash_at"] = hashAt;
    j["source"] = toStd(source);
    j["peer"] = toStd(peer);
    j["reqid"] = toStd(reqid);
    j["looked"] = looked;
    return j;
}

// Field types are checked first and the rules between fields last, and the first failure ends the
// reading. The order of the lines therefore decides which key the error names when several are
// wrong.
ExtPendingTx ExtPendingTx::fromJson(const Json& map) {
    namespace d = ext_pending_doc_detail;
    // A value that is not an object has no field to blame, so it reports the first field that
    // would have been looked up.
    if (!map.is_object()) d::bad("looked");
    const Json* looked = d::at(map, "looked");
    if (!looked || !looked->is_boolean()) d::bad("looked");
    const Json* state = d::at(map, "state");
    if (!state || !state->is_string()) d::bad("state");
    const std::optional<ExtPendingState> s = extStateOf(toQString(state->get<std::string>()));
    if (!s) d::bad("state");
    ExtPendingTx r;
    r.looked = looked->get<bool>();
    r.state = *s;
    r.key = d::text(map, "key");
    r.net = d::text(map, "net");
    r.network = d::text(map, "network");
    r.chainId = d::natural(map, "chain_id");
    r.from = d::text(map, "from");
    r.kind = d::natural(map, "kind");
    r.to = d::text(map, "to");
    r.contract = d::text(map, "contract");
    r.amount = d::text(map, "amount");
    r.symbol = d::text(map, "symbol");
    r.decimals = d::natural(map, "decimals");
    r.txTo = d::text(map, "tx_to");
    r.value = d::text(map, "value");
    r.data = d::text(map, "data");
    r.nonce = d::natural(map, "nonce");
    r.via = d::text(map, "via");
    r.txid = d::text(map, "txid");
    r.sentAt = d::natural(map, "sent_at");
    r.seenAt = d::natural(map, "seen_at");
    r.hashAt = d::natural(map, "hash_at");
    r.source = d::text(map, "source");
    r.peer = d::text(map, "peer");
    r.reqid = d::text(map, "reqid");
    // The key is derived again from the record's own fields, so a record whose network or address
    // was changed without its key does not read. An empty net is accepted, but network and from
    // must be filled.
    if (r.network.isEmpty() || r.from.isEmpty() || r.key != keyOf(r.net, r.network, r.from)) d::bad("key");
    if (!d::digits(r.amount)) d::bad("amount");
    if (!extIsEip55(r.from)) d::bad("from");
    // An empty hash is allowed here for states that may not have one yet. A hash with capitals is
    // refused, so a hash must be lower-cased before it is stored.
    if (!r.txid.isEmpty() && !d::lowerHash(r.txid)) d::bad("txid");
    // These two states are about a known transaction, so a record in either of them without a hash
    // is damaged.
    if ((r.state == ExtPendingState::submitted || r.state == ExtPendingState::mismatch) && r.txid.isEmpty())
        d::bad("txid");
    return r;
}

// Besides the summary fields, the full record is kept in cleared: ExtPendingStore::revive matches
// a late result against it, and lookupExclude takes its key and hash. The seq stays 0 until
// tombAppend gives the tombstone its place.
ExtTombstone ExtTombstone::of(const ExtPendingTx& record, qint64 now) {
    ExtTombstone t;
    t.to = record.to;
    t.contract = record.contract;
    t.amount = record.amount;
    t.symbol = record.symbol;
    t.network = record.network;
    t.clearedAt = now;
    t.cleared = record;
    return t;
}

// The seq is not written, so whoever stores this object must add it; tombsRaw rejects an entry
// without one. The optional fields are written only when set, and fromJson reads their absence as
// none and false.
Json ExtTombstone::toJson() const {
    Json j = Json::object();
    j["to"] = toStd(to);
    j["contract"] = toStd(contract);
    j["amount"] = toStd(amount);
    j["symbol"] = toStd(symbol);
    j["network"] = toStd(network);
    j["cleared_at"] = clearedAt;
    if (cleared) j["cleared"] = cleared->toJson();
    if (revived) j["revived"] = true;
    return j;
}

// Damage in the tombstone's own fields throws the error for the section, while a damaged cleared
// record throws the error of ExtPendingTx::fromJson. Both have the same type, so tombsRaw catches
// either one.
ExtTombstone ExtTombstone::fromJson(const Json& map) {
    namespace d = ext_pending_doc_detail;
    const ExtRecordFormatError bad(QStringLiteral("ext_tombstones"));
    if (!map.is_object()) throw bad;
    ExtTombstone t;
    // The two arrays run in parallel: position i in keys fills the field at position i in texts,
    // so they must be changed together with the loop bound.
    QString* texts[] = {&t.to, &t.contract, &t.amount, &t.symbol, &t.network};
    const char* keys[] = {"to", "contract", "amount", "symbol", "network"};
    for (int i = 0; i < 5; ++i) {
        const Json* v = d::at(map, keys[i]);
        if (!v || !v->is_string()) throw bad;
        *texts[i] = toQString(v->get<std::string>());
    }
    const Json* cleared = d::at(map, "cleared_at");
    if (!d::isInt(cleared)) throw bad;
    t.clearedAt = cleared->get<qint64>();
    if (!d::digits(t.amount)) throw bad;
    const Json* rec = d::at(map, "cleared");
    // A null is taken as absent for cleared and revived, but another wrong type is damage.
    if (rec && !rec->is_null() && !rec->is_object()) throw bad;
    const Json* revived = d::at(map, "revived");
    if (revived && !revived->is_null() && !revived->is_boolean()) throw bad;
    if (rec && rec->is_object()) t.cleared = ExtPendingTx::fromJson(*rec);
    t.revived = revived && revived->is_boolean() && revived->get<bool>();
    // A missing seq is not an error here and reads as 0; tombsRaw enforces it for stored entries.
    t.seq = d::seqOf(map);
    return t;
}

// The short form has 8 + 1 + 4 = 13 characters, so a text below 13 would not get shorter. A full
// hash of 66 characters keeps "0x" with 6 digits in front and the last 4 digits.
QString ExtAlert::shortTxid() const {
    if (txid.size() < 13) return txid;
    return txid.left(8) + QChar(0x2026) + txid.right(4);
}

// No text means no file and gives a usable empty document. Text that is not a JSON object with "v"
// equal to 1 gives a broken document instead of an exception, so that the reset operations can
// still load it and tell the two cases apart.
ExtPendingDoc ExtPendingDoc::parse(const std::optional<QString>& text) {
    ExtPendingDoc doc;
    if (!text) {
        doc.m_doc = Json{{"v", 1}};
        return doc;
    }
    const std::optional<Json> j = parseJson(text->toUtf8());
    const Json* v = j && j->is_object() ? ext_pending_doc_detail::at(*j, "v") : nullptr;
    if (!v || !ext_pending_doc_detail::isInt(v) || v->get<qint64>() != 1) {
        doc.m_broken = true;
        doc.m_doc = Json::object();
        return doc;
    }
    // The whole object is kept, including sections this code does not know, and encode writes
    // those back.
    doc.m_doc = *j;
    return doc;
}

// Only the section itself is checked, not its records. A store operation on one key can therefore
// go on while another record is unreadable, and the raw value of that other record is written back
// unchanged.
QList<QPair<QString, Json>> ExtPendingDoc::pendingRaw() const {
    if (m_broken) throw ExtStoreCorrupt(QStringLiteral("ext_pending"), {});
    const auto it = m_doc.find("pending");
    if (it == m_doc.end()) return {};
    if (!it->is_object()) throw ExtStoreCorrupt(QStringLiteral("ext_pending"), {});
    QList<QPair<QString, Json>> out;
    for (auto e = it->begin(); e != it->end(); ++e) out.append({toQString(e.key()), e.value()});
    return out;
}

// A record that reads well but sits under another key counts as unreadable, because a lookup by
// map key would otherwise return a record for a different address or network.
std::optional<ExtPendingTx> ExtPendingDoc::parseEntry(const QString& key, const Json& value) {
    if (!value.is_object()) return std::nullopt;
    try {
        ExtPendingTx r = ExtPendingTx::fromJson(value);
        if (r.key != key) return std::nullopt;
        return r;
    } catch (const ExtRecordFormatError&) {
        return std::nullopt;
    }
}

// All or nothing: the loop runs to the end so that the exception names every unreadable key at
// once, and no partial list is returned.
QList<ExtPendingTx> ExtPendingDoc::pending() const {
    QList<ExtPendingTx> out;
    QStringList bad;
    for (const auto& [key, value] : pendingRaw()) {
        std::optional<ExtPendingTx> r = parseEntry(key, value);
        if (r) out.append(*r);
        else bad.append(key);
    }
    if (!bad.isEmpty()) throw ExtStoreCorrupt(QStringLiteral("ext_pending"), bad);
    return out;
}

// An empty section is removed instead of stored as {}, because encode decides by the presence of
// sections whether the file is still needed.
void ExtPendingDoc::setPending(const QList<QPair<QString, Json>>& map) {
    if (map.isEmpty()) {
        m_doc.erase("pending");
        return;
    }
    Json obj = Json::object();
    for (const auto& [k, v] : map) obj[toStd(k)] = v;
    m_doc["pending"] = obj;
}

// Entries are returned as raw JSON so that they can be written back with their seq. The positions
// in the exception count from 0 in stored order, before sorting: if the second of three entries is
// damaged, the list holds "1".
QList<Json> ExtPendingDoc::tombsRaw() const {
    namespace d = ext_pending_doc_detail;
    const QString section = QStringLiteral("ext_tombstones");
    if (m_broken) throw ExtStoreCorrupt(section, {});
    const auto it = m_doc.find("tombs");
    if (it == m_doc.end()) return {};
    if (!it->is_array()) throw ExtStoreCorrupt(section, {});
    QList<Json> out;
    QStringList bad;
    int i = 0;
    for (const Json& e : *it) {
        // Numbers start at 1 in tombAppend, so 0 or less cannot be a stored position.
        bool ok = e.is_object() && d::isInt(d::at(e, "seq")) && d::seqOf(e) >= 1;
        if (ok) {
            try {
                ExtTombstone::fromJson(e);
            } catch (const ExtRecordFormatError&) {
                ok = false;
            }
        }
        if (ok) out.append(e);
        else bad.append(QString::number(i));
        ++i;
    }
    if (!bad.isEmpty()) throw ExtStoreCorrupt(section, bad);
    d::sortBySeq(out);
    return out;
}

void ExtPendingDoc::setTombs(const QList<Json>& list) {
    if (list.isEmpty()) {
        m_doc.erase("tombs");
        return;
    }
    Json arr = Json::array();
    for (const Json& j : list) arr.push_back(j);
    m_doc["tombs"] = arr;
}

// Works on its own copy; the caller must pass the result to setTombs. With seqs 3 and 7 the new
// entry gets 8. With 20 entries numbered 1 to 20 it gets 21 and number 1 is dropped, so the new
// tombstone always survives the limit.
QList<Json> ExtPendingDoc::tombAppend(QList<Json> list, const ExtTombstone& tomb) {
    namespace d = ext_pending_doc_detail;
    qint64 high = 0;
    for (const Json& j : list) high = std::max(high, d::seqOf(j));
    Json t = tomb.toJson();
    t["seq"] = high + 1;
    list.append(t);
    d::sortBySeq(list);
    while (list.size() > kExtMaxTombs) list.removeFirst();
    return list;
}

// Unlike the strict sections, a broken document, a wrong section type or a malformed entry is
// passed over, so this never throws for damage.
QList<ExtSettled> ExtPendingDoc::settledRaw() const {
    namespace d = ext_pending_doc_detail;
    QList<ExtSettled> out;
    if (m_broken) return out;
    const auto it = m_doc.find("settled");
    if (it == m_doc.end() || !it->is_array()) return out;
    for (const Json& e : *it) {
        if (!e.is_object()) continue;
        const Json* k = d::at(e, "key");
        const Json* t = d::at(e, "txid");
        const Json* a = d::at(e, "at");
        if (!k || !k->is_string() || !t || !t->is_string() || !d::isInt(a)) continue;
        out.append({toQString(k->get<std::string>()), toQString(t->get<std::string>()), a->get<qint64>()});
    }
    return out;
}

// The section is rebuilt from settledRaw, so malformed entries disappear on this write. Entries
// more than one day (86400000 ms) older than at go too; one exactly a day old stays.
void ExtPendingDoc::addSettled(const QString& key, const QString& txid, qint64 at) {
    QList<ExtSettled> kept;
    for (const ExtSettled& s : settledRaw())
        if (s.at >= at - kExtDayMs) kept.append(s);
    kept.append({key, txid, at});
    // The list is in insertion order, not time order, so the oldest entry has to be searched for.
    // Among equal times the one stored first is removed.
    while (kept.size() > kExtMaxSettled) {
        // The oldest by time goes first.
        auto oldest = std::min_element(kept.begin(), kept.end(),
                                       [](const ExtSettled& a, const ExtSettled& b) { return a.at < b.at; });
        kept.erase(oldest);
    }
    Json arr = Json::array();
    for (const ExtSettled& s : kept) arr.push_back(Json{{"key", toStd(s.key)}, {"txid", toStd(s.txid)}, {"at", s.at}});
    m_doc["settled"] = arr;
}

// Tolerant like settledRaw: damaged alerts are left out and do not block reading.
QList<ExtAlert> ExtPendingDoc::alertsRaw() const {
    namespace d = ext_pending_doc_detail;
    QList<ExtAlert> out;
    if (m_broken) return out;
    const auto it = m_doc.find("alerts");
    if (it == m_doc.end() || !it->is_array()) return out;
    for (const Json& e : *it) {
        if (!e.is_object()) continue;
        const Json* k = d::at(e, "key");
        const Json* n = d::at(e, "network");
        const Json* t = d::at(e, "txid");
        const Json* a = d::at(e, "at");
        const Json* s = d::at(e, "seq");
        if (!k || !k->is_string() || !n || !n->is_string() || !t || !t->is_string() || !d::isInt(a) || !d::isInt(s))
            continue;
        out.append({toQString(k->get<std::string>()), toQString(n->get<std::string>()), toQString(t->get<std::string>()),
                    a->get<qint64>(), s->get<qint64>()});
    }
    return out;
}

void ExtPendingDoc::setAlerts(const QList<ExtAlert>& list) {
    if (list.isEmpty()) {
        m_doc.erase("alerts");
        return;
    }
    Json arr = Json::array();
    for (const ExtAlert& a : list)
        arr.push_back(Json{{"key", toStd(a.key)}, {"network", toStd(a.network)}, {"txid", toStd(a.txid)},
                           {"at", a.at}, {"seq", a.seq}});
    m_doc["alerts"] = arr;
}

// The new seq is one above the highest in the list, which makes it unique there for dismissAlert.
// Beyond 20 alerts the lowest numbers are dropped, so the new one stays.
void ExtPendingDoc::addAlert(const QString& key, const QString& network, const QString& txid, qint64 at) {
    QList<ExtAlert> list = alertsRaw();
    qint64 high = 0;
    for (const ExtAlert& a : list) high = std::max(high, a.seq);
    list.append({key, network, txid, at, high + 1});
    std::stable_sort(list.begin(), list.end(), [](const ExtAlert& a, const ExtAlert& b) { return a.seq < b.seq; });
    while (list.size() > kExtMaxAlerts) list.removeFirst();
    setAlerts(list);
}

// None tells the box to delete the file: "v" or unknown sections alone do not keep it. A broken
// document holds an empty object and would also give none, so a caller must check for damage
// before writing or the unreadable file is lost.
std::optional<QString> ExtPendingDoc::encode() const {
    if (!has("pending") && !has("tombs") && !has("settled") && !has("alerts")) return std::nullopt;
    Json out = Json::object();
    out["v"] = 1;
    for (auto it = m_doc.begin(); it != m_doc.end(); ++it)
        if (it.key() != "v") out[it.key()] = it.value();
    return QString::fromUtf8(jsonBytes(out));
}

}  // namespace zk
