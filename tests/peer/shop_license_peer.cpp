/*
 * Keeps each store's licences in memory and answers the calls to list, submit and withdraw them. A
 * licence enters in state 1, in review, through submit or seedPending, which also record its
 * filing and call fileReview if set. From there decide moves it to 2 (approved) or 3 (refused),
 * and withdraw to 0; neither touches a licence in another state. A store's list comes into being
 * on its first read, and the dates made then follow the peer's clock, so a test that sets the
 * clock must do so first.
 */
#include "peer/shop_license_peer.h"

#include "core/net/response_code.h"
#include "peer/file_peer.h"

#include <QDateTime>
#include <QRegularExpression>

namespace zk::peer {

namespace shop_license_peer_detail {

// A number comes back as its digits, so licid 5001 and "5001" name the same licence. Null, missing
// or a non-object gives an empty string.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

SealedReply failure(const char* key) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(key));
}

}  // namespace shop_license_peer_detail

qint64 ShopLicensePeer::nowMs() const {
    return now ? now() : QDateTime::currentMSecsSinceEpoch();
}

// Keeps the first two characters and the last: "JAKIM-88120" becomes "JA***0". Up to three
// characters would be shown whole that way, so they give stars alone. The stars are always three
// and do not tell the length.
QString ShopLicensePeer::mask(const QString& licno) {
    if (licno.size() <= 3) return QStringLiteral("***");
    return licno.left(2) + QStringLiteral("***") + licno.right(1);
}

// Creates the store's list on first use, empty for all but 1001. The reference leads into the
// hash, so do not hold it across a call for another store, which may insert and move the entries.
QList<ShopLicensePeer::License>& ShopLicensePeer::licenses(const QString& merchantid) {
    if (auto it = m_licenses.find(merchantid); it != m_licenses.end()) return *it;
    QList<License> seed;
    if (merchantid == QLatin1String("1001")) {
        // Twelve calendar days on from today, whatever the zone's clock change in between.
        const QDateTime today = QDateTime::fromMSecsSinceEpoch(nowMs());
        License food{QStringLiteral("4001"),
                     QStringLiteral("food"),
                     QStringLiteral("MBPJ-2024-11872"),
                     2,
                     QDateTime(today.date().addDays(12), QTime(18, 0)).toMSecsSinceEpoch(),
                     0,
                     {}};
        License halal{QStringLiteral("4002"),
                      QStringLiteral("halal"),
                      QStringLiteral("JAKIM-88120"),
                      1,
                      QDateTime(today.date().addDays(400), QTime(18, 0)).toMSecsSinceEpoch(),
                      0,
                      {}};
        License fire{QStringLiteral("4003"),
                     QStringLiteral("fire"),
                     QStringLiteral("BOMBA-7721"),
                     3,
                     QDateTime(today.date().addDays(200), QTime(18, 0)).toMSecsSinceEpoch(),
                     2,
                     {}};
        seed = {food, halal, fire};
    }
    return *m_licenses.insert(merchantid, seed);
}

SealedReply ShopLicensePeer::list(const QString& merchantid) {
    // The number leaves only in masked form. No review time is stored either: it is counted back
    // from the expiry, and is 0 while the licence is in review.
    Json items = Json::array();
    for (const License& l : licenses(merchantid))
        items.push_back(Json{{"licid", toStd(l.licid)},
                             {"kind", toStd(l.kind)},
                             {"licno_mask", toStd(mask(l.licno))},
                             {"state", l.state},
                             {"expire_ms", l.expireMs},
                             {"reject_code", l.rejectCode},
                             {"review_ms", l.state == 1 ? 0 : l.expireMs - 86400000LL * 365},
                             {"create_ms", l.expireMs - 86400000LL * 366}});
    Json req = Json::array();
    for (const QString& code : required) req.push_back(toStd(code));
    Json kindList = Json::array();
    for (const auto& [code, name] : kinds) kindList.push_back(Json{{"code", toStd(code)}, {"name", toStd(name)}});
    return SealedReply::success(Json{{"required", req}, {"licenses", items}, {"kinds", kindList}});
}

