/*
 * Reads a store's payment methods, locations and QR candidates from JSON, gives their labels, and
 * builds and checks what is saved. Both list readers pass each row through ShopPayMethod::fromJson
 * with the caller's current time, which turns a remaining time into a fixed deadline. Notes are
 * read per language by noteOf, checked by shopPayNoteErrors and written by shopPayNoteBody; the
 * last two trim the text, so what is checked is what is sent.
 */
#include "models/shop/common/shop_pay_method.h"

#include "core/text/code_key.h"
#include "core/translator.h"
#include "models/shop/common/shop_read.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace zk {

namespace shop_pay_method_detail {

// Trimmed here so that a text of blanks counts as empty in the callers' isEmpty tests.
QString text(const Json& value, const char* key) {
    return shop_read::str(shop_read::at(value, key)).trimmed();
}

// An absent id and a sent "0" end up equal, so later code has one form of "none" to compare with.
QString idOr0(const Json& value, const char* key) {
    const QString id = text(value, key);
    return id.isEmpty() ? QStringLiteral("0") : id;
}

qint64 integer(const Json& value, const char* key) {
    return shop_read::integer(shop_read::at(value, key));
}

// True, 1 or "1"; absent or null: the fallback.
bool flagOr(const Json& value, const char* key, bool fallback) {
    if (!shop_read::has(value, key)) return fallback;
    const Json& v = shop_read::at(value, key);
    // A text is compared exactly, so "true" reads as false. The fallback does not apply once a
    // value is present.
    if (v.is_string()) return v.get<std::string>() == "1";
    return shop_read::flag(v);
}

bool flag(const Json& value, const char* key) {
    return flagOr(value, key, false);
}

ShopLabels noteOf(const Json& value) {
    const Json& m = shop_read::map(shop_read::at(value, "note"));
    QMap<QString, QString> texts;
    // Every language gets an entry, with an empty text where the server sent none.
    for (const QString& lang : ShopLabels::langs()) texts.insert(lang, text(m, lang.toUtf8().constData()));
    return ShopLabels(std::move(texts));
}

const QRegularExpression& noteBadChar() {
    // Covers the control characters, so a tab or line break inside a note matches. The pattern is
    // built once, on first use.
    static const QRegularExpression re(QStringLiteral("[\\x{0000}-\\x{001F}\\x{007F}-\\x{009F}]"));
    return re;
}

}  // namespace shop_pay_method_detail

QString ShopPayKind::label(qint64 kind) {
    // A kind outside 1 to 5 shows as its bare number, 7 as "7", whereas name() gives the
    // translated text for an unknown kind.
    if (kind < 1 || kind > 5) return QString::number(kind);
    return zk::tr(QStringLiteral("shoppay_kind_") + QString::number(kind));
}

QString ShopPayKind::name(qint64 kind) { return zk::tr(ShopPayMethod::labelKey(kind)); }

QString ShopPayKind::detail(qint64 kind) {
    // Any kind without a detail text of its own shares that of 4, so 9 reads shoppay_detail_4.
    const qint64 k = (kind == 1 || kind == 2 || kind == 3 || kind == 5) ? kind : 4;
    return zk::tr(QStringLiteral("shoppay_detail_") + QString::number(k));
}

QString ShopPayKind::descKey(qint64 kind) {
    return codeKey(QLatin1String("shoppay_desc_"), kind, 1, 5);
}

bool ShopPayKind::payable(qint64 kind) { return kind >= 2 && kind <= 5; }

QString ShopPayMethod::labelKey(qint64 kind) {
    if (kind < 1 || kind > 5) return QStringLiteral("shoppay_kind_unknown");
    return QStringLiteral("shoppay_kind_") + QString::number(kind);
}

QString ShopPayMethod::title() const {
    switch (method) {
        case 1:
            return ShopPayKind::label(1) + QLatin1Char(' ') + asset;
        case 3:
            // The separator appears only when there is a network name to follow it; the QR label
            // below is handled alike.
            return networkName.isEmpty() ? symbol : symbol + QStringLiteral(" · ") + networkName;
        case 5: {
            const QString kind = ShopPayKind::label(5);
            return qrLabel.isEmpty() ? kind : kind + QStringLiteral(" · ") + qrLabel;
        }
        default:
            return ShopPayKind::label(method);
    }
}

QString ShopPayMethod::noteIn(const QString& lang) const {
    // A ready note text from the server wins whatever the language asked for; the per-language
    // texts serve only when it is empty.
    return noteText.isEmpty() ? note.of(lang) : noteText;
}

