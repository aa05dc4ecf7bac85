/*
 * Carries out a payment that another endpoint puts behind the trading password, in two rounds of
 * the same call. A body without "stepname" gets a plan scripted on AuthPeer, whose summary
 * describes the payment; a body with one goes to AuthPeer first, and money moves once that answer
 * has state 1 or more. The refusals at the top are repeated in both rounds, so a halt that begins
 * between them still stops the payment. m_paid ties each once key to its first core and
 * transaction, which makes a repeat harmless.
 */
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"

#include <QCryptographicHash>

namespace zk::peer {

namespace balance_peer_pay_detail {

SealedReply reply(Json map) {
    SealedReply r;
    r.map = std::move(map);
    return r;
}

Json failure(const char* key, const QString& message = {}) {
    return Json{{"state", -1}, {"code", 1000}, {"key", key}, {"message", toStd(message.isEmpty() ? QString::fromLatin1(key) : message)}};
}

// Keeps the first two and last two characters: "10002345" becomes "10****45". A number of four
// characters or fewer comes back whole, as nothing would be left to star out.
QString masked(const QString& sn) {
    if (sn.size() <= 4) return sn;
    return sn.left(2) + QString(sn.size() - 4, QLatin1Char('*')) + sn.right(2);
}

}  // namespace balance_peer_pay_detail

QStringList BalancePeer::assetCodes() const { return {QStringLiteral("MYR"), QStringLiteral("USD"), QStringLiteral("PTS")}; }

SealedReply BalancePeer::stepPay(const StepPay& pay, const Json& body) {
    namespace d = balance_peer_pay_detail;
    const bool step = body.is_object() && body.contains("stepname");
    if (!m_accounts.contains(pay.payee) || pay.payee == pay.payer)
        return d::reply(d::failure("balance.peer_not_found", QStringLiteral("no such payee")));
    // haltOf may be unset, and calling an empty std::function throws, hence the test before the
    // call.
    if (const QString halted = haltOf ? haltOf(pay.asset) : QString(); !halted.isEmpty())
        return d::reply(d::failure("balance.breaker_halted", halted));
    // Compares pay.core and not the whole body, because the body of the second round also carries
    // the step's answer. An equal core passes here and gets its old transaction further down.
    if (const auto paid = m_paid.constFind(pay.once); paid != m_paid.constEnd() && paid->body != pay.core)
        return d::reply(d::failure("balance.idem_conflict", QStringLiteral("this payment key was used for another payment")));
    const auto pin = tradingCheck(pay.payer);
    if (!pin) return d::reply(d::failure("account.tradingpwd_first", QStringLiteral("set a trading password first")));
    // The altered amount appears in the plan alone, one minor unit higher (1500 shows as 1501);
    // the posting below still uses pay.amount.
    const QString amount =
        alterSummary ? QString::fromStdString((parseBigInt(pay.amount).value_or(BigInt(0)) + BigInt(1)).str()) : pay.amount;
    if (!step) {
        const QByteArray digest =
            QCryptographicHash::hash((QStringLiteral("/api/v1") + pay.path + QLatin1Char('|') + pay.refKey).toUtf8(),
                                     QCryptographicHash::Sha256);
        // The first 8 bytes of the digest give 16 hex digits, the same for the same path and
        // refKey.
        const QString ref = QString::fromLatin1(digest.left(8).toHex());
        const QString shown = pay.shownPayee.isEmpty() ? d::masked(pay.payee) : pay.shownPayee;
        const QString text = QStringLiteral("tx2|%1|%2|%3|%4|%5").arg(pay.op, pay.asset, amount, shown, ref);
        const Json def = assetJson(pay.asset);
        const int decimals = def.is_object() ? def.value("decimals", 0) : 0;
        const Json tx{{"text", toStd(text)},       {"op", toStd(pay.op)},
                      {"asset", toStd(pay.asset)}, {"amount", toStd(amount)},
                      {"decimals", decimals},      {"payee", toStd(shown)},
                      {"payee_sn", toStd(pay.shownPayee.isEmpty() ? pay.payee : QString())},
                      {"payee_name", toStd(m_accounts.value(pay.payee).name)},
                      {"payee_nick", toStd(m_accounts.value(pay.payee).name)}};
        AuthPeer::PlanScript script;
        script.plan = Json{{"sn", toStd(pay.payer)}, {"tradenonce", toStd(pin->first)}, {"tx", tx}};
        script.toDo = {QStringLiteral("tradingpwd")};
        script.accepted.insert(QStringLiteral("tradingpwd"), pin->second);
        m_auth->scriptPlan(pay.path, script);
        return d::reply(*m_auth->answer(pay.path, body));
    }
    const Json answered = *m_auth->answer(pay.path, body);
    // An answer without a state counts as -1. Whatever is below 1 goes back unchanged and nothing
    // is paid.
    if (answered.value("state", -1) < 1) return d::reply(answered);
    QString txnid;
    // Looked up before the balance, so a repeat still succeeds when the first payment emptied the
    // account.
    if (const auto paid = m_paid.constFind(pay.once); paid != m_paid.constEnd()) {
        txnid = paid->txnid;
    } else {
        const QString have = m_accounts[pay.payer].avail.value(pay.asset, QStringLiteral("0"));
        // BigInt, since amounts with 18 decimals outgrow 64 bits. An asset the payer never held
        // counts as "0".
        if (parseBigInt(have).value_or(BigInt(0)) < parseBigInt(pay.amount).value_or(BigInt(0)))
            return d::reply(d::failure("balance.insufficient", QStringLiteral("not enough balance")));
        txnid = QString::number(++m_nextId);
        // Both sides share one txnid and carry opposite signs, so the two ledgers stay in balance.
        post(pay.payer, pay.asset, QStringLiteral("-") + pay.amount, 3, pay.payee, txnid);
        post(pay.payee, pay.asset, pay.amount, 3, pay.payer, txnid);
        Txn t;
        t.txnid = txnid;
        t.asset = pay.asset;
        t.amount = pay.amount;
        t.role = QStringLiteral("payer");
        t.peerSn = pay.payee;
        t.time = m_now();
        m_txns.insert(txnid, t);
        // Recorded after the balance check: a payment refused for lack of funds leaves its key
        // free for another try.
        m_paid.insert(pay.once, Paid{pay.core, txnid});
        m_accounts[pay.payer].paidTo.insert(pay.payee);
        ++m_payCommitted;
    }
    SealedReply r = d::reply(Json{{"state", 1},
                                  {"key", "system.success"},
                                  {"value", Json{{"peer", peerJson(pay.payee)},
                                                 {"txnid", toStd(txnid)},
                                                 {"state", 20},
                                                 {"asset", toStd(pay.asset)},
                                                 {"amount", toStd(pay.amount)}}}});
    // The flag serves one reply. The payment is already in m_paid, so the client's retry gets the
    // same txnid.
    if (dropNextPayReply) {
        dropNextPayReply = false;
        r.dropConnection = true;
    }
    return r;
}

}  // namespace zk::peer
