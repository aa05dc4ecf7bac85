/*
 * Plays the receiving side of the test server: static and amount codes, and the pay methods an
 * account can be paid through. install routes the sealed calls to answer, which works on accounts
 * that account creates on first use, each with a static code. Amount codes are appended to
 * m_issued and withdrawn by adding their hash to cancelled; ownerOf reads both to turn a scanned
 * content back into its account. When m_methods is set, the pay-method calls read that peer's
 * methods instead of the ones added here.
 */
#include "peer/receive_peer.h"

#include "peer/pay_method_peer.h"

#include "crypto/crypto_util.h"
#include "peer/auth_peer.h"
#include "peer/object_store.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace zk::peer {

namespace receive_peer_detail {

constexpr const char* kPrefix = "/api/v1";
const QStringList kPaths = {
    QStringLiteral("/balance/code/static"),  QStringLiteral("/balance/code/static/reset"),
    QStringLiteral("/balance/code/receive"), QStringLiteral("/balance/code/cancel"),
    QStringLiteral("/balance/paymethod/list"), QStringLiteral("/balance/paymethod/qr"),
    QStringLiteral("/balance/paymethod/cardno")};

// A missing key, a null or a body that is no object gives "". A number is returned as its JSON
// text, so an amount sent as 500 reads like "500".
QString text(const Json& body, const char* key) {
    const auto it = body.is_object() ? body.find(key) : body.end();
    if (it == body.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

SealedReply reply(Json map) {
    SealedReply r;
    r.map = std::move(map);
    return r;
}

SealedReply failure(const char* key) {
    return reply(Json{{"state", -1}, {"code", 1000}, {"key", key}, {"message", key}});
}

SealedReply success(const Json& value) { return reply(Json{{"state", 1}, {"key", "system.success"}, {"value", value}}); }

// Accepts 1 to 38 digits without a leading zero, so "500" passes while "0", "007" and "1.5" do
// not. isDigit is also true for digits of other scripts, hence the added ASCII bound.
bool positiveDigits(const QString& s) {
    if (s.isEmpty() || s.size() > 38 || s.startsWith(QLatin1Char('0'))) return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
}

}  // namespace receive_peer_detail

ReceivePeer::ReceivePeer(AuthPeer* auth, std::function<qint64()> nowSeconds, ObjectStore* store)
    : m_auth(auth), m_now(std::move(nowSeconds)), m_store(store) {}

// Eight 32-bit numbers fill all 32 bytes, so nothing uninitialised is left in the code. 256 bits
// at 6 bits a character make 43 characters without padding.
QString ReceivePeer::newCode() {
    QByteArray raw(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), 8);
    const QByteArray b64 = raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("zemko://p/") + QString::fromLatin1(b64.left(43));
}

// The static code is made on first access, so callers can rely on its being there. The reference
// must not be kept while other accounts are added, because an insertion can rehash the table.
ReceivePeer::Account& ReceivePeer::account(const QString& sn) {
    Account& a = m_accounts[sn];
    if (a.staticContent.isEmpty()) a.staticContent = newCode();
    return a;
}

QString ReceivePeer::staticCode(const QString& sn) { return account(sn).staticContent; }

QString ReceivePeer::addBank(const QString& sn, const QString& bankName, const QString& bankcode, const QString& cardNo,
                             const QString& holder, qint64 coolUntil) {
    Account& a = account(sn);
    Method m;
    const QString pmid = QString::number(++m_nextPm);
    // The full number is held beside the item, because the item is what the list sends and carries
    // the last four digits alone.
    m.cardNo = cardNo;
    m.item = Json{{"pmid", toStd(pmid)},     {"kind", 1},
                  {"currencies", {"MYR"}},   {"bankid", "7"},
                  {"bank_name", toStd(bankName)}, {"banklogo", ""},
                  {"bankcode", toStd(bankcode)}, {"card_last4", toStd(cardNo.right(4))},
                  {"payee", toStd(holder)},  {"is_default", a.methods.isEmpty()},
                  {"seq", int(a.methods.size()) + 1}, {"cool_until", coolUntil}};
    a.methods.append(m);
    return pmid;
}

// Each QR method gets its own random 32-byte content key. The picture is sealed under it before it
// is stored, and "/balance/paymethod/qr" later hands out the same key with the URL.
QString ReceivePeer::addQr(const QString& sn, const QString& label, int qrKind, const QString& qrContent,
                           const QByteArray& picture) {
    Account& a = account(sn);
    Method m;
    const QString pmid = QString::number(++m_nextPm);
    m.qrContent = qrContent;
    m.contentKey.resize(32);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(m.contentKey.data()), 8);
    m.objectKey = QStringLiteral("pay_qr/") + pmid;
    // Without a store or a picture nothing is uploaded, yet objectKey is set all the same, so the
    // "qr" call still answers for this method.
    if (m_store && !picture.isEmpty()) m_store->putObject(m.objectKey, CryptoUtil::sealDataSync(picture, m.contentKey, 1));
    m.item = Json{{"pmid", toStd(pmid)},     {"kind", 2},           {"currencies", {"MYR"}},
                  {"qr_kind", qrKind},       {"label", toStd(label)}, {"payee", "MEI TAN"},
                  {"is_default", a.methods.isEmpty()}, {"seq", int(a.methods.size()) + 1}};
    a.methods.append(m);
    return pmid;
}

