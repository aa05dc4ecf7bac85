/*
 * Answers the wallet requests of a sign-in locally, tells staging numbers by their pattern, and
 * keeps a list of such numbers in a key-value box. The box is asked for again at each read and
 * write, and a write replaces the whole list, so adding one entry means passing the earlier ones
 * along.
 */
#include "services/wallet/ext/prelogin_ext.h"

#include "core/kv_box.h"

#include <QRegularExpression>

namespace zk {

namespace prelogin_ext_detail {

const QString kStoreKey = QStringLiteral("wallet_prelogin_ext");

Result success(Json value) { return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", std::move(value)}}); }

}  // namespace prelogin_ext_detail

QString preloginExtSn() { return QStringLiteral("pl") + QStringLiteral("ec").repeated(16); }

// The whole text must match: 34 characters, lower case. The placeholder from preloginExtSn matches
// too, since e and c are hex digits, so a caller that must tell it apart has to compare it by
// value.
bool isPreloginStagingSn(const QString& sn) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("pl[0-9a-f]{32}")));
    return pattern.match(sn).hasMatch();
}

QCoro::Task<Result> PreloginWalletRepo::post(QString path, std::optional<Json>, bool, QList<QByteArray>) {
    namespace d = prelogin_ext_detail;
    if (path == QLatin1String("/wallet/config")) co_return d::success(m_external);
    if (path == QLatin1String("/wallet/ext/list")) co_return d::success(Json::array());
    co_return Result::fromMap(Json{{"state", -1}, {"key", "wallet_login.external_unavailable"}, {"code", ""}, {"message", ""}});
}

BoxPreloginExtStore::BoxPreloginExtStore(std::function<KvBox&()> box) : m_box(std::move(box)) {}

// Malformed items are skipped singly, so one of them does not cost the others; a value that is not
// an array gives an empty list.
QList<BoxPreloginExtStore::Entry> BoxPreloginExtStore::read() const {
    QList<Entry> out;
    const Json list = m_box().value(prelogin_ext_detail::kStoreKey);
    if (!list.is_array()) return out;
    for (const Json& e : list) {
        if (!e.is_object()) continue;
        const auto sn = e.find("sn");
        const auto at = e.find("at");
        if (sn == e.end() || !sn->is_string() || at == e.end() || !at->is_number_integer()) continue;
        out.append(Entry{toQString(sn->get<std::string>()), at->get<qint64>()});
    }
    return out;
}

void BoxPreloginExtStore::write(const QList<Entry>& entries) {
    Json list = Json::array();
    for (const Entry& e : entries) {
        Json item = Json::object();
        item["sn"] = toStd(e.sn);
        item["at"] = e.at;
        list.push_back(std::move(item));
    }
    m_box().put(prelogin_ext_detail::kStoreKey, list);
}

}  // namespace zk
