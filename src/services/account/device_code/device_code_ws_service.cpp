#include "services/account/device_code/device_code_ws_service.h"
#include "core/json.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>

namespace zk {

namespace device_code_ws_detail {

QCoro::Task<std::optional<QString>> noSign(QString, QString) { co_return std::nullopt; }
QCoro::Task<Result> noReply(QString) { co_return Result(); }
QCoro::Task<Result> noTake(QString, QString) { co_return Result(); }

// Hooks left empty answer "nothing": no IM feed, no session, no key, no server.
void fillDefaults(DeviceCodeHooks& h) {
    using ConnState = DeviceCodeImSource::ConnState;
    if (!h.events) h.events = [](QObject*, std::function<void(const Json&)>) { return QMetaObject::Connection(); };
    if (!h.connStates) h.connStates = [](QObject*, std::function<void(ConnState)>) { return QMetaObject::Connection(); };
    if (!h.online) h.online = [] { return false; };
    if (!h.loggedIn) h.loggedIn = [] { return false; };
    if (!h.mySn) h.mySn = [] { return QString(); };
    if (!h.sessionEpoch) h.sessionEpoch = []() -> quint64 { return 0; };
    if (!h.myDeviceId) h.myDeviceId = [] { return QString(); };
    if (!h.sign) h.sign = &noSign;
    if (!h.take) h.take = &noTake;
    if (!h.registerCapable) h.registerCapable = &noReply;
    if (!h.time.clock) h.time.clock = &Clock::system();
    if (!h.time.oneShot) h.time.oneShot = TimeSource::system().oneShot;
    if (!h.showCode) h.showCode = [](const Json&) {};
}

// A whole number of seconds from a number or a numeric text; 0 otherwise.
qint64 secondsOf(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end()) return 0;
    double v = 0;
    if (it->is_number_integer()) {
        // Unsigned values beyond the signed range are clamped below.
        v = it->is_number_unsigned() ? static_cast<double>(it->get<quint64>()) : static_cast<double>(it->get<qint64>());
    } else if (it->is_number_float()) {
        v = it->get<double>();
    } else if (it->is_string()) {
        bool ok = false;
        const qint64 parsed = toQString(it->get<std::string>()).trimmed().toLongLong(&ok);
        if (!ok) return 0;
        v = static_cast<double>(parsed);
    } else {
        return 0;
    }
    if (!std::isfinite(v)) return 0;
    // Far beyond any sensible delay, and keeps the arithmetic below in range.
    v = std::clamp(v, -1e12, 1e12);
    return static_cast<qint64>(std::trunc(v));
}

QString eventText(const Json& map, const char* key) {
    const auto it = map.find(key);
    return it == map.end() ? QString() : jsonText(*it);
}

}  // namespace device_code_ws_detail

DeviceCodeWsService::DeviceCodeWsService(DeviceCodeHooks hooks, QObject* parent)
    : QObject(parent), m_hooks(std::move(hooks)) {
    device_code_ws_detail::fillDefaults(m_hooks);
}

DeviceCodeWsService::~DeviceCodeWsService() = default;

void DeviceCodeWsService::onInit() {
    m_frames = m_hooks.events(this, [this](const Json& event) { onFrame(event); });
    m_states = m_hooks.connStates(this, [this](DeviceCodeImSource::ConnState state) { onConnState(state); });
    if (m_hooks.online()) registerCap();
}

void DeviceCodeWsService::onClose() {
    m_closed = true;
    stopCap();
    QObject::disconnect(m_frames);
    QObject::disconnect(m_states);
    m_frames = {};
    m_states = {};
    m_recent.clear();
    m_seen.clear();
}

qint64 DeviceCodeWsService::renewDelayMs(const std::optional<Json>& value) {
    namespace d = device_code_ws_detail;
    const Json map = value && value->is_object() ? *value : Json::object();
    qint64 renew = d::secondsOf(map, "renew");
    const qint64 ttl = d::secondsOf(map, "ttl");
    if (renew < 1) renew = kDefaultRenewSec;
    if (ttl > 0) {
        const qint64 half = ttl / 2;
        if (half < renew) renew = half;
    }
    renew = std::min(renew, kMaxRenewSec);
    return std::max(renew * 1000, kMinRenewMs);
}

bool DeviceCodeWsService::isHandle(const QString& n) {
    if (n.size() != 22) return false;
    return std::all_of(n.begin(), n.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_' ||
               u == u'-';
    });
}

QString DeviceCodeWsService::challenge(const QString& sn, const QString& n) {
    return sn + QStringLiteral("|devcode|") + n;
}

void DeviceCodeWsService::stopCap() {
    ++m_generation;
    m_renewal.reset();
}

