#include "services/admin_pending/admin_pending_service.h"

#include "core/net/http_provider.h"
#include "core/translator.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zk {

namespace admin_pending_detail {

const AdminPendingKind* kindOf(const QString& kind) {
    for (const auto& k : adminPendingKinds())
        if (kind == QLatin1String(k.kind)) return &k;
    return nullptr;
}

// "count": a number truncated, else a decimal text, else 0.
qint64 countValue(const Json& v) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(u);
    }
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number_float()) {
        const double d = std::trunc(v.get<double>());
        if (!std::isfinite(d)) return 0;
        if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
        if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    if (v.is_string()) {
        bool ok = false;
        const qint64 n = QString::fromStdString(v.get<std::string>()).toLongLong(&ok, 10);
        return ok ? n : 0;
    }
    return 0;
}

QString routeText(const Json& v) { return jsonText(v); }

// Counts add up without overflowing the badge's int.
int saturatedAdd(int a, qint64 b) {
    b = std::clamp<qint64>(b, 0, std::numeric_limits<int>::max());
    const qint64 sum = qint64(a) + b;
    return sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(sum);
}

}  // namespace admin_pending_detail

const QList<AdminPendingKind>& adminPendingKinds() {
    static const QList<AdminPendingKind> kKinds = {
        {"flow_todo", "/admin/flow/todo", "admin_pending_flow_todo", "pending_actions_outlined"},
        {"ugc_emergency", "/admin/ugc/emergency", "admin_pending_ugc_emergency", "policy_outlined"},
        {"shop_qr_pending", "/admin/shop_ops", "admin_pending_shop_qr", "qr_code"},
        {"balance_recon", "/admin/balance_recon", "admin_pending_balance_recon", "fact_check_outlined"},
        {"sys_breaker", "/admin/sys/balance_breaker", "admin_pending_sys_breaker", "power_settings_new_outlined"},
        {"sys_devices", "/admin/sys/devices", "admin_pending_sys_devices", "devices_other_outlined"},
    };
    return kKinds;
}

QMap<QString, int> parseAdminPendingCounts(const Json& value) {
    using namespace admin_pending_detail;
    const Json* list = nullptr;
    if (value.is_array()) {
        list = &value;
    } else if (value.is_object()) {
        const auto it = value.find("items");
        if (it != value.end() && it->is_array()) list = &*it;
    }
    QMap<QString, int> out;
    if (!list) return out;
    for (const auto& item : *list) {
        if (!item.is_object()) continue;
        const auto r = item.find("route");
        const QString kind = r == item.end() ? QString() : routeText(*r);
        const auto c = item.find("count");
        const qint64 count = c == item.end() ? 0 : countValue(*c);
        if (!kindOf(kind) || count <= 0) continue;
        out[kind] = saturatedAdd(out.value(kind, 0), count);
    }
    return out;
}

QString adminPendingLabel(const QString& kind) {
    const AdminPendingKind* k = admin_pending_detail::kindOf(kind);
    return k ? tr(QLatin1String(k->labelKey)) : kind;
}

QString adminPendingIcon(const QString& kind) {
    const AdminPendingKind* k = admin_pending_detail::kindOf(kind);
    return QLatin1String(k ? k->icon : adminPendingKinds().first().icon);
}

std::optional<QString> adminPendingPushRoute(const Json& data) {
    const auto textAt = [&data](const char* key) {
        if (!data.is_object()) return QString();
        const auto it = data.find(key);
        return it == data.end() ? QString() : jsonText(*it);
    };
    const QString kind = textAt("kind");
    if (kind == QLatin1String("pending")) {
        const QString route = textAt("route");
        if (admin_pending_detail::kindOf(route)) return route;
        return std::nullopt;
    }
    if (kind == QLatin1String("balance_recon_alert")) return QStringLiteral("balance_recon");
    if (kind == QLatin1String("admin_device")) return QStringLiteral("sys_devices");
    return std::nullopt;
}

AdminPendingService::AdminPendingService(HttpProvider* provider, AdminPendingSession* session,
                                         const Rx<bool>* foreground, const Clock* clock, QObject* parent)
    : QObject(parent),
      m_provider(provider),
      m_session(session),
      m_foregroundSource(foreground),
      m_clock(clock) {}

AdminPendingService::~AdminPendingService() { QObject::disconnect(m_foregroundConnection); }

AdminPendingService& AdminPendingService::to() { return find<AdminPendingService>(); }

void AdminPendingService::onInit() {
    if (!m_foregroundSource) return;
    m_foreground = m_foregroundSource->get();
    m_foregroundConnection = m_foregroundSource->changes(this, [this](bool fg) { onForeground(fg); });
}

void AdminPendingService::onClose() {
    QObject::disconnect(m_foregroundConnection);
    m_foregroundConnection = {};
}

void AdminPendingService::onForeground(bool foreground) {
    const bool was = m_foreground;
    m_foreground = foreground;
    if (foreground && !was) {
        auto task = refresh(false);  // runs on by itself; the throttle still applies
        Q_UNUSED(task);
    }
}

bool AdminPendingService::staff() const {
    if (!m_session || m_session->activeSn().isEmpty()) return false;
    for (int role : m_session->roles())
        if (role == 1 || role == 2 || (role >= 10 && role <= 16)) return true;
    return false;
}

QCoro::Task<> AdminPendingService::refresh(bool force) {
    if (!staff()) {
        if (!m_counts.get().isEmpty()) m_counts.set({});
        co_return;
    }
    const qint64 now = m_clock->nowMs();
    if (!force && m_lastFetch) {
        const qint64 elapsed = now - *m_lastFetch;
        // A clock set back counts as due rather than blocking fetches until it catches up.
        if (elapsed >= 0 && elapsed < kThrottleMs) co_return;
    }
    m_lastFetch = now;
    const quint64 generation = m_generation;
    const QString sn = m_session->activeSn();
    QPointer<HttpProvider> provider = m_provider;
    if (!provider) co_return;

    QPointer<AdminPendingService> guard = this;
    Result result;
    try {
        result = co_await provider->postApi(QStringLiteral("/admin/pending/counts"), DataPacket(Json::object()), true);
    } catch (...) {
        co_return;
    }
    if (!guard) co_return;
    if (generation != m_generation || !m_session || m_session->activeSn() != sn) co_return;
    if (!result.isSuccess()) co_return;
    QMap<QString, int> parsed = parseAdminPendingCounts(result.value().value_or(Json()));
    if (parsed != m_counts.get()) m_counts.set(std::move(parsed));
}

void AdminPendingService::forSession() {
    ++m_generation;
    m_lastFetch.reset();
    if (!m_counts.get().isEmpty()) m_counts.set({});
}

int AdminPendingService::countOf() const { return m_counts.get().value(QStringLiteral("flow_todo"), 0); }

int AdminPendingService::total() const {
    int sum = 0;
    for (int c : m_counts.get()) sum = admin_pending_detail::saturatedAdd(sum, c);
    return sum;
}

bool AdminPendingService::hasRoute(const std::optional<QString>& route) {
    if (!route) return false;
    for (const auto& k : adminPendingKinds())
        if (*route == QLatin1String(k.route)) return true;
    return false;
}

int AdminPendingService::countOfRoute(const QString& route) const {
    int sum = 0;
    for (const auto& k : adminPendingKinds())
        if (route == QLatin1String(k.route))
            sum = admin_pending_detail::saturatedAdd(sum, m_counts.get().value(QLatin1String(k.kind), 0));
    return sum;
}

}  // namespace zk
