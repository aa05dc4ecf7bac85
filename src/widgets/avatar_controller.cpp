#include "widgets/avatar_controller.h"

#include "core/uncaught_error.h"
#include "widgets/kit_account.h"
#include "widgets/kit_ports.h"

#include <QPointer>

namespace zk {

AvatarController::AvatarController(KitSession* session, AvatarSource* source) : m_session(session), m_source(source) {}

void AvatarController::reloadForSession() {
    m_loads.invalidate();
    m_bytes.set(QByteArray());
    onDownloadAvatar();
}

KitSession* AvatarController::session() const { return m_session ? m_session : kitPort(kitPorts().session); }
AvatarSource* AvatarController::source() const { return m_source ? m_source : kitPort(kitPorts().avatars); }

QString AvatarController::sn() const {
    KitSession* s = session();
    return s && s->loggedIn().get() ? s->account().sn : QString();
}

void AvatarController::onInit() {
    const QString user = sn();
    if (AvatarSource* src = source(); src && !user.isEmpty()) {
        if (std::optional<QByteArray> held = src->memory(user)) m_bytes.set(*held);
    }
    onDownloadAvatar();
}

void AvatarController::onDownloadAvatar() {
    const QString user = sn();
    AvatarSource* src = source();
    if (user.isEmpty() || !src) return;
    const quint64 ticket = m_loads.next();
    QPointer guard = this;
    auto onBytes = [guard, ticket](const QByteArray& picture) {
        if (guard && guard->m_loads.isCurrent(ticket)) guard->m_bytes.set(picture);
    };
    runDetached(src->load(user, onBytes), QStringLiteral("avatar download"));
}

void AvatarController::onUpdateAvatar() { runDetached(updateAvatar(), QStringLiteral("avatar update")); }

QCoro::Task<> AvatarController::updateAvatar() {
    QPointer guard = this;
    AvatarSource* src = source();
    if (!src) co_return;
    m_busy.set(true);
    // busy ends however the steps end; a failure goes on to the app's error path.
    struct BusyEnd {
        QPointer<AvatarController> owner;
        ~BusyEnd() {
            if (owner) owner->m_busy.set(false);
        }
    } busyEnd{guard};
    std::optional<PickedAvatar> picked = co_await src->pick();
    if (!guard || !picked || picked->bytes.isEmpty()) co_return;
    const QString user = sn();
    std::optional<QString> fileKey = co_await src->upload(picked->bytes, kContentType, picked->name);
    if (!guard || !fileKey || fileKey->isEmpty()) co_return;
    // An account switch while uploading: the picture is not the new account's.
    if (sn() != user) co_return;
    m_bytes.set(picked->bytes);
    co_await src->put(user, *fileKey, picked->bytes);
    if (!guard) co_return;
    co_await src->updateAvatar(*fileKey);
}

}  // namespace zk
