#include "widgets/translate_handle.h"
#include "widgets/kit_ports.h"

#include "core/caught.h"
#include "core/registry.h"
#include "widgets/translate_service.h"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace zk {

TranslateHandle::TranslateHandle(int kind, QString id, TranslateService* service, QObject* parent)
    : QObject(parent), m_kind(kind), m_id(std::move(id)), m_service(service) {}

TranslateService* TranslateHandle::service() const {
    return m_service ? m_service : kitPort(kitPorts().translate);
}

QString TranslateHandle::t(const QString& field, const QString& source) const {
    if (!m_showing.get() || !m_translations.get()) return source;
    const QString text = m_translations.get()->value(field);
    return text.isEmpty() ? source : text;
}

QCoro::Task<bool> TranslateHandle::show() {
    QPointer<TranslateHandle> guard = this;
    if (!m_translations.get()) {
        if (m_busy.get()) co_return false;
        TranslateService* svc = service();
        if (!svc) co_return false;
        m_busy.set(true);
        auto fetching = caught([&] { return svc->fetch(m_kind, m_id); });
        Caught<std::optional<QMap<QString, QString>>> fetched = co_await std::move(fetching);
        if (!guard) co_return false;
        m_busy.set(false);
        fetched.rethrow();
        if (!*fetched.value) co_return false;
        m_translations.set(std::move(*fetched.value));
    }
    m_showing.set(true);
    co_return true;
}

QCoro::Task<> TranslateHandle::toggle() {
    QPointer<TranslateHandle> guard = this;
    TranslateService* svc = service();
    const int kind = m_kind;
    const QString id = m_id;
    if (m_showing.get()) {
        m_showing.set(false);
        try {
            if (svc) co_await svc->forget(kind, id);
        } catch (const std::exception& e) {
            qWarning() << "translation choice not forgotten:" << e.what();
        }
        co_return;
    }
    bool ok = false;
    try {
        ok = co_await show();
    } catch (const std::exception& e) {
        qWarning() << "translation not loaded:" << e.what();
    }
    if (!ok || !guard) co_return;
    try {
        if (svc) co_await svc->remember(kind, id);
    } catch (const std::exception& e) {
        qWarning() << "translation choice not remembered:" << e.what();
    }
}

QCoro::Task<> TranslateHandle::restore() {
    if (m_restoreTried) co_return;
    m_restoreTried = true;
    if (m_showing.get()) co_return;
    QPointer<TranslateHandle> guard = this;
    TranslateService* svc = service();
    if (!svc) co_return;
    const int kind = m_kind;
    const QString id = m_id;
    try {
        const bool wanted = co_await svc->remembered(kind, id);
        if (!wanted || !guard) co_return;
        const bool ok = co_await show();
        if (!ok && guard) co_await svc->forget(kind, id);
    } catch (const std::exception& e) {
        qWarning() << "remembered translation not restored:" << e.what();
    }
}

}  // namespace zk
