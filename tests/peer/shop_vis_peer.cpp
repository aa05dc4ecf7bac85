/*
 * Sets up a demo visibility rule on the manage peer, with 21 consecutive account numbers that the
 * rule, the name lookup and the existence check share.
 */
#include "peer/shop_vis_peer.h"

#include "core/json.h"
#include "peer/shop_manage_peer.h"

namespace zk::peer {

QStringList ShopVisDemo::accounts() {
    QStringList out;
    for (int i = 1; i <= 21; ++i) out << QString::number(61200000 + i);
    return out;
}

// "61200007" gives "Guest 07"; a number outside the range, or text that isn't one, comes back
// unchanged.
QString ShopVisDemo::nameOf(const QString& sn) {
    const int n = sn.toInt() - 61200000;
    if (n < 1 || n > 21) return sn;
    return QStringLiteral("Guest %1").arg(n, 2, 10, QLatin1Char('0'));
}

void ShopVisDemo::install(ShopManagePeer& manage, std::function<bool(const QString& sn)> known) {
    manage.seedOnce();
    ShopManagePeer::Visibility rule;
    rule.vis = 1;
    rule.accounts = accounts();
    rule.groups = {QString::fromLatin1(kGroup)};
    rule.tiers = {Json{{"type", 1}, {"rank_min", 3}, {"rank_max", 0}}};
    manage.visibility.insert(QString::fromLatin1(kStore) + QStringLiteral(":1:0"), rule);
    const QStringList demo = accounts();
    std::function<QString(const QString&)> before = manage.nameOf;
    // An unchanged sn means no demo account, so the earlier lookup, copied before being replaced,
    // gets its turn if set.
    manage.nameOf = [before](const QString& sn) {
        const QString name = nameOf(sn);
        return name == sn && before ? before(sn) : name;
    };
    manage.accountExists = [demo, known](const QString& sn) { return demo.contains(sn) || (known && known(sn)); };
}

}  // namespace zk::peer
