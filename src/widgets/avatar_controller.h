// The signed-in user's own avatar for the whole app: the composition root
// builds one (KitPorts::avatar), loaded through the kit's AvatarSource and
// replaced when the user picks a new picture. Every avatar of the chrome
// follows this one controller, so a session change (reloadForSession)
// refreshes them all.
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

    // session, source: null reads the kit's ports when used.
    explicit AvatarController(KitSession* session = nullptr, AvatarSource* source = nullptr);

    // Session hook: empties bytes and loads the new account's avatar.
    void reloadForSession();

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
    KitSession* session() const;
    AvatarSource* source() const;

    KitSession* m_session = nullptr;
    AvatarSource* m_source = nullptr;

    Rx<bool> m_busy{false};
    Rx<QByteArray> m_bytes;
    // Drops pictures of a load that an account change made stale.
    LoadGeneration m_loads;
};

}  // namespace zk
