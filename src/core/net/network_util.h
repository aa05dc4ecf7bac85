// The connectivity test made before every request.
#pragma once

#include <QByteArray>
#include <QList>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class NetworkUtil {
public:
    enum class ConnKind { none, wifi, ethernet, mobile, vpn, other };

    // True when the host reports a usable connection; true when it cannot tell.
    static QCoro::Task<bool> hasNetwork();
    // The rule on a report: at least one kind and none of them "none".
    static bool judge(const QList<ConnKind>& kinds);
    // The present connection kinds (empty when nothing is up); throws when the
    // host cannot be asked.
    static QList<ConnKind> currentKinds();

    // Replaces the host's report (tests); an empty function restores it.
    static void setProbe(std::function<QList<ConnKind>()> probe);
};

namespace network_util_detail {
// Whether the kernel's routing tables, as /proc/net/route (IPv4) and
// /proc/net/ipv6_route (IPv6) print them, hold a default route that is up.
bool defaultRouteIn(const QByteArray& ipv4, const QByteArray& ipv6);
}  // namespace network_util_detail

}  // namespace zk