// Does nothing once the account has a method, so repeated calls add no duplicates.
void ReceivePeer::openDemo(const QString& sn) {
    if (!account(sn).methods.isEmpty()) return;
    addBank(sn, QStringLiteral("Maybank"), QStringLiteral("MBBEMYKL"), QStringLiteral("5196032201284471"),
            QStringLiteral("MEI TAN"));
    addQr(sn, QStringLiteral("DuitNow"), 0, QStringLiteral("00020101021126360014A000000615000101065887340208123456785204581253034585802MY5907MEI TAN6012KUALA LUMPUR6304"),
          {});
}

// Replaces the static code, at once when the account has no resetPassword or there is no AuthPeer.
// Otherwise a body without "stepname" gets a plan asking for that password, and a body with it
// must be accepted by AuthPeer before the code changes.
SealedReply ReceivePeer::reset(const Json& body, const QString& sn) {
    namespace d = receive_peer_detail;
    const QString path = QStringLiteral("/api/v1/balance/code/static/reset");
    Account& a = account(sn);
    if (!a.resetPassword.isEmpty() && m_auth) {
        if (!(body.is_object() && body.contains("stepname"))) {
            AuthPeer::PlanScript script;
            script.plan = Json{{"sn", toStd(sn)}, {"tradenonce", AuthPeer::kTradeNonce}};
            script.toDo = {QStringLiteral("tradingpwd")};
            script.accepted.insert(QStringLiteral("tradingpwd"), AuthPeer::tradingAnswer(a.resetPassword));
            m_auth->scriptPlan(path, script);
            return d::reply(*m_auth->answer(path, body));
        }
        const Json answered = *m_auth->answer(path, body);
        // A refused or stateless answer goes back unchanged and the old code stays valid.
        if (answered.value("state", -1) < 1) return d::reply(answered);
    }
    // The old content is overwritten, so ownerOf no longer finds it.
    a.staticContent = newCode();
    return d::success(Json{{"content", toStd(a.staticContent)}, {"token", "t"}, {"ver", 2}});
}

