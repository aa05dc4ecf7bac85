/*
 * Derives a product's attribute options from its id alone, with no stored state, so the same id
 * gives the same options on every call. The search filter looks those options up and tests the
 * asked attributes against them.
 */
#include "peer/shop_browse_peer.h"

namespace zk::peer {

QMap<QString, QList<qint64>> ShopBrowsePeer::valuesOf(const QString& templateId, const QString& productid) {
    // Ids of one store step by 3, so the choices turn on the id's third.
    const qint64 n = productid.toLongLong() / 3;
    QMap<QString, QList<qint64>> out;
    if (templateId == QLatin1String("coffee")) {
        out.insert(QStringLiteral("origin"), {1 + n % 2});
        out.insert(QStringLiteral("roast"), {1 + n % 3});
        out.insert(QStringLiteral("organic"), {n % 2 == 0 ? 1 : 0});
    } else if (templateId == QLatin1String("charger")) {
        QList<qint64> ports{1 + n % 3};
        // For n = 12 the ports are 1 and 2; for n = 4 the first port is already 2, so the check
        // keeps it from being listed twice.
        if (n % 4 == 0 && ports.first() != 2) ports.append(2);
        out.insert(QStringLiteral("ports"), ports);
        out.insert(QStringLiteral("fast"), {n % 2});
    } else if (templateId == QLatin1String("batik")) {
        out.insert(QStringLiteral("technique"), {1 + n % 2});
    }
    return out;
}

bool ShopBrowsePeer::matches(const QString& templateId, const QString& productid, const Json& attrs) {
    if (!attrs.is_object() || attrs.empty()) return true;
    const QMap<QString, QList<qint64>> values = valuesOf(templateId, productid);
    for (auto it = attrs.begin(); it != attrs.end(); ++it) {
        if (!it.value().is_array() || it.value().empty()) continue;
        const QList<qint64> held = values.value(QString::fromStdString(it.key()));
        bool any = false;
        for (const Json& v : it.value()) {
            // One matching option is enough within an attribute, while each attribute must match.
            // A value that is neither integer nor text becomes -1, which no product holds.
            const qint64 id = v.is_number_integer() ? v.get<qint64>() : v.is_string() ? QString::fromStdString(v.get<std::string>()).toLongLong() : -1;
            any = any || held.contains(id);
        }
        if (!any) return false;
    }
    return true;
}

}  // namespace zk::peer
