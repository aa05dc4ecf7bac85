// The signed-in user's own avatar for the whole app: one registry entry
// (shared()), loaded through the registered AvatarSource and replaced when the
// user picks a new picture. Every avatar of the chrome follows this one
// controller, so a session change (forSession) refreshes them all.
#pragma once

#include "core/async_util.h"
#include "core/registry.h"
#include "core/rx.h"

#include <QByteArray>
#include <QObject>

#include <qcoro/qcorotask.h>

namespace zk {

class AvatarSource;
class KitSession;

class AvatarController : public QObject, public Lifecycle {
    Q_OBJECT
public:
    // The uploaded picture is what the picker produced: JPEG.
    static inline const QString kContentType = QStringLiteral("image/jpeg");

    AvatarController();

    // The registered controller; made and registered permanently on first use.
    static AvatarController& shared();
    // Session hook: when a controller is registered, empties bytes and loads
    // the new account's avatar.
    static void forSession();

    const Rx<bool>& busy() const { return m_busy; }
    const Rx<QByteArray>& bytes() const { return m_bytes; }
    // The signed-in account's serial number, "" for a guest.
    QString sn() const;

    void onInit() override;
    void onDownloadAvatar();
    // Lets the user pick a new picture and makes it the avatar.
    void onUpdateAvatar();
    QCoro::Task<> updateAvatar();

private:
    static KitSession* session();
    static AvatarSource* source();

    Rx<bool> m_busy{false};
    Rx<QByteArray> m_bytes;
    // Drops pictures of a load that an account change made stale.
    LoadGeneration m_loads;
};

}  // namespace zk
