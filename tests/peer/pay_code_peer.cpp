#include "peer/pay_code_peer.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace zk::peer {

namespace pay_code_peer_detail {

constexpr const char* kPrefix = "/api/v1";
const QStringList kPaths = {QStringLiteral("/balance/paycode/new"), QStringLiteral("/balance/code/cancel"),
                            QStringLiteral("/balance/pending/watch"), QStringLiteral("/balance/pending/status"),
                            QStringLiteral("/balance/pending/reject")};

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

}  // namespace pay_code_peer_detail

PayCodePeer::PayCodePeer(std::function<qint64()> nowSeconds) : m_now(std::move(nowSeconds)) {}

const PayCodePeer::Pending* PayCodePeer::pending(const QString& pendid) const {
    const auto it = m_pending.constFind(pendid);
    return it == m_pending.constEnd() ? nullptr : &*it;
}

Json PayCodePeer::peerJson(const QString& sn) const {
    const QString shown = m_names.value(sn, sn);
    return Json{{"sn", toStd(sn)}, {"name", toStd(shown)}, {"avatar", ""}, {"realname", toStd(shown)}};
}

Json PayCodePeer::pendingJson(const Pending& p) const {
    Json j{{"pendid", toStd(p.pendid)}, {"state", p.state},          {"payer", peerJson(p.payer)},
           {"payee", peerJson(p.payee)}, {"asset", toStd(p.asset)}, {"chain", toStd(p.chain)},
           {"remark", toStd(p.remark)},  {"deadline", p.deadline},  {"code_hash", toStd(p.codeHash)}};
    if (!p.amount.isEmpty()) j["amount"] = toStd(p.amount);
    return j;
}

QString PayCodePeer::addPending(const QString& payer, const QString& payee, const QString& asset,
                                const QString& amount, const QString& codeHash) {
    Pending p;
    p.pendid = QString::number(++m_nextPend);
    p.payer = payer;
    p.payee = payee;
    p.asset = asset;
    p.amount = amount;
    p.codeHash = codeHash;
    p.deadline = m_now() + 120;
    m_pending.insert(p.pendid, p);
    m_pendingOrder.append(p.pendid);
    return p.pendid;
}

std::optional<QString> PayCodePeer::collect(const QString& merchantSn, const QString& content, const QString& amount,
                                            const QString& remark) {
    for (const Code& c : codes) {
        if (c.content != content) continue;
        if (c.cancelled || c.exp < m_now()) return std::nullopt;
        const QString asset = c.source.startsWith(QLatin1String("balance:")) ? c.source.mid(8) : QString();
        const QString id = addPending(c.payer, merchantSn, asset, c.amount.isEmpty() ? amount : c.amount, c.hash);
        m_pending[id].remark = remark;
        return id;
    }
    return std::nullopt;
}

SealedReply PayCodePeer::answer(const QString& path, const Json& body, const QString& sn) {
    namespace d = pay_code_peer_detail;
    if (path == QLatin1String("/balance/paycode/new")) {
        const QString source = d::text(body, "source");
        if (!source.startsWith(QLatin1String("balance:")) && !source.startsWith(QLatin1String("crypto:")))
            return d::failure("balance.bad_request");
        Code c;
        QByteArray token(32, Qt::Uninitialized);
        for (char& b : token) b = char(QRandomGenerator::global()->bounded(256));
        const QByteArray encoded = token.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        c.content = QStringLiteral("zemko://p/") + QString::fromLatin1(encoded);
        c.hash = QString::fromLatin1(QCryptographicHash::hash(encoded, QCryptographicHash::Sha256).toHex().left(32));
        c.payer = sn;
        c.source = source;
        c.network = d::text(body, "network");
        c.contract = d::text(body, "contract");
        c.tokenId = d::text(body, "tokenid").toLongLong();
        c.amount = d::text(body, "amount");
        c.prev = d::text(body, "prev");
        c.exp = m_now() + 60;
        // A renewed code replaces the one it names.
        for (Code& old : codes)
            if (!c.prev.isEmpty() && old.hash == c.prev && old.payer == sn) old.cancelled = true;
        codes.append(c);
        return d::success(Json{{"token", toStd(QString::fromLatin1(encoded))}, {"content", toStd(c.content)},
                               {"code_hash", toStd(c.hash)}, {"exp", c.exp}});
    }
    if (path == QLatin1String("/balance/code/cancel")) {
        const QString hash = d::text(body, "code_hash");
        cancels.append(hash);
        for (Code& c : codes)
            if (c.hash == hash && c.payer == sn) c.cancelled = true;
        return d::success(Json::object());
    }
    if (path == QLatin1String("/balance/pending/watch")) {
        const QString after = d::text(body, "after");
        watchAfter.append(after);
        const int from = after.isEmpty() ? 0 : int(m_pendingOrder.indexOf(after)) + 1;
        for (int i = from; i < m_pendingOrder.size(); ++i) {
            const Pending& p = m_pending[m_pendingOrder[i]];
            if (p.payer == sn && p.state == 1) return d::success(Json{{"pending", pendingJson(p)}});
        }
        return d::success(Json::object());
    }
    const QString pendid = d::text(body, "pendid");
    if (!m_pending.contains(pendid) || m_pending[pendid].payer != sn) return d::failure("balance.pending_not_found");
    Pending& p = m_pending[pendid];
    if (path == QLatin1String("/balance/pending/status")) return d::success(pendingJson(p));
    if (path == QLatin1String("/balance/pending/reject")) {
        if (p.state != 1) return d::failure("balance.pending_handled");
        p.state = 4;
        rejected.append(pendid);
        return d::success(pendingJson(p));
    }
    return d::failure("balance.bad_request");
}

void PayCodePeer::install(TestPeer& api) {
    for (const QString& path : pay_code_peer_detail::kPaths) {
        api.onSealedCall(QLatin1String(pay_code_peer_detail::kPrefix) + path, [this, path](const SealedCall& call) {
            return answer(path, call.body.is_object() ? call.body : Json::object(), call.session.sn);
        });
    }
}

}  // namespace zk::peer
