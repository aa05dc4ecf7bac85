/*
 * Keeps one verification record per account and answers the four calls that read and change it. No
 * timer runs: advance() brings a record up to the peer's clock, and passed(), state(), recordOf()
 * and answer() call it first, while submission() and photo() read the record as it stands. A save
 * starts the face delay and a commit starts a review, which ends by the clock, or by decide() when
 * fileReview gave it an instance id. A scripted rejection waits in the record until a timed review
 * uses it.
 */
#include "peer/kyc_peer.h"

#include "peer/file_peer.h"

#include <QDateTime>

namespace zk::peer {

namespace kyc_peer_detail {

const QStringList kPaths = {QStringLiteral("/user/get-kyc"), QStringLiteral("/user/kyc-save-doc"),
                            QStringLiteral("/user/kyc-commit"), QStringLiteral("/user/kyc-discard")};

// A missing or null member, or a body that is not an object, gives an empty string. Other types
// give their JSON text, so the number 12 reads as "12".
QString text(const Json& body, const char* key) {
    const auto it = body.is_object() ? body.find(key) : body.end();
    if (it == body.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

SealedReply failure(const char* key, const char* message) {
    SealedReply r;
    r.map = Json{{"state", -1}, {"code", 1000}, {"key", key}, {"message", message}};
    return r;
}

QString masked(const QString& idno) {
    // Four characters or fewer are hidden whole, since two at each end would show them all.
    // "900101-14-5566" has 14 and becomes 90, ten stars, 66.
    if (idno.size() <= 4) return QString(idno.size(), QLatin1Char('*'));
    return idno.left(2) + QString(idno.size() - 4, QLatin1Char('*')) + idno.right(2);
}

Json step(int n, const char* status, qint64 ms, int rejectcode = 0) {
    Json s{{"step", n}, {"status", status}, {"time_ms", ms}};
    if (rejectcode > 0) s["rejectcode"] = rejectcode;
    return s;
}

}  // namespace kyc_peer_detail

KycPeer::KycPeer(const FilePeer* files, std::function<qint64()> nowMs) : m_files(files), m_now(std::move(nowMs)) {}

void KycPeer::scriptReject(const QString& sn, int code, int redostep) {
    // Makes an empty record for an account that has none, so a script can come before the first
    // save.
    m_records[sn].reject = std::make_pair(code, redostep);
}

void KycPeer::advance(const QString& sn, Record& r) {
    // Moments are taken from the due time, not from now: with the default reviewMs, a review
    // committed at 6000 and read at 40000 counts as ended at 26000. The blocks run in order, so
    // one call can pass a review and expire the record, while a face rejection made here is redone
    // by a later call at the earliest.
    const qint64 now = m_now();
    if (r.state == 1 && r.docDone && !r.faceDone && now >= r.savedAtMs + faceDelayMs) {
        r.faceDone = true;
        r.updatedMs = r.savedAtMs + faceDelayMs;
    }
    if (r.state == 4 && r.redostep == 2 && now >= r.rejectedAtMs + faceDelayMs) {
        // The phone took the face again: ready to submit once more.
        r.state = 1;
        r.faceDone = true;
        r.updatedMs = r.rejectedAtMs + faceDelayMs;
    }
    // A filed review has an instance id and is left to decide().
    if (r.state == 2 && r.reviewInstid.isEmpty() && now >= r.committedAtMs + reviewMs) {
        r.updatedMs = r.committedAtMs + reviewMs;
        if (r.reject) {
            r.state = 4;
            r.rejectcode = r.reject->first;
            r.redostep = r.reject->second;
            // Used up here, so the next timed review passes unless a rejection is scripted again.
            r.reject.reset();
            r.rejectedAtMs = r.updatedMs;
            // Step 1 needs a new save. With step 2 the document stays done, and the block for
            // state 4 above brings the face back.
            if (r.redostep == 1) r.docDone = false;
            r.faceDone = false;
        } else {
            r.state = 3;
            if (onPassed) onPassed(sn);
        }
    }
    if (r.state == 3 && r.expireAtMs > 0 && now >= r.expireAtMs) {
        r.state = 5;
        r.updatedMs = r.expireAtMs;
    }
}

bool KycPeer::passed(const QString& sn) {
    // The lookup creates an empty record for an unknown account, whose state 0 then reads as not
    // passed.
    Record& r = m_records[sn];
    advance(sn, r);
    return r.state == 3;
}

int KycPeer::state(const QString& sn) {
    Record& r = m_records[sn];
    advance(sn, r);
    return r.state;
}

Json KycPeer::recordOf(const QString& sn) {
    namespace d = kyc_peer_detail;
    Record& r = m_records[sn];
    advance(sn, r);
    Json steps = Json::array();
    const qint64 t = r.updatedMs;
    switch (r.state) {
    case 0: break;  // the empty record: the client shows its defaults
    case 1:
        steps.push_back(d::step(1, r.docDone ? "done" : "redo", r.savedAtMs));
        steps.push_back(d::step(2, r.faceDone ? "done" : "todo", t));
        steps.push_back(d::step(3, r.faceDone ? "todo" : "locked", 0));
        break;
    case 2:
        steps.push_back(d::step(1, "done", r.savedAtMs));
        steps.push_back(d::step(2, "done", r.savedAtMs + faceDelayMs));
        steps.push_back(d::step(3, "reviewing", r.committedAtMs));
        break;
    case 3:
        steps.push_back(d::step(1, "done", r.savedAtMs));
        steps.push_back(d::step(2, "done", r.savedAtMs + faceDelayMs));
        steps.push_back(d::step(3, "passed", t));
        break;
    case 4:
        // Redo step 1 reopens the document and locks the face; step 2 keeps the document done and
        // reopens the face.
        steps.push_back(d::step(1, r.redostep == 1 ? "redo" : "done", r.savedAtMs));
        steps.push_back(d::step(2, r.redostep == 2 ? "redo" : "locked", t));
        steps.push_back(d::step(3, "rejected", t, r.rejectcode));
        break;
    default:
        steps.push_back(d::step(1, "done", r.savedAtMs));
        steps.push_back(d::step(2, "done", r.savedAtMs + faceDelayMs));
        steps.push_back(d::step(3, "expired", t));
        break;
    }
    const QString when =
        t > 0 ? QDateTime::fromMSecsSinceEpoch(t, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
    // level drops back to 0 on expiry. editable covers the same states in which kyc-save-doc is
    // accepted: 0, 1, 4 and 5.
    return Json{{"sn", toStd(sn)},
                {"state", r.state},
                {"level", r.state == 3 ? 1 : 0},
                {"doctype", r.doctype},
                {"country", toStd(r.country)},
                {"realname", toStd(r.realname)},
                {"idno", toStd(d::masked(r.idno))},
                {"birthday", toStd(r.birthday)},
                {"expire", toStd(r.expire)},
                {"frontkey", ""},
                {"backkey", ""},
                {"facekey", ""},
                {"rejectcode", r.rejectcode},
                {"updatetime", toStd(when)},
                {"editable", r.state == 0 || r.state == 1 || r.state == 4 || r.state == 5},
                {"masked", true},
                {"hasfront", !r.frontkey.isEmpty()},
                {"hasback", !r.backkey.isEmpty()},
                {"hasface", r.faceDone || r.state == 2 || r.state == 3 || r.state == 5},
                {"steps", steps},
                {"redostep", r.redostep}};
}

bool KycPeer::ownIdFile(const QString& key, const QString& sn) const {
    if (!m_files || key.isEmpty()) return false;
    // Knowing a key is not enough: the file must be committed, of sort "id" and owned by the
    // caller. Without a FilePeer no key passes, so saves are refused.
    const auto it = m_files->files().find(key);
    return it != m_files->files().end() && it->committed && it->sort == QLatin1String("id") && it->owner == sn;
}

SealedReply KycPeer::answer(const QString& path, const SealedCall& call) {
    namespace d = kyc_peer_detail;
    ++m_posts[path];
    // Checked before m_records is touched, so a guest gets no record; the call is counted all the
    // same.
    if (call.session.guest())
        return SealedReply::failure(ResponseCode::noAuth, QStringLiteral("auth.no_auth"), QStringLiteral("not signed in"));
    const QString sn = call.session.sn;
    Record& r = m_records[sn];
    advance(sn, r);
    const Json& body = call.body;
    if (path == QLatin1String("/user/get-kyc")) return SealedReply::success(recordOf(sn));
    if (path == QLatin1String("/user/kyc-save-doc")) {
        if (r.state == 2 || r.state == 3) return d::failure("kyc.not_editable", "the record is not editable");
        // The object test comes first because value() throws on other JSON types. A missing or
        // non-integer type becomes 0 and fails the range check below.
        const int doctype = body.is_object() && body.value("doctype", Json()).is_number_integer() ? body["doctype"].get<int>() : 0;
        const QString country = d::text(body, "country");
        if (doctype < 1 || doctype > 4 || country.isEmpty()) return d::failure("kyc.doc_invalid", "document type or country");
        const QString front = d::text(body, "frontkey"), back = d::text(body, "backkey");
        if (!ownIdFile(front, sn) || !ownIdFile(back, sn)) return d::failure("kyc.file_invalid", "photos are not yours");
        for (const char* k : {"realname", "idno", "birthday", "expire"})
            if (d::text(body, k).trimmed().isEmpty()) return d::failure("kyc.doc_invalid", "details missing");
        // A save replaces the whole record, attempts included; just the scripted rejection and
        // expiry are carried over.
        const auto reject = r.reject;
        const qint64 expireAt = r.expireAtMs;
        r = Record{};
        r.reject = reject;
        r.expireAtMs = expireAt;
        r.state = 1;
        r.doctype = doctype;
        r.country = country;
        r.realname = d::text(body, "realname");
        r.idno = d::text(body, "idno");
        r.birthday = d::text(body, "birthday");
        r.expire = d::text(body, "expire");
        r.frontkey = front;
        r.backkey = back;
        r.docDone = true;
        r.savedAtMs = r.updatedMs = m_now();
        saved.append(body);
        return SealedReply::success(recordOf(sn));
    }
    if (path == QLatin1String("/user/kyc-commit")) {
        if (r.state != 1 || !r.docDone || !r.faceDone)
            return d::failure("kyc.steps_incomplete", "document and face first");
        r.state = 2;
        // State and attempts are set before fileReview runs, because the desk reads submission()
        // from inside it.
        ++r.attempts;
        r.committedAtMs = r.updatedMs = m_now();
        if (fileReview) r.reviewInstid = fileReview(sn);
        return SealedReply::success(recordOf(sn));
    }
    // "/user/kyc-discard"
    if (r.state != 1 && r.state != 4 && r.state != 5) return d::failure("kyc.not_discardable", "nothing to discard");
    // Keeps a scripted rejection; a scripted expiry goes with the old record.
    const auto reject = r.reject;
    r = Record{};
    r.reject = reject;
    return SealedReply::success(recordOf(sn));
}

void KycPeer::decide(const QString& sn, bool pass, int code, int redostep) {
    auto it = m_records.find(sn);
    // Late or repeated decisions are ignored: once the state has left 2, nothing changes.
    if (it == m_records.end() || it->state != 2) return;
    Record& r = *it;
    r.reviewInstid.clear();
    r.updatedMs = m_now();
    if (pass) {
        r.state = 3;
        if (onPassed) onPassed(sn);
        return;
    }
    r.state = 4;
    r.rejectcode = code;
    r.redostep = redostep;
    r.rejectedAtMs = r.updatedMs;
    if (redostep == 1) r.docDone = false;
    r.faceDone = false;
}

std::optional<Json> KycPeer::submission(const QString& sn) const {
    const auto it = m_records.constFind(sn);
    if (it == m_records.constEnd()) return std::nullopt;
    const Record& r = *it;
    // A reviewer gets the document number unmasked, unlike in recordOf().
    return Json{{"sn", toStd(sn)},          {"country", toStd(r.country)},   {"realname", toStd(r.realname)},
                {"idno", toStd(r.idno)},    {"birthday", toStd(r.birthday)}, {"expire", toStd(r.expire)},
                {"attempts", std::max(1, r.attempts)}, {"doctype", r.doctype}, {"level", 1},
                {"faceactions", Json::array({"blink", "turn_left", "nod"})}};
}

std::optional<QByteArray> KycPeer::photo(const QString& sn, const QString& slot) const {
    const auto it = m_records.constFind(sn);
    if (it == m_records.constEnd() || !m_files) return std::nullopt;
    // Other slots, "face" among them, get an empty key and so no photo.
    const QString key = slot == QLatin1String("front") ? it->frontkey
                        : slot == QLatin1String("back") ? it->backkey
                                                         : QString();
    if (key.isEmpty()) return std::nullopt;
    return m_files->contentOf(key);
}

void KycPeer::install(TestPeer& api) {
    // Registered under the full path, but answer() compares and posts() counts without the
    // "/api/v1" prefix. The handlers keep this, so the peer must outlive their use.
    for (const QString& path : kyc_peer_detail::kPaths)
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) { return answer(path, call); });
}

}  // namespace zk::peer