// Writes the editable fields along with the pmid and version that were read. Availability, display
// names and the QR details stay out. newState replaces the state in the body only, so the object
// itself keeps its old state if the save fails.
Json ShopPayMethod::saveBody(const QString& merchantid, std::optional<qint64> newState) const {
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    body["pmid"] = toStd(pmid);
    body["version"] = toStd(version);
    body["locationid"] = toStd(locationid);
    body["ref_pmid"] = toStd(refPmid);
    body["method"] = method;
    body["asset"] = toStd(asset);
    body["networkid"] = toStd(networkid);
    body["tokenid"] = toStd(tokenid);
    body["address"] = toStd(address);
    body["addr_src"] = addrSrc;
    body["note"] = shopPayNoteBody(note);
    body["state"] = newState.value_or(state);
    return body;
}

ShopPayMethod ShopPayMethod::fromJson(const Json& value, qint64 nowMs) {
    namespace d = shop_pay_method_detail;
    ShopPayMethod m;
    m.pmid = d::text(value, "pmid");
    m.locationid = d::idOr0(value, "locationid");
    m.refPmid = d::idOr0(value, "ref_pmid");
    m.method = d::integer(value, "method");
    m.asset = d::text(value, "asset");
    m.networkid = d::text(value, "networkid");
    m.networkName = d::text(value, "network_name");
    m.tokenid = d::idOr0(value, "tokenid");
    m.symbol = d::text(value, "symbol");
    m.address = d::text(value, "address");
    m.addrSrc = d::integer(value, "addr_src");
    m.note = d::noteOf(value);
    m.noteText = d::text(value, "note_text");
    // A missing state means 1; read as 0, the row would be dropped by listOf.
    m.state = shop_read::has(value, "state") ? d::integer(value, "state") : 1;
    m.version = d::text(value, "version");
    // Availability is assumed unless the server says otherwise, unlike the other flags, which
    // default to false.
    m.available = d::flagOr(value, "available", true);
    m.unavailableReason = d::text(value, "unavailable_reason");
    const Json& qr = shop_read::map(shop_read::at(value, "qr"));
    m.qrKind = d::integer(qr, "kind");
    m.qrLabel = d::text(qr, "label");
    m.qrPayee = d::text(qr, "payee");
    m.qrNameMismatch = d::flag(qr, "name_mismatch");
    const qint64 live = d::integer(value, "live_ms");
    // A time left past the clock's end waits for ever rather than wrapping round into the past.
    const qint64 most = std::numeric_limits<qint64>::max();
    // For example, 60000 left at a nowMs of 1000 gives 61000, and anything below 1 gives 0,
    // meaning no deadline. The limit is tested by subtraction because the sum itself could
    // overflow.
    m.liveAt = live < 1 ? 0 : (live > most - nowMs ? most : nowMs + live);
    m.qrState = d::text(value, "qr_state");
    return m;
}

QList<ShopPayMethod> ShopPayMethod::listOf(const Json& reply, qint64 nowMs) {
    QList<ShopPayMethod> out;
    for (const Json& row : shop_read::list(shop_read::at(reply, "methods"))) {
        ShopPayMethod m = fromJson(row, nowMs);
        // Rows with state 0 are left out here, while ShopPayList::fromJson keeps them.
        if (m.state != 0) out.append(std::move(m));
    }
    return out;
}

QString shopPayUnavailableText(const QString& key) {
    static const char* const known[] = {"coming_soon", "points_off", "kyc_expired", "addr_gone",   "network_off",
                                        "ref_gone",    "qr_gone",    "qr_changed",  "qr_cooldown", "pay_unavailable"};
    // Only a listed key is built into a translation key, so a new reason needs an entry here as
    // well as its text; until then it shows the general one.
    for (const char* k : known)
        if (key == QLatin1String(k)) return zk::tr(QStringLiteral("shoppay_na_") + key);
    return zk::tr(QStringLiteral("shoppay_na_other"));
}

Json shopPayNoteBody(const ShopLabels& texts) {
    Json out = Json::object();
    // All three languages are written even when empty, so a text the user cleared goes out as "".
    for (const char* lang : {"zh", "en", "ms"}) out[lang] = toStd(texts.of(QString::fromLatin1(lang)).trimmed());
    return out;
}

bool shopKycSufficient(const ShopKyc& kyc) {
    // Reaching the needed level is enough: level 3 with need 3 passes, but not without the passed
    // flag.
    return kyc.passed && kyc.level >= kyc.need;
}

ShopKyc shopPayKycOf(const Json& value) {
    namespace d = shop_pay_method_detail;
    const Json& m = shop_read::map(value);
    ShopKyc k;
    k.passed = d::flag(m, "passed");
    k.level = d::integer(m, "level");
    // A missing need falls back to 3; taken as 0 it would let any level through.
    k.need = shop_read::has(m, "need") ? d::integer(m, "need") : 3;
    return k;
}

ShopPayList ShopPayList::fromJson(const Json& value, qint64 nowMs) {
    namespace d = shop_pay_method_detail;
    const Json& m = shop_read::map(value);
    ShopPayList l;
    for (const Json& row : shop_read::list(shop_read::at(m, "methods")))
        l.methods.append(ShopPayMethod::fromJson(row, nowMs));
    l.kyc = shopPayKycOf(shop_read::at(m, "kyc"));
    l.pointsAllowed = d::flag(m, "points_allowed");
    l.version = d::text(m, "version");
    return l;
}

