#include "services/push/push_service.h"

#include "core/json.h"
#include "core/keep_captures.h"
#include "core/uncaught_error.h"
#include "platform/platform_pc.h"
#include "routing/app_pages.h"
#include "services/staff/pending/admin_pending_service.h"

#include <QDateTime>
#include <QDebug>
#include <QPointer>
#include <QUrlQuery>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace zk {

namespace push_service_detail {

QString textOf(const Json& payload, const char* key) {
    if (!payload.is_object()) return {};
    const auto it = payload.find(key);
    return it == payload.end() ? QString() : jsonText(*it);
}

bool digits(const QString& s, qsizetype min, qsizetype max) {
    if (s.size() < min || s.size() > max) return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// 1 to 20 digits without a leading zero.
bool positiveId(const QString& s) { return digits(s, 1, 20) && s[0] != u'0'; }

bool lowerHex32(const QString& s) {
    if (s.size() != 32) return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

// A number as its integer text (truncated), a text as it is.
QString identifierOf(const Json& payload, const char* key) {
    if (!payload.is_object()) return {};
    const auto it = payload.find(key);
    if (it == payload.end()) return {};
    if (it->is_number_float()) {
        const double d = it->get<double>();
        if (!std::isfinite(d) || std::abs(d) >= 1e20) return {};
        return QString::number(std::trunc(d), 'f', 0);
    }
    return jsonText(*it);
}

struct AdminPage {
    const char* key;
    RouteId route;
    const char* section;  // the "section" argument, or null
};
constexpr AdminPage kAdminPages[] = {
    {"flow_todo", RouteId::adminFlowTodo, nullptr},
    {"ugc_emergency", RouteId::adminUgcEmergency, nullptr},
    {"shop_qr_pending", RouteId::adminShopOps, "qr"},
    {"balance_recon", RouteId::adminBalanceRecon, nullptr},
    {"sys_breaker", RouteId::adminSysBalanceBreaker, nullptr},
    {"sys_devices", RouteId::adminSysDevices, nullptr},
};

std::optional<RouteId> flowUserRoute(const QString& page) {
    if (page == QLatin1String("identity_verify")) return RouteId::mainIdentityVerify;
    if (page == QLatin1String("entity_verify")) return RouteId::mainEntityVerify;
    return std::nullopt;
}

Json jsonOfVariant(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return v.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: return v.toDouble();
    case QMetaType::QVariantMap: {
        Json out = Json::object();
        const QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) out[it.key().toStdString()] = jsonOfVariant(it.value());
        return out;
    }
    default: break;
    }
    if (!v.isValid() || v.isNull()) return nullptr;
    return v.toString().toStdString();
}

}  // namespace push_service_detail

PushService::PushService(PushDeps deps, const PushTargets& targets, PushPlatform platform, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_targets(targets), m_platform(std::move(platform)) {
    PushDeps& h = m_deps;
    if (!h.loggedIn) h.loggedIn = [] { return false; };
    if (!h.activeSn) h.activeSn = [] { return QString(); };
    if (!h.screenLocked) h.screenLocked = []() -> const Rx<bool>* { return nullptr; };
    if (!h.nowMs) h.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    if (!h.serverNowMs) h.serverNowMs = h.nowMs;
    if (!h.nextFrame) {
        h.nextFrame = [this](std::function<void()> fn) { QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection); };
    }
    if (!h.toNamed) {
        h.toNamed = [this](const QString& route, const QMap<QString, QString>& params, const Json& args) {
            navigate(route, params, args);
        };
    }
    if (!h.showCode) {
        h.showCode = [this](const PushedCode& code) {
            if (m_presenter) m_presenter->present(code, m_deps.screenLocked());
        };
    }
    if (!h.reportToken) h.reportToken = [](QString, QString) -> QCoro::Task<bool> { co_return false; };
    if (!h.refreshAdminPending) h.refreshAdminPending = [] {};
}

PushService::~PushService() {
    QObject::disconnect(m_lockWatch);
    QObject::disconnect(m_tokenSub);
    QObject::disconnect(m_openedSub);
    QObject::disconnect(m_foregroundSub);
}

