/*
 * Turns a scanned token into a payable receive code and then takes the payment for it, both as
 * fake server calls. resolve() hands pay codes on to m_codes; for a receive code it answers the
 * payee with the ways to pay and files the code in m_refs under a hash. pay() looks that hash up
 * again, so a payment works after a resolve on the same peer and is refused before one. The money
 * itself is moved by the ledger's stepPay().
 */
#include "peer/scan_pay_peer.h"

#include "peer/balance_peer.h"
#include "peer/pay_code_peer.h"
#include "peer/receive_peer.h"

#include <QCryptographicHash>

namespace zk::peer {

namespace scan_pay_peer_detail {

// A missing key, a null and a body that is no object all read as "". Other values come back as
// their JSON text, so an amount sent as 5 reads like "5".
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

}  // namespace scan_pay_peer_detail

// The pointers are kept, not owned. resolve() copes with a null receive or codes, but the ledger
// is used unchecked.
ScanPayPeer::ScanPayPeer(BalancePeer* ledger, ReceivePeer* receive, PayCodePeer* codes)
    : m_ledger(ledger), m_receive(receive), m_codes(codes) {}

SealedReply ScanPayPeer::answer(const QString& path, const Json& body, const QString& sn) {
    if (path == QLatin1String("/balance/code/resolve")) return resolve(body, sn);
    if (path == QLatin1String("/balance/pay")) return pay(body, sn);
    return scan_pay_peer_detail::failure("balance.bad_request");
}

// Builds the answer for a receive code and remembers what pay() will need. Failures return before
// m_refs is touched.
SealedReply ScanPayPeer::resolve(const Json& body, const QString& sn) {
    namespace d = scan_pay_peer_detail;
    const QString token = d::text(body, "token");
    // Pay codes are asked first, so a token known there is not looked up as a receive code.
    if (m_codes && m_codes->knows(token)) return m_codes->answer(QStringLiteral("/balance/code/resolve"), body, sn);
    const QString content = QStringLiteral("zemko://p/") + token;
    const auto owner = m_receive ? m_receive->ownerOf(content) : std::nullopt;
    if (!owner) return d::failure("balance.code_not_found");
    if (owner->sn == sn) return d::failure("balance.code_own");
    // The first 32 hex digits of the content's SHA-256. The same code gives the same rh each time,
    // so resolving it again replaces the stored entry instead of adding one.
    const QString rh = QString::fromLatin1(QCryptographicHash::hash(content.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
    Ref ref{owner->sn, {}, {}, {}};
    Json j{{"kind", "receive"}, {"rh", toStd(rh)}, {"first", !m_ledger->paidBefore(sn, owner->sn)}};
    const QString shown = m_ledger->nameOf(owner->sn).isEmpty() ? owner->sn : m_ledger->nameOf(owner->sn);
    j["payee"] = Json{{"sn", toStd(owner->sn)}, {"name", toStd(shown)}, {"avatar", ""}, {"realname", toStd(shown)}};
    // A code with a set amount fills the ref too; pay() takes a non-empty ref.amount as the sign
    // that payer and client may not choose.
    if (owner->amountCode) {
        ref.asset = owner->amountCode->asset;
        ref.amount = owner->amountCode->amount;
        ref.remark = owner->amountCode->remark;
        j["fixed"] = Json{{"asset", toStd(ref.asset)}, {"amount", toStd(ref.amount)}, {"remark", toStd(ref.remark)}};
    }
    Json balance = Json::array();
    for (const QString& asset : m_ledger->assetCodes()) {
        const QString avail = m_ledger->balanceOf(sn, asset);
        // An asset is ok with any balance other than "" or "0"; the code's fixed amount is not
        // compared here.
        const bool some = !avail.isEmpty() && avail != QLatin1String("0");
        balance.push_back(Json{{"type", "balance"}, {"asset", toStd(asset)}, {"avail", toStd(avail.isEmpty() ? QStringLiteral("0") : avail)},
                               {"ok", some}, {"reason", some ? "" : "insufficient"}});
    }
    Json groups = Json::array();
    groups.push_back(Json{{"currency", ""}, {"options", balance}});
    Json off = Json::array();
    for (const Json& o : m_receive->payOptionsOf(owner->sn)) off.push_back(o);
    // The off-platform group is left out when the payee has no such methods, while the balance
    // group is there even if empty.
    if (!off.empty()) groups.push_back(Json{{"currency", "MYR"}, {"options", off}});
    j["groups"] = groups;
    Json crypto = Json::array();
    for (auto it = payeeCrypto.constBegin(); it != payeeCrypto.constEnd(); ++it)
        crypto.push_back(Json{{"chain", toStd(it.key())}, {"address", toStd(it.value())}});
    j["crypto"] = crypto;
    m_refs.insert(rh, ref);
    return d::success(j);
}

SealedReply ScanPayPeer::pay(const Json& body, const QString& sn) {
    namespace d = scan_pay_peer_detail;
    const bool step = body.is_object() && body.contains("stepname");
    // Bodies carrying a step are answers to the step-up of a payment already recorded, so they are
    // not listed again.
    if (!step) payBodies.append(body);
    const QString rh = d::text(body, "rh"), source = d::text(body, "source"), idem = d::text(body, "idem");
    if (!m_refs.contains(rh) || !source.startsWith(QLatin1String("balance:")) || idem.isEmpty())
        return d::failure("balance.bad_request");
    const Ref ref = m_refs.value(rh);
    // Drops the 8 characters of "balance:", so "balance:MYR" pays in MYR.
    const QString asset = source.mid(8);
    QString amount = d::text(body, "amount");
    if (!ref.amount.isEmpty()) {
        // For a fixed amount the asset must match and the body must not send an amount of its own,
        // even an equal one.
        if (asset != ref.asset || !amount.isEmpty()) return d::failure("balance.bad_request");
        amount = ref.amount;
    }
    if (amount.isEmpty()) return d::failure("balance.bad_request");
    BalancePeer::StepPay p;
    p.path = QStringLiteral("/balance/pay");
    p.op = QStringLiteral("scanpay");
    p.payer = sn;
    p.payee = ref.payee;
    p.asset = asset;
    p.amount = amount;
    p.refKey = idem;
    p.once = idem;
    // All five keys are set, with null for those the body lacks, so the core has the same shape on
    // the first call and on later steps.
    Json core = Json::object();
    for (const char* key : {"rh", "source", "amount", "remark", "idem"})
        core[key] = body.is_object() && body.contains(key) ? body[key] : Json();
    p.core = core;
    return m_ledger->stepPay(p, body);
}

void ScanPayPeer::install(TestPeer& api) {
    for (const char* path : {"/balance/code/resolve", "/balance/pay"}) {
        const QString p = QString::fromLatin1(path);
        api.onSealedCall(QStringLiteral("/api/v1") + p, [this, p](const SealedCall& call) {
            // A body that is no object becomes an empty one, which then fails as an ordinary bad
            // request.
            return answer(p, call.body.is_object() ? call.body : Json::object(), call.session.sn);
        });
    }
}

}  // namespace zk::peer