ShopPayStore ShopPayStore::fromJson(const QString& merchantid, const Json& value) {
    namespace d = shop_pay_method_detail;
    const Json& m = shop_read::map(value);
    ShopPayStore s;
    s.merchantid = merchantid;
    s.currency = d::text(m, "currency");
    const QString lang = d::text(m, "lang");
    s.lang = lang.isEmpty() ? QStringLiteral("zh") : lang;
    // Either sign is enough, the flag or kind 3.
    s.official = d::flag(m, "official") || d::integer(m, "kind") == 3;
    s.owner = d::integer(shop_read::map(shop_read::at(m, "my")), "rel") == 1;
    return s;
}

QString shopPayPickName(const Json& names, const QString& storeLang, const QString& uiLang) {
    const Json& m = shop_read::map(names);
    // The user's language comes before the store's. Only a real text that is not blank is taken,
    // otherwise the search goes on.
    for (const QString& lang : {uiLang, storeLang}) {
        if (lang.isEmpty()) continue;
        const Json& v = shop_read::at(m, lang.toUtf8().constData());
        if (v.is_string()) {
            const QString t = toQString(v.get<std::string>()).trimmed();
            if (!t.isEmpty()) return t;
        }
    }
    // Last resort: the first name in any language that is not blank, so a store named in a third
    // language still shows something.
    for (const auto& [key, v] : m.items()) {
        const QString t = shop_read::str(v).trimmed();
        if (!t.isEmpty()) return t;
    }
    return {};
}

QList<ShopPayLocation> shopPayLocationsOf(const Json& reply, const QString& storeLang, const QString& uiLang) {
    namespace d = shop_pay_method_detail;
    QList<ShopPayLocation> out;
    for (const Json& entry : shop_read::list(shop_read::at(reply, "locations"))) {
        if (d::integer(entry, "kind") == 2) continue;
        // A state that cannot be read as a number counts as withdrawn.
        if (shop_read::map(entry).contains("state") && d::integer(entry, "state") == 0) continue;
        ShopPayLocation l;
        l.locationid = d::text(entry, "locationid");
        const Json& name = shop_read::at(entry, "name");
        // The name may be a map by language or a single text; both forms are accepted.
        l.name = name.is_object() ? shopPayPickName(name, storeLang, uiLang) : shop_read::str(name).trimmed();
        out.append(std::move(l));
    }
    return out;
}

QList<ShopQrCandidate> shopQrCandidatesOf(const Json& reply) {
    namespace d = shop_pay_method_detail;
    // Takes either a bare list or a map that holds the list under "items".
    const Json& items = reply.is_array() ? reply : shop_read::list(shop_read::at(reply, "items"));
    QList<ShopQrCandidate> out;
    for (const Json& e : shop_read::list(items)) {
        ShopQrCandidate c;
        c.balPmid = d::text(e, "bal_pmid");
        // An entry without a usable id is skipped, since nothing could refer to it afterwards.
        if (c.balPmid.isEmpty() || c.balPmid == QLatin1String("0")) continue;
        c.kind = d::integer(e, "kind");
        c.label = d::text(e, "label");
        c.payee = d::text(e, "payee");
        c.nameMismatch = d::flag(e, "name_mismatch");
        c.coolUntilMs = d::integer(e, "cool_until_ms");
        c.bound = d::flag(e, "bound");
        out.append(std::move(c));
    }
    return out;
}

// Returns a translation key for each language at fault, and an empty map when all is well. With
// storeLang "en", requireMain set and only "zh" filled in, the result is a single "en" entry,
// shoppay_note_required. Other languages may stay empty.
QMap<QString, QString> shopPayNoteErrors(const ShopLabels& texts, const QString& storeLang, bool requireMain) {
    namespace d = shop_pay_method_detail;
    QMap<QString, QString> out;
    for (const char* code : {"zh", "en", "ms"}) {
        const QString lang = QString::fromLatin1(code);
        const QString t = texts.of(lang).trimmed();
        // Tested after trimming, so a line break at either end passes and one in the middle does
        // not.
        if (t.contains(d::noteBadChar()))
            out.insert(lang, QStringLiteral("shoppay_note_bad_char"));
        else if (requireMain && lang == storeLang && t.isEmpty())
            out.insert(lang, QStringLiteral("shoppay_note_required"));
    }
    return out;
}

bool shopPayNoteValid(const ShopLabels& texts, const QString& storeLang) {
    return shopPayNoteErrors(texts, storeLang, true).isEmpty();
}

bool shopPayNoteEditable(const ShopPayMethod& method, bool owner) {
    return owner && method.method == 4 && !method.isStoreRow();
}

}  // namespace zk
