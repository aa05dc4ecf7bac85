/*
 * Turns each staff balance request into a path and a JSON body, sends it through one of two
 * injected functions and parses the answer into records. Reads share read(), which turns a missing
 * transport or a failed result into a thrown BalanceApiError, so the record parsers see only
 * successful answers. Writes go through the step-up function, where a missing function or answer
 * becomes an empty optional or false.
 */
#include "services/balance/admin_balance_api.h"

#include "core/translator.h"
#include "repositories/balance/admin_balance_repository.h"
#include "services/balance/balance_api.h"

namespace zk {

// The returned function keeps the raw pointer, so the repository must outlive it and its running
// calls. A null repository is answered with a default Result, without a request.
AdminBalanceApi::Post AdminBalanceApi::httpPost(AdminBalanceRepository* repository) {
    return [repository](QString path, Json body, bool silent) -> QCoro::Task<Result> {
        if (!repository) co_return Result();
        co_return co_await repository->read(std::move(path), std::move(body), silent);
    };
}

QCoro::Task<Json> AdminBalanceApi::read(QString path, Json body) const {
    // Calling an empty std::function would throw std::bad_function_call; this throws the type that
    // adminErrorText() knows.
    if (!m_post) throw BalanceApiError(Result());
    auto call = m_post(std::move(path), std::move(body), true);
    const Result r = co_await call;
    if (!r.isSuccess()) throw BalanceApiError(r);
    // A success without a value becomes null JSON, which the caller's parser has to judge.
    co_return r.value().value_or(Json());
}

QCoro::Task<AdminReconPage> AdminBalanceApi::reconList(QString day, int state, QString cursor) const {
    Json body = AdminBalanceRepository::reconListBody(day, state, cursor);
    auto call = read(QStringLiteral("/admin/balance/recon/list"), std::move(body));
    const Json value = co_await call;
    co_return AdminReconPage::fromJson(value);
}

QCoro::Task<std::optional<QString>> AdminBalanceApi::reconRun(QString day) const {
    if (!m_stepUp) co_return std::nullopt;
    auto call = m_stepUp(QStringLiteral("/admin/balance/recon/run"), AdminBalanceRepository::reconRunBody(day), {});
    const std::optional<Json> answer = co_await call;
    if (!answer) co_return std::nullopt;
    // On JSON that is not an object, find() gives end(), so such an answer also yields the empty
    // id.
    const auto it = answer->find("runid");
    if (it == answer->end()) co_return QString();
    const QString runid = balanceOptId(*it, QStringLiteral("runid"));
    co_return runid;
}

QCoro::Task<AdminReconDetail> AdminBalanceApi::reconDetail(QString runid) const {
    auto call = read(QStringLiteral("/admin/balance/recon/detail"), Json{{"runid", toStd(runid)}});
    const Json value = co_await call;
    co_return AdminReconDetail::fromJson(value);
}

QCoro::Task<AdminAccountView> AdminBalanceApi::accountQuery(QString sn) const {
    auto call = read(QStringLiteral("/admin/balance/account/query"), Json{{"sn", toStd(sn)}});
    const Json value = co_await call;
    co_return AdminAccountView::fromJson(value);
}

QCoro::Task<QList<BalanceQrKind>> AdminBalanceApi::qrAttrs() const {
    auto call = read(QStringLiteral("/admin/balance/qrkind/attr/list"), Json::object());
    const Json value = co_await call;
    const Json& m = admin_balance_read::map(value, QStringLiteral("qrkind_attr"));
    const auto it = m.find("items");
    const Json items = it == m.end() ? Json() : *it;
    // A missing "items" reaches list() as null JSON. The named copy also stays alive for the whole
    // loop below.
    QList<BalanceQrKind> out;
    for (const Json& item : admin_balance_read::list(items, QStringLiteral("items"))) out << BalanceQrKind::fromJson(item);
    co_return out;
}

QCoro::Task<bool> AdminBalanceApi::saveQrAttr(QStringList currencies, qint64 itemid, QString pattern,
                                              QStringList prefixes) const {
    if (!m_stepUp) co_return false;
    // Both start as arrays, so an empty selection is sent as [] and not as null.
    Json list = Json::array(), codes = Json::array();
    for (const QString& p : prefixes) list.push_back(toStd(p));
    for (const QString& c : currencies) codes.push_back(toStd(c));
    Json body{{"itemid", itemid}, {"currencies", codes}, {"prefixes", list}, {"pattern", toStd(pattern)}};
    auto call = m_stepUp(QStringLiteral("/admin/balance/qrkind/attr/save"), std::move(body), {});
    const std::optional<Json> answer = co_await call;
    // Only the presence of an answer counts; its content is not read.
    co_return answer.has_value();
}

QString adminErrorText(const std::exception& error) {
    if (const auto* api = dynamic_cast<const BalanceApiError*>(&error)) {
        if (!api->result().message().isEmpty()) return api->result().message();
    }
    return zk::tr(QStringLiteral("msg_load_failed"));
}

BalancePeer adminMaskedPeer(const BalancePeer& peer) {
    BalancePeer out;
    // Masked first because the name falls back to out.sn; a fallback to peer.sn would show the
    // full number.
    out.sn = BalanceApi::maskSn(peer.sn);
    out.name = !peer.realname.isEmpty() ? peer.realname : !peer.name.isEmpty() ? peer.name : out.sn;
    out.avatar = peer.avatar;
    return out;
}

}  // namespace zk