// The first failed check decides the answer, and no licence or id is used up until all have
// passed.
SealedReply ShopLicensePeer::submit(const QString& merchantid, const QString& sn, const Json& body) {
    namespace d = shop_license_peer_detail;
    submits.append(body);
    const QString kind = d::text(body, "kind");
    bool known = false;
    for (const auto& k : kinds) known = known || k.first == kind;
    if (!known) return d::failure("shop.license_bad_kind");
    // Only a licence in review blocks its kind; an approved, refused or withdrawn one does not. In
    // store 1001 a new "halal" is refused while 4002 is in review, but "food" may be handed in
    // again beside the approved 4001.
    for (const License& l : licenses(merchantid))
        if (l.kind == kind && l.state == 1) return d::failure("shop.license_pending");
    // Trimmed before the check, so a number of spaces alone counts as empty.
    const QString licno = d::text(body, "licno").trimmed();
    // Counts code points, not QChars: a character outside the basic plane takes two QChars but
    // counts once toward the 64.
    if (licno.isEmpty() || licno.toUcs4().size() > 64) return d::failure("shop.license_bad_no");
    // The pattern fixes the digits and dashes, and QDate the calendar: "2030-02-30" fits the
    // pattern but is no valid date.
    static const QRegularExpression dateForm(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString dateText = d::text(body, "expire_date");
    const QDate date = QDate::fromString(dateText, QStringLiteral("yyyy-MM-dd"));
    // Today is the local date on the peer's clock. A licence ending today is refused, so tomorrow
    // is the earliest date taken.
    const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs()).date();
    if (!dateForm.match(dateText).hasMatch() || !date.isValid() || date <= today)
        return d::failure("shop.license_bad_date");
    const Json files = body.is_object() && body.contains("files") ? body["files"] : Json();
    if (!files.is_array() || files.empty() || files.size() > 4) return d::failure("shop.license_bad_files");
    QStringList keys;
    for (const Json& f : files) {
        // An entry that is no string becomes an empty key and goes through the same lookup as the
        // others.
        const QString key = f.is_string() ? toQString(f.get<std::string>()) : QString();
        // Without a file area the iterator is only a placeholder. The test of m_files must stay
        // first in the condition below, as it keeps the iterator from being compared or read.
        const auto it = m_files ? m_files->files().find(key) : QHash<QString, PeerFile>::const_iterator();
        // Only the account's own committed licence photographs.
        if (!m_files || it == m_files->files().cend() || !it->committed || it->sort != QLatin1String("shop_license") ||
            it->owner != sn || keys.contains(key))
            return d::failure("shop.license_bad_files");
        // Collected as the loop goes, so a key named twice in one submission is refused at its
        // second appearance.
        keys << key;
    }
    // The licence runs to the last second of its expiry date, local time.
    License l{
        QString::number(m_next++), kind, licno, 1, QDateTime(date, QTime(23, 59, 59)).toMSecsSinceEpoch(), 0, keys};
    const Filing filed{merchantid, sn, nowMs()};
    // The filing and the licence are both stored before fileReview runs, so the hook can already
    // look them up or decide the licence by its id.
    m_filings.insert(l.licid, filed);
    licenses(merchantid).append(l);
    if (fileReview) fileReview(l, filed);
    return SealedReply::success(Json{{"licid", toStd(l.licid)}});
}

// Searches only lists that exist already: the seeded 4001 is found once licenses("1001") has been
// called. The pointer holds until that store's list or the hash changes.
ShopLicensePeer::License* ShopLicensePeer::license(const QString& licid) {
    for (auto it = m_licenses.begin(); it != m_licenses.end(); ++it)
        for (License& l : *it)
            if (l.licid == licid) return &l;
    return nullptr;
}

bool ShopLicensePeer::decide(const QString& licid, bool pass, qint64 code) {
    License* l = license(licid);
    // A second decision on the same licence changes nothing and answers false.
    if (!l || l->state != 1) return false;
    l->state = pass ? 2 : 3;
    // The code counts only for a refusal; an approval always stores 0.
    l->rejectCode = pass ? 0 : code;
    return true;
}

// Goes round the checks of submit and does not add to submits: kind and number are taken as given,
// and the two file keys are never looked up. The licence expires two years from today.
QString ShopLicensePeer::seedPending(const QString& merchantid, const QString& sn, const QString& kind, const QString& licno) {
    const QDate later = QDateTime::fromMSecsSinceEpoch(nowMs()).date().addYears(2);
    License l{QString::number(m_next++), kind, licno, 1, QDateTime(later, QTime(23, 59, 59)).toMSecsSinceEpoch(), 0,
              {QStringLiteral("seeded_1"), QStringLiteral("seeded_2")}};
    const Filing filed{merchantid, sn, nowMs()};
    m_filings.insert(l.licid, filed);
    licenses(merchantid).append(l);
    if (fileReview) fileReview(l, filed);
    return l.licid;
}

SealedReply ShopLicensePeer::withdraw(const QString& merchantid, const Json& body) {
    namespace d = shop_license_peer_detail;
    const QString licid = d::text(body, "licid");
    for (License& l : licenses(merchantid)) {
        if (l.licid != licid) continue;
        if (l.state != 1) return d::failure("shop.license_not_pending");
        // The licence stays in the list with state 0, and its kind may be submitted again.
        l.state = 0;
        return SealedReply::success(Json::object());
    }
    return d::failure("shop.license_not_found");
}

SealedReply ShopLicensePeer::answer(const QString& path, const SealedCall& call) {
    namespace d = shop_license_peer_detail;
    // Counted under the full path, "/api/v1" included, and before any refusal; posts() must be
    // asked with that same path.
    ++m_posts[path];
    if (call.session.guest()) return d::failure("shop.login_required");
    const Json body = call.body.is_object() ? call.body : Json::object();
    const QString merchantid = d::text(body, "merchantid");
    if (merchantid.isEmpty()) return d::failure("shop.not_found");
    // Read through the pointer on each call, so a change of owner takes effect at once. With a
    // null pointer nobody is the owner.
    const bool owner = m_ownerSn && call.session.sn == *m_ownerSn;
    if (path.endsWith(QLatin1String("/list"))) {
        if (!owner && !readers.contains(call.session.sn)) return d::failure("shop.no_permission");
        return list(merchantid);
    }
    // Licences are the owner's to hand in and take back.
    if (!owner) return d::failure("shop.owner_only");
    if (path.endsWith(QLatin1String("/submit"))) return submit(merchantid, call.session.sn, body);
    return withdraw(merchantid, body);
}

void ShopLicensePeer::install(TestPeer& api) {
    for (const char* p :
         {"/api/v1/shop/license/list", "/api/v1/shop/license/submit", "/api/v1/shop/license/withdraw"}) {
        const QString path = QString::fromLatin1(p);
        api.onSealedCall(path, [this, path](const SealedCall& call) { return answer(path, call); });
    }
}

}  // namespace zk::peer
