#include "services/display/screen_service.h"

#include "services/display/app_diag_port.h"
#include "services/display/desktop_shell_service.h"

#include <QDebug>
#include <QGuiApplication>
#include <QTimer>
#include <QVariantMap>

namespace zk {

void ScreenHold::release() {
    if (!m_service) {
        m_released = true;
        return;
    }
    QPointer<ScreenService> service = m_service;
    service->releaseHold(this, false);
    if (service) service->sweep();
}

namespace screen_service_detail {
// Channel failures only reach the developer log (kept out of the coroutines).
QVariantMap onArgs(const char* key, const QVariant& value) {
    QVariantMap args;
    args.insert(QString::fromLatin1(key), value);
    return args;
}

void logChannelFailure(const char* method, const std::exception& e) {
    qDebug().noquote() << "screen" << method << "failed:" << e.what();
}
}  // namespace screen_service_detail

ScreenService::ScreenService(HostFacts facts, ShellSource shell, AppDiagSink diag)
    : m_facts(facts), m_shell(std::move(shell)), m_diag(std::move(diag)) {}

ScreenService::~ScreenService() = default;

std::shared_ptr<ScreenHold> ScreenService::holdSecure(const QString& tag, std::function<bool()> alive, bool mask) {
    std::shared_ptr<ScreenHold> hold(new ScreenHold(this, tag, mask, std::move(alive)));
    m_holds.push_back(hold);
    if (m_secureCount++ == 0) nativeSetSecure(true);
    if (mask && m_maskCount++ == 0) nativeSetPrivacyMask(true);
    sweep();
    return hold;
}

std::shared_ptr<ScreenHold> ScreenService::holdSecure(const QString& tag, const QObject* owner, bool mask) {
    QPointer<const QObject> guard = owner;
    return holdSecure(tag, [guard] { return !guard.isNull(); }, mask);
}

void ScreenService::releaseHold(ScreenHold* hold, bool leaked) {
    if (hold->m_released) return;
    hold->m_released = true;
    auto it = std::find_if(m_holds.begin(), m_holds.end(), [hold](const auto& h) { return h.get() == hold; });
    if (it == m_holds.end()) return;
    // Keep the hold alive until the end of this call.
    std::shared_ptr<ScreenHold> keep = *it;
    m_holds.erase(it);
    if (leaked) {
        if (m_leaks.size() >= kLeakRecordSize) m_leaks.removeFirst();
        m_leaks.append(hold->m_tag);
        qWarning().noquote() << "screen hold reclaimed:" << hold->m_tag;
        reportDiag(*hold, true);
    }
    if (--m_secureCount == 0) nativeSetSecure(false);
    if (hold->m_mask && --m_maskCount == 0) nativeSetPrivacyMask(false);
}

int ScreenService::sweep() {
    const std::vector<std::shared_ptr<ScreenHold>> holds = m_holds;
    int reclaimed = 0;
    for (const auto& hold : holds) {
        if (hold->m_released) continue;
        bool alive = true;
        try {
            alive = hold->m_alive ? hold->m_alive() : false;
        } catch (const std::exception& e) {
            qWarning().noquote() << "screen hold alive check failed:" << hold->m_tag << e.what();
            reportDiag(*hold, false);
        } catch (...) {
            qWarning().noquote() << "screen hold alive check failed:" << hold->m_tag;
            reportDiag(*hold, false);
        }
        if (!alive) {
            releaseHold(hold.get(), true);
            ++reclaimed;
        }
    }
    return reclaimed;
}

void ScreenService::reportDiag(const ScreenHold& hold, bool leaked) {
    AppDiagFailure f;
    f.area = app_diag_area::nativeScreen();
    f.stage = leaked ? QStringLiteral("screen_leak") : QStringLiteral("screen_alive_err");
    f.code = hold.m_tag;
    reportAppDiag(m_diag, f);
}

QCoro::Task<> ScreenService::nativeSetSecure(bool on) {
    if (!m_facts.canBlockScreenshot) co_return;
    try {
        co_await m_channel.invoke(QString::fromLatin1("setSecure"), screen_service_detail::onArgs("on", on));
    } catch (const std::exception& e) {
        screen_service_detail::logChannelFailure("setSecure", e);
    }
}

QCoro::Task<> ScreenService::nativeSetPrivacyMask(bool on) {
    if (!m_facts.canPrivacyMask) co_return;
    try {
        co_await m_channel.invoke(QString::fromLatin1("setPrivacyMask"), screen_service_detail::onArgs("on", on));
    } catch (const std::exception& e) {
        screen_service_detail::logChannelFailure("setPrivacyMask", e);
    }
}

void ScreenService::setBadgePart(const QString& name, int count) {
    m_badgeParts.insert(name, std::max(0, count));
    applyBadge();
}

void ScreenService::dropBadgeParts() {
    ++m_badgeEpoch;
    for (auto it = m_badgeParts.begin(); it != m_badgeParts.end();) {
        if (it.key() == QLatin1String("im")) {
            ++it;
        } else {
            it = m_badgeParts.erase(it);
        }
    }
    applyBadge();
}

int ScreenService::badgeTotal() const {
    int total = 0;
    for (int n : m_badgeParts) total += n;
    return total;
}

QCoro::Task<> ScreenService::applyBadge() {
    const int total = std::max(0, badgeTotal());
    if (m_facts.badgeSink == BadgeSink::tray) {
        if (auto* shell = m_shell ? m_shell() : nullptr) co_await shell->setUnread(total);
        co_return;
    }
    if (!canBadge()) co_return;
    try {
        co_await m_channel.invoke(QString::fromLatin1("setBadge"), screen_service_detail::onArgs("n", total));
    } catch (const std::exception& e) {
        screen_service_detail::logChannelFailure("setBadge", e);
    }
}

void ScreenService::onInit() {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        m_resumeConnection = connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            if (s == Qt::ApplicationActive) sweep();
        });
    }
}

void ScreenService::onClose() { QObject::disconnect(m_resumeConnection); }

ScreenHoldObserver::ScreenHoldObserver(ScreenService* service, QObject* parent)
    : QObject(parent), m_registered([held = QPointer<ScreenService>(service)] { return held.data(); }) {}

void ScreenHoldObserver::sweepNow() {
    if (ScreenService* s = m_registered ? m_registered() : nullptr) s->sweep();
}

void ScreenHoldObserver::sweepLater() {
    // Once for the turn in which the page's widgets are deleted, once a frame later.
    QTimer::singleShot(0, this, [this] { sweepNow(); });
    QTimer::singleShot(16, this, [this] { sweepNow(); });
}

void ScreenHoldObserver::didPop() {
    sweepNow();
    sweepLater();
}

void ScreenHoldObserver::didRemove() {
    sweepNow();
    sweepLater();
}

}  // namespace zk