SealedReply ReceivePeer::answer(const QString& path, const Json& body, const QString& sn) {
    namespace d = receive_peer_detail;
    // Guests are turned away before account would create an entry and a code for "".
    if (sn.isEmpty()) return d::failure("balance.bad_request");
    Account& a = account(sn);
    if (path == QLatin1String("/balance/code/static"))
        return d::success(Json{{"content", toStd(a.staticContent)}, {"token", "t"}, {"ver", 1}});
    if (path == QLatin1String("/balance/code/static/reset")) return reset(body, sn);
    if (path == QLatin1String("/balance/code/receive")) {
        Issued i;
        i.sn = sn;
        i.asset = d::text(body, "asset");
        i.amount = d::text(body, "amount");
        i.remark = d::text(body, "remark");
        // Checked before anything is stored, so a refused request leaves no issued code behind.
        if (i.asset.isEmpty() || !d::positiveDigits(i.amount)) return d::failure("balance.bad_request");
        i.content = newCode();
        i.hash = QString::fromLatin1(QCryptographicHash::hash(i.content.toUtf8(), QCryptographicHash::Sha256).toHex());
        i.exp = m_now() + kAmountCodeSec;
        m_issued.append(i);
        return d::success(Json{{"content", toStd(i.content)}, {"code_hash", toStd(i.hash)}, {"exp", i.exp}, {"token", "t"}});
    }
    if (path == QLatin1String("/balance/code/cancel")) {
        const QString hash = d::text(body, "code_hash");
        // The code must belong to the caller: another account's hash gets the same
        // "balance.code_not_found" as an unknown one. The issued entry stays, so cancelling twice
        // succeeds twice and records the hash twice.
        const bool mine = std::any_of(m_issued.begin(), m_issued.end(), [&](const Issued& i) { return i.hash == hash && i.sn == sn; });
        if (!mine) return d::failure("balance.code_not_found");
        cancelled << hash;
        return d::success(Json::object());
    }
    // With a PayMethodPeer attached, the list is its own answer and a card number is read from its
    // accounts. Any other call here, "qr" included, ends in "balance.pm_not_found".
    if (m_methods && path.startsWith(QLatin1String("/balance/paymethod/"))) {
        if (path == QLatin1String("/balance/paymethod/list")) return m_methods->answer(path, body, sn);
        const QString pmid = d::text(body, "pmid");
        for (const PayMethodPeer::Method& m : m_methods->account(sn).methods) {
            if (m.pmid != pmid) continue;
            if (path == QLatin1String("/balance/paymethod/cardno") && !m.cardNo.isEmpty()) {
                // Counts the reads that gave a number out; refused ones are not counted.
                ++cardNoReads;
                return d::success(Json{{"cardno", toStd(m.cardNo)}});
            }
        }
        return d::failure("balance.pm_not_found");
    }
    if (path == QLatin1String("/balance/paymethod/list")) {
        Json items = Json::array();
        for (const Method& m : a.methods) items.push_back(m.item);
        return d::success(Json{{"kyc", a.kyc}, {"holder", "MEI TAN"}, {"max", 10}, {"items", items}});
    }
    const QString pmid = d::text(body, "pmid");
    // Points into a.methods, which nothing below changes. A missing pmid reads as "" and matches
    // no method.
    const Method* found = nullptr;
    for (const Method& m : a.methods)
        if (toQString(m.item["pmid"].get<std::string>()) == pmid) found = &m;
    if (path == QLatin1String("/balance/paymethod/cardno")) {
        if (!found || found->cardNo.isEmpty()) return d::failure("balance.pm_not_found");
        ++cardNoReads;
        return d::success(Json{{"cardno", toStd(found->cardNo)}});
    }
    if (path == QLatin1String("/balance/paymethod/qr")) {
        // Bank methods have no objectKey, so asking for their QR is refused like an unknown pmid.
        if (!found || found->objectKey.isEmpty()) return d::failure("balance.pm_not_found");
        const QString url = m_store ? m_store->presign("GET", found->objectKey, 900) : QStringLiteral("http://127.0.0.1:9/none");
        return d::success(Json{{"url", toStd(url)}, {"contentkey", found->contentKey.toBase64().toStdString()},
                               {"qr_content", toStd(found->qrContent)}});
    }
    return d::failure("balance.bad_request");
}

void ReceivePeer::install(TestPeer& api) {
    for (const QString& path : receive_peer_detail::kPaths) {
        // The handler captures this, so the peer must outlive the calls made to api. The account
        // is the session's, and a body that is no object is handled as an empty one.
        api.onSealedCall(QLatin1String(receive_peer_detail::kPrefix) + path, [this, path](const SealedCall& call) {
            return answer(path, call.body.is_object() ? call.body : Json::object(), call.session.sn);
        });
    }
}

// Looks through the static codes first and returns those without an Issued entry, since they carry
// no amount. An amount code counts until its expiry second has passed: with exp 1060 it resolves
// at 1060 and no longer at 1061. Unknown, cancelled and expired contents all give none.
std::optional<ReceivePeer::Owner> ReceivePeer::ownerOf(const QString& content) const {
    for (auto it = m_accounts.constBegin(); it != m_accounts.constEnd(); ++it)
        if (it->staticContent == content) return Owner{it.key(), std::nullopt};
    for (const Issued& i : m_issued)
        if (i.content == content && !cancelled.contains(i.hash) && i.exp >= m_now()) return Owner{i.sn, i};
    return std::nullopt;
}

// Built from the methods added to this peer; those of m_methods are not consulted. Unlike the
// list, a bank option carries the full card number. The item is const, so a key read with [] must
// exist: addBank and addQr have to keep writing those used here. An unknown account gives an empty
// list.
QList<Json> ReceivePeer::payOptionsOf(const QString& sn) const {
    QList<Json> out;
    for (const Method& m : m_accounts.value(sn).methods) {
        const Json& item = m.item;
        if (item.value("kind", 0) == 1) {
            out.append(Json{{"type", "bank"},
                            {"pmid", item["pmid"]},
                            {"country", "MY"},
                            {"bank_name", item["bank_name"]},
                            {"banklogo", ""},
                            {"bankcode", item["bankcode"]},
                            {"card_no", toStd(m.cardNo)},
                            {"currencies", item["currencies"]},
                            {"holder", item["payee"]},
                            {"verified", 1}});
        } else {
            out.append(Json{{"type", "qr"},
                            {"pmid", item["pmid"]},
                            {"qr_kind", item.value("qr_kind", 0)},
                            {"label", item.value("label", "")},
                            {"payee", item.value("payee", "")},
                            {"currencies", item["currencies"]},
                            {"name_mismatch", false},
                            {"qr_content", toStd(m.qrContent)}});
        }
    }
    return out;
}

}  // namespace zk::peer
