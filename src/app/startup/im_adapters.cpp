/*
 * Wraps the running ImService in narrow interfaces for code outside the chat engine. The adapters
 * hold the service through a QPointer, so once it is gone their reads fall back to empty values,
 * zero or idle, while loadBlocked throws. Changes travel outward as signals: connection states are
 * re-emitted as ints, and conversation and friend updates merge into one notifier. The device id
 * is cached here and fetched again when the connection comes online or a caller asks.
 */
#include "app/startup/im_adapters.h"

#include "core/uncaught_error.h"
#include "services/chat/im/im_service.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace zk {

// A value outside the listed cases leaves the switch just as idle does, so a state added to
// ImConnState reads as idle until it gets a case here.
DeviceCodeImSource::ConnState deviceCodeStateOf(int imState) {
    switch (static_cast<ImConnState>(imState)) {
        case ImConnState::connecting:
            return DeviceCodeImSource::ConnState::connecting;
        case ImConnState::online:
            return DeviceCodeImSource::ConnState::online;
        case ImConnState::offline:
            return DeviceCodeImSource::ConnState::offline;
        case ImConnState::idle:
            break;
    }
    return DeviceCodeImSource::ConnState::idle;
}

ImDeviceCodeSource::ImDeviceCodeSource(ImService* service, std::function<QCoro::Task<QString>()> deviceId,
                                       QObject* parent)
    : QObject(parent), m_service(service), m_fetch(std::move(deviceId)) {
    if (!service) return;
    // The id first, then the state: a listener woken by "online" finds the id
    // of an earlier connection, or asks again after its retry delay.
    service->connectionState().changes(this, [this](const ImConnState& state) {
        if (state == ImConnState::online) refreshDeviceId();
        Q_EMIT connStateChanged(int(state));
    });
    connect(service, &ImService::stopping, this, [this] {
        // Clearing alone is not enough: a fetch begun before the stop could still write the old id
        // back. If it started at generation 0 and the stop moved it to 1, fetchDeviceId drops its
        // answer.
        ++m_generation;
        m_deviceId.clear();
    });
}

// A missing service, context or callback yields an invalid connection instead of an error. The
// subscription ends with ctx, so fn may use what ctx owns.
QMetaObject::Connection ImDeviceCodeSource::subscribeEvents(QObject* ctx, std::function<void(const Json&)> fn) {
    if (!m_service || !ctx || !fn) return {};
    return connect(&m_service->socket(), &ImSocket::eventReceived, ctx, [fn = std::move(fn)](const Json& e) { fn(e); });
}

QMetaObject::Connection ImDeviceCodeSource::subscribeConnStates(QObject* ctx, std::function<void(ConnState)> fn) {
    if (!ctx || !fn) return {};
    return connect(this, &ImDeviceCodeSource::connStateChanged, ctx,
                   [fn = std::move(fn)](int state) { fn(deviceCodeStateOf(state)); });
}

DeviceCodeImSource::ConnState ImDeviceCodeSource::connState() const {
    return m_service ? deviceCodeStateOf(int(m_service->connectionState().get())) : ConnState::idle;
}

void ImDeviceCodeSource::refreshDeviceId() {
    if (!m_fetch) return;
    runDetached(fetchDeviceId(m_generation), QStringLiteral("ImDeviceCodeSource.deviceId"));
}

QCoro::Task<> ImDeviceCodeSource::fetchDeviceId(quint64 generation) {
    QPointer<ImDeviceCodeSource> self(this);
    const QString id = co_await m_fetch();
    // self is tested first because m_generation belongs to this object, which may have been
    // destroyed during the await.
    if (!self || generation != m_generation) co_return;
    m_deviceId = id;
}

namespace {

std::optional<Conversation> listed(const ImService* service, const FloatConv& conv) {
    if (!service) return std::nullopt;
    return service->conversationOf(conv.key());
}

}  // namespace

ImChatFloat::ImChatFloat(ImService* service, QObject* parent)
    : QObject(parent), m_service(service), m_changed(new RxNotifier(this)) {
    if (!service) return;
    RxNotifier* changed = m_changed;
    service->conversations().changes(this, [changed](const ConvList&) { Q_EMIT changed->changed(); });
    service->friends().changes(this, [changed](const QList<Friend>&) { Q_EMIT changed->changed(); });
}

// The conversation's own picture wins. Only a one-to-one chat falls back to the friend's picture;
// a group without one gives an empty key.
QString ImChatFloat::avatarKey(const FloatConv& conv) const {
    if (const std::optional<Conversation> c = listed(m_service, conv); c && !c->avatar.isEmpty()) return c->avatar;
    if (conv.isGroup() || !m_service) return {};
    const std::optional<Friend> f = m_service->contactBySN(conv.id);
    return f ? f->avatar : QString();
}

QString ImChatFloat::avatarRemark(const FloatConv& conv) const {
    if (conv.isGroup() || !m_service) return {};
    const std::optional<Friend> f = m_service->contactBySN(conv.id);
    return f ? f->remark : QString();
}

int ImChatFloat::unread(const FloatConv& conv) const {
    const std::optional<Conversation> c = listed(m_service, conv);
    // The 64-bit count is clamped before narrowing: -1 gives 0 and 3,000,000,000 gives
    // 2,147,483,647 rather than a wrapped number.
    return c ? int(std::clamp<qint64>(c->unread, 0, std::numeric_limits<int>::max())) : 0;
}

ImBlockListSource::ImBlockListSource(ImService* service, QObject* parent) : QObject(parent), m_service(service) {}

QStringList ImBlockListSource::blockedSns() const {
    QStringList out;
    if (!m_service) return out;
    for (const Friend& f : m_service->blocked().get()) out << f.sn;
    return out;
}

QCoro::Task<> ImBlockListSource::loadBlocked() {
    // The copy lives in the coroutine frame, so nothing of this adapter is read after the await.
    QPointer<ImService> service = m_service;
    if (!service) throw std::runtime_error("the IM engine is gone");
    const bool loaded = co_await service->reloadBlocked();
    if (!loaded) throw std::runtime_error("the block list could not be loaded");
}

}  // namespace zk
