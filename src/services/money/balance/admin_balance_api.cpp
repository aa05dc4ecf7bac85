#include "services/money/balance/admin_balance_api.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "repositories/money/balance/admin_balance_repository.h"
#include "services/money/balance/balance_api.h"
#include "services/money/balance/card_no_rules.h"

#include <QRegularExpression>

namespace zk {

AdminBalanceApi::Post AdminBalanceApi::httpPost(AdminBalanceRepository* repository) {
    return keepCaptures([repository](QString path, Json body, bool silent) -> QCoro::Task<Result> {
        if (!repository) co_return Result();
        co_return co_await repository->read(std::move(path), std::move(body), silent);
    });
}

QCoro::Task<Json> AdminBalanceApi::read(QString path, Json body) const {
    if (!m_post) throw BalanceApiError(Result());
    auto call = m_post(std::move(path), std::move(body), true);
    const Result r = co_await call;
    if (!r.isSuccess()) throw BalanceApiError(r);
    co_return r.value().value_or(Json());
}

QCoro::Task<AdminReconPage> AdminBalanceApi::reconList(QString day, int state, QString cursor) const {
    Json body = AdminBalanceRepository::reconListBody(day, state, cursor);
    auto call = read(QStringLiteral("/admin/balance/recon/list"), std::move(body));
    const Json value = co_await call;
    co_return AdminReconPage::fromJson(value);
}

QCoro::Task<WriteOutcome<QString>> AdminBalanceApi::reconRun(QString day) const {
    if (!m_stepUp) co_return WriteOutcome<QString>::left();
    auto call = m_stepUp(QStringLiteral("/admin/balance/recon/run"), AdminBalanceRepository::reconRunBody(day));
    const WriteOutcome<Json> answer = co_await call;
    co_return answer.map([](const Json& value) {
        const auto it = value.find("runid");
        return it == value.end() ? QString() : balanceOptId(*it, QStringLiteral("runid"));
    });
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
    QList<BalanceQrKind> out;
    for (const Json& item : admin_balance_read::list(items, QStringLiteral("items"))) out << BalanceQrKind::fromJson(item);
    co_return out;
}

QCoro::Task<WriteOutcome<Json>> AdminBalanceApi::saveQrAttr(QStringList currencies, qint64 itemid, QString pattern,
                                                            QStringList prefixes) const {
    if (!m_stepUp) co_return WriteOutcome<Json>::left();
    Json list = Json::array(), codes = Json::array();
    for (const QString& p : prefixes) list.push_back(toStd(p));
    for (const QString& c : currencies) codes.push_back(toStd(c));
    Json body{{"itemid", itemid}, {"currencies", codes}, {"prefixes", list}, {"pattern", toStd(pattern)}};
    auto call = m_stepUp(QStringLiteral("/admin/balance/qrkind/attr/save"), std::move(body));
    co_return co_await call;
}

QCoro::Task<QList<AdminBank>> AdminBalanceApi::banks(QString country) const {
    Json body = Json::object();
    if (!country.isEmpty()) body["country"] = toStd(country);
    auto call = read(QStringLiteral("/admin/balance/bank/list"), std::move(body));
    const Json value = co_await call;
    const Json& m = admin_balance_read::map(value, QStringLiteral("bank_list"));
    const auto it = m.find("items");
    const Json items = it == m.end() ? Json() : *it;
    QList<AdminBank> out;
    for (const Json& item : admin_balance_read::list(items, QStringLiteral("items"))) out << AdminBank::fromJson(item);
    co_return out;
}

QCoro::Task<WriteOutcome<QString>> AdminBalanceApi::saveBank(QString bankid, QString code, QString country,
                                                             std::optional<QString> logo, QString name,
                                                             QString nameEn, qint64 seq) const {
    if (!m_stepUp) co_return WriteOutcome<QString>::left();
    if (bankid.isEmpty()) bankid = QStringLiteral("0");
    Json body{{"bankid", toStd(bankid)}, {"country", toStd(country)}, {"name", toStd(name)},
              {"name_en", toStd(nameEn)}, {"code", toStd(code)},       {"seq", seq}};
    if (logo) body["logo"] = toStd(*logo);
    auto call = m_stepUp(QStringLiteral("/admin/balance/bank/save"), std::move(body));
    const WriteOutcome<Json> answer = co_await call;
    co_return answer.map([&bankid](const Json& value) {
        const auto it = value.is_object() ? value.find("bankid") : value.end();
        const QString saved = it == value.end() ? QString() : balanceOptId(*it, QStringLiteral("bankid"));
        return saved.isEmpty() ? bankid : saved;
    });
}

QCoro::Task<WriteOutcome<Json>> AdminBalanceApi::setBankState(QString bankid, bool enabled) const {
    if (!m_stepUp) co_return WriteOutcome<Json>::left();
    Json body{{"bankid", toStd(bankid)}, {"state", enabled ? 1 : 0}};
    auto call = m_stepUp(QStringLiteral("/admin/balance/bank/state"), std::move(body));
    co_return co_await call;
}

QCoro::Task<std::optional<AdminBankLogoFile>> AdminBalanceApi::pickLogo() const {
    if (!m_pickLogo) co_return std::nullopt;
    auto pick = m_pickLogo();
    co_return co_await pick;
}

QCoro::Task<std::optional<QString>> AdminBalanceApi::uploadLogo(AdminBankLogoFile file) const {
    if (!m_uploadLogo) co_return std::nullopt;
    auto upload = m_uploadLogo(std::move(file));
    const std::optional<QString> key = co_await upload;
    if (!key || key->isEmpty()) co_return std::nullopt;
    co_return key;
}

namespace admin_balance_api_detail {

// Control and format characters, which staff names never hold.
bool plainText(const QString& text) {
    static const QRegularExpression plainBadRe(QStringLiteral("[\\p{Cc}\\p{Cf}]"));
    return !plainBadRe.match(text).hasMatch();
}

qsizetype codePoints(const QString& text) { return text.toUcs4().size(); }

}  // namespace admin_balance_api_detail

std::optional<QString> adminBankNameError(const QString& name) {
    namespace d = admin_balance_api_detail;
    const QString t = name.trimmed();
    if (t.isEmpty()) return QStringLiteral("bal_admin_bank_name_required");
    if (d::codePoints(t) > 128 || !d::plainText(t)) return QStringLiteral("bal_admin_bank_name_invalid");
    return std::nullopt;
}

std::optional<QString> adminBankNameEnError(const QString& name) {
    namespace d = admin_balance_api_detail;
    const QString t = name.trimmed();
    if (d::codePoints(t) > 128 || !d::plainText(t)) return QStringLiteral("bal_admin_bank_name_en_invalid");
    return std::nullopt;
}

std::optional<QString> adminBankCodeError(const QString& code, const QString& country) {
    const QString t = code.trimmed();
    if (t.size() > 11 || !pmBankCodeOk(t, country)) return QStringLiteral("bal_admin_bank_code_invalid");
    return std::nullopt;
}

std::optional<qint64> adminBankSeq(const QString& text) {
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,10}")));
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    if (!digits.match(t).hasMatch()) return std::nullopt;
    const qint64 n = t.toLongLong();
    if (n > (qint64(1) << 30)) return std::nullopt;
    return n;
}

QString adminErrorText(const std::exception& error) {
    if (const auto* api = dynamic_cast<const BalanceApiError*>(&error)) {
        if (!api->result().message().isEmpty()) return api->result().message();
    }
    return zk::tr(QStringLiteral("msg_load_failed"));
}

BalancePeer adminMaskedPeer(const BalancePeer& peer) {
    BalancePeer out;
    out.sn = BalanceApi::maskSn(peer.sn);
    out.name = !peer.realname.isEmpty() ? peer.realname : !peer.name.isEmpty() ? peer.name : out.sn;
    out.avatar = peer.avatar;
    return out;
}

}  // namespace zk