void PushService::onInit() {
    if (!m_platform.supportsPush || !m_platform.supportsPush()) return;
    if (m_platform.onTokenRefresh) {
        m_tokenSub = m_platform.onTokenRefresh(this, [this](const QString& token) {
            if (m_deps.loggedIn()) runDetached(reportRefreshed(token), QStringLiteral("push: token refresh"));
        });
    }
    if (m_platform.onOpened) m_openedSub = m_platform.onOpened(this, [this](const Json& p) { deliverTap(p); });
    if (m_platform.onForeground) {
        m_foregroundSub = m_platform.onForeground(this, [this](const Json& p) { handleForegroundData(p); });
    }
    if (!m_platform.initialPushData) return;
    auto launch = [](QPointer<PushService> self, std::function<QCoro::Task<std::optional<Json>>()> read) -> QCoro::Task<> {
        try {
            auto pending = read();
            const std::optional<Json> payload = co_await pending;
            if (self && payload && payload->is_object() && !payload->empty()) self->deliverTap(*payload);
        } catch (const std::exception& e) {
            qInfo().noquote() << "push: launch notification unavailable:" << e.what();
        } catch (...) {
            qInfo().noquote() << "push: launch notification unavailable";
        }
    };
    runDetached(launch(this, m_platform.initialPushData), QStringLiteral("push: launch notification"));
}

void PushService::onClose() {
    QObject::disconnect(m_tokenSub);
    QObject::disconnect(m_openedSub);
    QObject::disconnect(m_foregroundSub);
    dropPending();
}

// --- registration

QCoro::Task<> PushService::registerPush() {
    QPointer<PushService> self(this);
    if (m_registered || !m_platform.supportsPush || !m_platform.supportsPush()) co_return;
    if (!m_platform.requestPermission || !m_platform.getToken) co_return;
    auto getToken = m_platform.getToken;
    try {
        auto permission = m_platform.requestPermission();
        const bool granted = co_await permission;
        if (!self || !granted) co_return;
        auto tokenTask = getToken();
        const std::optional<QString> token = co_await tokenTask;
        if (!self || !token || token->isEmpty()) co_return;
        auto reported = report(*token);
        const bool ok = co_await reported;
        if (self) m_registered = ok;
    } catch (...) {
        // Refusals and platform failures leave the flag as it was.
    }
}

QCoro::Task<> PushService::reportRefreshed(QString token) {
    auto reported = report(std::move(token));
    co_await reported;  // the result is not kept
}

