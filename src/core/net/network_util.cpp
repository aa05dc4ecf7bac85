#include "core/net/network_util.h"

#include "core/net/net_process.h"

#include <QDebug>
#include <QFile>
#include <QNetworkInterface>

#include <optional>
#include <stdexcept>

namespace zk {

namespace network_util_detail {
std::function<QList<NetworkUtil::ConnKind>()>& probe() { return netProcess().probe; }

NetworkUtil::ConnKind kindOf(const QNetworkInterface& i) {
    switch (i.type()) {
    case QNetworkInterface::Ethernet: return NetworkUtil::ConnKind::ethernet;
    case QNetworkInterface::Wifi: return NetworkUtil::ConnKind::wifi;
    case QNetworkInterface::Phonet:
    case QNetworkInterface::Ieee80216: return NetworkUtil::ConnKind::mobile;
    case QNetworkInterface::Virtual: return NetworkUtil::ConnKind::vpn;
    default: return NetworkUtil::ConnKind::other;
    }
}

// The interfaces that are up and not loopback.
QList<NetworkUtil::ConnKind> interfaceKinds() {
    QList<NetworkUtil::ConnKind> kinds;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto f = i.flags();
        if (!f.testFlag(QNetworkInterface::IsUp) || !f.testFlag(QNetworkInterface::IsRunning)) continue;
        if (f.testFlag(QNetworkInterface::IsLoopBack)) continue;
        kinds << kindOf(i);
    }
    return kinds;
}

// An IPv6 default that rejects (the loopback's "unreachable") is none.
bool defaultRouteIn(const QByteArray& ipv4, const QByteArray& ipv6) {
    constexpr uint kUp = 0x0001;
    constexpr uint kReject = 0x0200;
    const auto flags = [](const QByteArray& hex) {
        bool ok = false;
        const uint f = hex.toUInt(&ok, 16);
        return ok ? f : 0u;
    };
    const QList<QByteArray> v4 = ipv4.split('\n');
    for (qsizetype i = 1; i < v4.size(); ++i) {  // the first line names the columns
        const QList<QByteArray> f = v4.at(i).simplified().split(' ');
        // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
        if (f.size() >= 8 && f.at(1) == "00000000" && f.at(7) == "00000000" && (flags(f.at(3)) & kUp)) return true;
    }
    for (const QByteArray& line : ipv6.split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // destination, its prefix length, source, its prefix length, next hop, metric, uses, refs, flags, device
        if (f.size() < 10 || f.at(1) != "00") continue;
        const uint fl = flags(f.at(8));
        if ((fl & kUp) && !(fl & kReject)) return true;
    }
    return false;
}

std::optional<QByteArray> readProc(const char* path) {
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}
}  // namespace network_util_detail

bool NetworkUtil::judge(const QList<ConnKind>& kinds) {
    return !kinds.isEmpty() && !kinds.contains(ConnKind::none);
}

// No default route is no network (only local links are reachable), the rule
// the desktop's own network monitor applies; with one, the kinds of the
// interfaces that are up. Read from the kernel's routing tables rather than
// through Qt's network information plugins, which load GIO and its
// dependencies (about 2 MB) into a process that would map none of them.
QList<NetworkUtil::ConnKind> NetworkUtil::currentKinds() {
    using namespace network_util_detail;
    if (auto& p = probe()) return p();
    const auto ipv4 = readProc("/proc/net/route");
    const auto ipv6 = readProc("/proc/net/ipv6_route");
    if (ipv4 || ipv6) {
        if (!defaultRouteIn(ipv4.value_or(QByteArray()), ipv6.value_or(QByteArray()))) return {ConnKind::none};
        const auto kinds = interfaceKinds();
        return kinds.isEmpty() ? QList<ConnKind>{ConnKind::other} : kinds;
    }
    return interfaceKinds();
}

QCoro::Task<bool> NetworkUtil::hasNetwork() {
    try {
        co_return judge(currentKinds());
    } catch (const std::exception& e) {
        qWarning().noquote() << "connectivity:" << e.what();
    } catch (...) {
    }
    co_return true;
}

void NetworkUtil::setProbe(std::function<QList<ConnKind>()> probe) { network_util_detail::probe() = std::move(probe); }

}  // namespace zk