void DeviceCodeWsService::registerCap() {
    stopCap();
    if (!m_hooks.online() || !m_hooks.loggedIn()) return;
    const quint64 generation = m_generation;
    const QString dev = m_hooks.myDeviceId();
    if (dev.isEmpty()) {
        schedule(m_retryDelayMs, generation);
        m_retryDelayMs = std::min(m_retryDelayMs * 2, kMaxRetryMs);
        return;
    }
    m_retryDelayMs = kFirstRetryMs;
    auto task = registerWith(dev, generation);  // runs on by itself
}

QCoro::Task<> DeviceCodeWsService::registerWith(QString dev, quint64 generation) {
    QPointer<DeviceCodeWsService> guard = this;
    auto call = m_hooks.registerCapable;  // outlives the service if need be
    std::optional<Result> reply;
    try {
        Result r = co_await call(dev);
        reply = std::move(r);
    } catch (const std::exception& e) {
        qWarning() << "device code: registration failed:" << e.what();
    } catch (...) {
        qWarning() << "device code: registration failed";
    }
    if (!guard) co_return;
    if (!reply || !reply->isSuccess()) {
        schedule(kFailureRetryMs, generation);
        co_return;
    }
    schedule(renewDelayMs(reply->value()), generation);
}

void DeviceCodeWsService::schedule(qint64 delayMs, quint64 generation) {
    if (generation != m_generation) return;
    m_renewal.reset();
    QPointer<DeviceCodeWsService> guard = this;
    m_renewal = m_hooks.time.oneShot(delayMs, [guard] {
        if (!guard) return;
        guard->m_renewal.reset();
        guard->registerCap();
    });
}

void DeviceCodeWsService::onConnState(DeviceCodeImSource::ConnState state) {
    if (m_closed) return;
    if (state == DeviceCodeImSource::ConnState::online) {
        registerCap();
    } else {
        stopCap();
    }
}

void DeviceCodeWsService::onFrame(const Json& event) {
    namespace d = device_code_ws_detail;
    if (m_closed || !event.is_object()) return;
    const auto type = event.find("type");
    if (type == event.end() || jsonText(*type) != QLatin1String("devcode")) return;
    const auto params = event.find("params");
    if (params == event.end() || !params->is_object()) return;
    const QString n = d::eventText(*params, "n");
    const QString sn = d::eventText(*params, "sn");
    const QString dev = d::eventText(*params, "dev");
    if (!m_hooks.loggedIn()) return;
    const QString mySn = m_hooks.mySn();
    if (mySn.isEmpty() || mySn != sn) return;
    const QString myDev = m_hooks.myDeviceId();
    if (myDev.isEmpty() || myDev != dev) return;
    if (!isHandle(n)) return;
    if (!admit(n)) return;
    auto task = takeAndShow(sn, n);  // runs on by itself
}

bool DeviceCodeWsService::admit(const QString& n) {
    const qint64 now = m_hooks.time.clock->monotonicMs();
    m_recent.removeIf([now](qint64 at) { return now - at >= kAdmissionWindowMs; });
    if (m_seen.contains(n)) return false;
    if (m_recent.size() >= kMaxAdmissionsPerWindow) return false;
    m_recent.append(now);
    m_seen.append(n);
    while (m_seen.size() > kSeenHandles) m_seen.removeFirst();
    return true;
}

QCoro::Task<> DeviceCodeWsService::takeAndShow(QString sn, QString n) {
    QPointer<DeviceCodeWsService> guard = this;
    try {
        const quint64 epoch = m_hooks.sessionEpoch();
        auto sign = m_hooks.sign;  // outlive the service if need be
        auto take = m_hooks.take;
        const std::optional<QString> signature = co_await sign(sn, challenge(sn, n));
        if (!guard || !signature || signature->isEmpty()) co_return;
        if (m_closed || m_hooks.sessionEpoch() != epoch) co_return;
        const Result reply = co_await take(n, *signature);
        if (!guard || m_closed || m_hooks.sessionEpoch() != epoch) co_return;
        if (!reply.isSuccess() || !reply.value() || !reply.value()->is_object()) co_return;
        const Json& value = *reply.value();
        Json shown = Json::object();
        for (const char* key : {"code", "reqcode", "sn", "action", "exp", "field", "txline"}) {
            const auto it = value.find(key);
            shown[key] = it == value.end() ? Json(nullptr) : *it;
        }
        m_hooks.showCode(shown);
    } catch (const std::exception& e) {
        qWarning() << "device code: take failed:" << e.what();
    } catch (...) {
        qWarning() << "device code: take failed";
    }
}

}  // namespace zk