QCoro::Task<bool> PushService::report(QString token) {
    const QString provider = m_platform.pushProvider ? m_platform.pushProvider() : QString();
    if (provider.isEmpty()) co_return false;
    auto reportToken = m_deps.reportToken;  // outlives the service if need be
    try {
        auto sent = reportToken(provider, std::move(token));
        co_return co_await sent;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<> PushService::unregisterPush() {
    m_registered = false;
    if (!m_platform.supportsPush || !m_platform.supportsPush()) co_return;
    auto reportToken = m_deps.reportToken;
    try {
        auto sent = reportToken(QString(), QString());
        co_await sent;
    } catch (...) {
        // The server keeps the old token until it expires; nothing to tell the user.
    }
}

// --- opened notifications and the hold

bool PushService::locked() const {
    const Rx<bool>* flag = m_deps.screenLocked();
    return flag && flag->get();
}

void PushService::deliverTap(const Json& payload) {
    if (m_settled && !locked()) {
        handleMessageData(payload);
        return;
    }
    m_pending = payload;  // a newer notification replaces the held one
    m_pendingAtMs = m_deps.nowMs();
    waitUnlockIfNeeded();
}

void PushService::sessionSettled(bool loggedIn) {
    m_settled = true;
    if (loggedIn) {
        scheduleFlush();
    } else {
        dropPending();
    }
}

void PushService::scheduleFlush() {
    QPointer<PushService> self(this);
    m_deps.nextFrame([self] {
        if (self) self->flushPending();
    });
}

void PushService::waitUnlockIfNeeded() {
    const Rx<bool>* flag = m_deps.screenLocked();
    if (!flag || !flag->get() || m_lockWatch) return;
    m_lockWatch = flag->changes(this, [this](const bool& isLocked) {
        if (isLocked || !m_lockWatch) return;
        unwatchLock();
        scheduleFlush();
    });
}

void PushService::unwatchLock() {
    QObject::disconnect(m_lockWatch);
    m_lockWatch = {};
}

void PushService::flushPending() {
    if (!m_pending) return;
    if (m_deps.nowMs() - m_pendingAtMs > kHoldMs) {
        dropPending();
        return;
    }
    if (m_settled && !locked()) {
        const Json payload = std::move(*m_pending);
        m_pending.reset();
        handleMessageData(payload);
        return;
    }
    waitUnlockIfNeeded();
}

void PushService::dropPending() {
    m_pending.reset();
    m_pendingAtMs = 0;
    unwatchLock();
}

// --- routing

void PushService::navigate(const QString& route, const QMap<QString, QString>& params, const Json& args) {
    // Pages that reload themselves when already open.
    const std::optional<RouteId> id = routeIdOfPath(route);
    if (id == RouteId::adminFlowDetail && m_targets.openFlowDetail) {
        m_targets.openFlowDetail(params.value(QStringLiteral("id")));
        return;
    }
    if (id == RouteId::mainIdentityVerify && m_targets.openKycFromPush) {
        m_targets.openKycFromPush();
        return;
    }
    if (id == RouteId::mainEntityVerify && m_targets.openEntityFromPush) {
        m_targets.openEntityFromPush();
        return;
    }
    if (!m_deps.openRoute) return;
    QString location = route;
    if (!params.isEmpty()) {
        QUrlQuery query;
        for (auto it = params.cbegin(); it != params.cend(); ++it) query.addQueryItem(it.key(), it.value());
        location += QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
    }
    m_deps.openRoute(location, args);
}

bool PushService::routeAdminPending(const Json& payload) {
    const std::optional<QString> key = adminPendingPushRoute(payload);
    if (!key) return false;
    for (const auto& page : push_service_detail::kAdminPages) {
        if (*key != QLatin1String(page.key)) continue;
        m_deps.refreshAdminPending();
        Json args;
        if (page.section) args = Json{{"section", page.section}};
        m_deps.toNamed(routePath(page.route), {}, args);
        return true;
    }
    return false;
}

void PushService::handleMessageData(const Json& payload) {
    namespace d = push_service_detail;
    if (!payload.is_object()) return;
    const QString kind = d::textOf(payload, "kind");
    if (!m_deps.loggedIn()) return;
    const auto open = [this](RouteId route, QMap<QString, QString> params = {}, Json args = {}) {
        m_deps.toNamed(routePath(route), params, args);
    };
    if (kind == QLatin1String("approval")) {
        const QString id = d::textOf(payload, "id");
        if (id.isEmpty()) return;
        if (m_targets.refreshApprovals) m_targets.refreshApprovals();
        open(RouteId::mainApproval, {{QStringLiteral("id"), id}});
    } else if (kind == QLatin1String("im")) {
        const qint64 convtype = d::textOf(payload, "convtype").toLongLong();
        const QString id = d::textOf(payload, "id");
        if (convtype == 0 || id.isEmpty()) return;
        m_deps.toNamed(routePath(RouteId::imChat), {}, Json{{"convtype", convtype}, {"id", id.toStdString()}});
    } else if (kind == QLatin1String("flow")) {
        const QString id = d::textOf(payload, "id");
        if (!d::digits(id, 1, 20)) return;
        m_deps.refreshAdminPending();
        open(RouteId::adminFlowDetail, {{QStringLiteral("id"), id}});
    } else if (kind == QLatin1String("flow_user")) {
        if (const std::optional<RouteId> route = d::flowUserRoute(d::textOf(payload, "page"))) open(*route);
    } else if (kind == QLatin1String("verifycode")) {
        // A code is shown when it arrives, not when its notification is opened.
    } else if (kind == QLatin1String("wallet_sign")) {
        const QString id = d::textOf(payload, "id");
        if (m_targets.openWalletRelay) m_targets.openWalletRelay(d::lowerHex32(id) ? std::optional<QString>(id) : std::nullopt);
    } else if (kind == QLatin1String("balance_pending")) {
        const QString pendid = d::textOf(payload, "pendid");
        if (d::positiveId(pendid) && m_targets.openBalancePending) m_targets.openBalancePending(pendid);
    } else if (kind == QLatin1String("shop_catalog")) {
        const QString merchant = d::textOf(payload, "merchantid");
        if (!d::digits(merchant, 1, 20)) return;
        Json args{{"merchantid", merchant.toStdString()}};
        const QString catalog = d::textOf(payload, "catalogid");
        if (d::digits(catalog, 1, 20)) args["catalogid"] = catalog.toStdString();
        open(RouteId::shopCatalogMine, {}, args);
    } else if (kind == QLatin1String("shop_ops_stuck")) {
        open(RouteId::adminShopOps);
    } else if (kind == QLatin1String("shop_bcast_admin")) {
        const QString id = d::identifierOf(payload, "bcastid");
        if (!d::digits(id, 1, 20) || id == QLatin1String("0")) return;
        if (m_targets.requestShopBcast) m_targets.requestShopBcast(id);
        open(RouteId::adminShopOps, {}, Json{{"section", "bcast"}});
    } else if (kind == QLatin1String("shop_clone")) {
        const QString job = d::textOf(payload, "jobid");
        if (d::positiveId(job)) open(RouteId::shopCloneJob, {{QStringLiteral("jobid"), job}});
    } else if (auto notice = m_targets.shopNotice ? m_targets.shopNotice(payload) : std::nullopt) {
        m_deps.toNamed(notice->route, notice->params, notice->args);
        if (m_targets.readShopNotice) m_targets.readShopNotice(notice->noticeId);
    } else if (!routeAdminPending(payload)) {
        qInfo().noquote() << "push: unknown kind" << kind.left(64);
    }
}

void PushService::handleForegroundData(const Json& payload) {
    namespace d = push_service_detail;
    if (!payload.is_object()) return;
    if (m_targets.shopNotice && m_targets.shopNotice(payload)) {
        if (m_deps.loggedIn() && m_targets.refreshShopBadge) m_targets.refreshShopBadge();
        return;
    }
    const QString kind = d::textOf(payload, "kind");
    if (kind == QLatin1String("pending") || kind == QLatin1String("balance_recon_alert") ||
        kind == QLatin1String("admin_device") || kind == QLatin1String("flow")) {
        if (m_deps.loggedIn()) m_deps.refreshAdminPending();
        return;
    }
    if (kind == QLatin1String("flow_user")) {
        const QString page = d::textOf(payload, "page");
        if (d::flowUserRoute(page) && m_deps.loggedIn() && m_targets.refreshOpenPage) m_targets.refreshOpenPage(page);
        return;
    }
    if (kind == QLatin1String("verifycode")) handleVerifyCode(payload);
}

// --- pushed codes

std::optional<qint64> PushService::unixSeconds(const Json& value) {
    std::optional<qint64> out;
    if (value.is_number_integer()) {
        out = value.is_number_unsigned() ? qint64(std::min<quint64>(value.get<quint64>(), quint64(1) << 62))
                                         : value.get<qint64>();
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::isfinite(d) && std::abs(d) < 1e15) out = qint64(d);
    } else if (value.is_string()) {
        bool ok = false;
        const qint64 v = toQString(value.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok) out = v;
    }
    // Far beyond any expiry; keeps the millisecond arithmetic in range.
    if (!out || *out < 1 || *out > 1'000'000'000'000) return std::nullopt;
    return out;
}

QString PushService::pushedTxLine(const Json& value) {
    if (!value.is_string()) return {};
    const QString text = toQString(value.get<std::string>()).trimmed();
    if (text.isEmpty()) return {};
    qsizetype points = 0;
    for (const char32_t c : text.toUcs4()) {
        if (c < 32 || c == 127) return {};
        ++points;
    }
    return points > kTxLineMax ? QString() : text;
}

std::optional<PushedCode> PushService::readCode(const Json& payload) const {
    namespace d = push_service_detail;
    if (!payload.is_object() || !m_deps.loggedIn()) return std::nullopt;
    const QString sn = d::textOf(payload, "sn");
    if (sn.isEmpty() || sn != m_deps.activeSn()) return std::nullopt;
    PushedCode code;
    code.code = d::textOf(payload, "code");
    code.reqcode = d::textOf(payload, "reqcode");
    if (!d::digits(code.code, 6, 6) || !d::digits(code.reqcode, 5, 5)) return std::nullopt;
    const auto secondsAt = [&payload](const char* key) -> std::optional<qint64> {
        const auto it = payload.find(key);
        return it == payload.end() ? std::nullopt : unixSeconds(*it);
    };
    const std::optional<qint64> exp = secondsAt("exp");
    const std::optional<qint64> at = secondsAt("at");
    if (exp) {
        code.expiresAtMs = *exp * 1000;
        const qint64 left = at && *at < *exp ? (*exp - *at) * 1000 : *exp * 1000 - m_deps.serverNowMs();
        if (left >= 1) code.validForMs = left;
    }
    const QString field = d::textOf(payload, "field");
    code.source = field == QLatin1String("emailcode")    ? PushCodeChannel::email
                  : field == QLatin1String("mobilecode") ? PushCodeChannel::sms
                                                         : PushCodeChannel::device;
    code.action = d::textOf(payload, "action");
    const auto tx = payload.find("txline");
    code.txLine = tx == payload.end() ? QString() : pushedTxLine(*tx);
    return code;
}

void PushService::handleVerifyCode(const Json& payload) {
    if (const std::optional<PushedCode> code = readCode(payload)) m_deps.showCode(*code);
}

bool PushService::openFlowUserPage(const QString& page) {
    const std::optional<RouteId> route = push_service_detail::flowUserRoute(page);
    if (!route) return false;
    m_deps.toNamed(routePath(*route), {}, {});
    return true;
}

// --- the host's push client

PushPlatform pushPlatformOf(PlatformPC* platform) {
    namespace d = push_service_detail;
    PushPlatform p;
    if (!platform) return p;
    QPointer<PlatformPC> host(platform);
    p.supportsPush = [host] { return host && host->supportsPush(); };
    p.pushProvider = [host] { return host ? host->pushProvider() : QString(); };
    p.requestPermission = keepCaptures([host]() -> QCoro::Task<bool> {
        if (!host) co_return false;
        auto asked = host->requestPushPermission();
        co_return co_await asked;
    });
    p.getToken = keepCaptures([host]() -> QCoro::Task<std::optional<QString>> {
        if (!host) co_return std::nullopt;
        auto token = host->getPushToken();
        co_return co_await token;
    });
    p.initialPushData = keepCaptures([host]() -> QCoro::Task<std::optional<Json>> {
        if (!host) co_return std::nullopt;
        auto launch = host->initialPushData();
        const std::optional<QVariantMap> data = co_await launch;
        if (!data) co_return std::nullopt;
        co_return d::jsonOfVariant(QVariant(*data));
    });
    p.onForeground = [host](QObject* ctx, std::function<void(const Json&)> fn) {
        if (!host) return QMetaObject::Connection();
        return host->onPushForeground(ctx, [fn](const QVariantMap& m) { fn(d::jsonOfVariant(QVariant(m))); });
    };
    p.onOpened = [host](QObject* ctx, std::function<void(const Json&)> fn) {
        if (!host) return QMetaObject::Connection();
        return host->onPushOpened(ctx, [fn](const QVariantMap& m) { fn(d::jsonOfVariant(QVariant(m))); });
    };
    p.onTokenRefresh = [host](QObject* ctx, std::function<void(const QString&)> fn) {
        if (!host) return QMetaObject::Connection();
        return host->onPushTokenRefresh(ctx, std::move(fn));
    };
    return p;
}

}  // namespace zk
