// What the kit's chrome (avatars, the drawer's faces, the pay bar's user name)
// needs of the signed-in account and of the avatar pictures. The session and
// the media layer live above the kit, so start-up registers adapters over them
// (registerKitAccountPorts); tests and the gallery register fakes. Without a
// registration the chrome shows a guest and the person icon.
#pragma once

#include "core/rx.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct KitAccountInfo {
    QString sn;
    QString name;
    QString antiphish;  // "" when none is set
    int type = 0;       // the server's account type number
    int rank = 0;
    bool pro = false;
};

class KitSession {
public:
    virtual ~KitSession() = default;
    virtual const Rx<bool>& loggedIn() const = 0;
    // Moves whenever the account's profile changes.
    virtual const Rx<int>& profileRevision() const = 0;
    // The active account's record; empty fields for a guest.
    virtual KitAccountInfo account() const = 0;
    // Starts a profile refresh without waiting for it.
    virtual void refreshProfile() = 0;
    virtual QCoro::Task<> logout() = 0;
};

// A picture the user picked for an avatar: already converted to JPEG and
// scaled down by the picker.
struct PickedAvatar {
    QByteArray bytes;
    QString name;
};

class AvatarSource {
public:
    using OnBytes = std::function<void(const QByteArray&)>;
    virtual ~AvatarSource() = default;
    // The account's avatar held in memory, none when not held.
    virtual std::optional<QByteArray> memory(const QString& sn) = 0;
    // Delivers the account's avatar (a cached copy first, a newer one later).
    virtual QCoro::Task<> load(QString sn, OnBytes onBytes) = 0;
    // None when the user cancelled; throws on a picker failure.
    virtual QCoro::Task<std::optional<PickedAvatar>> pick() = 0;
    // The stored file's key (sort "avatar"), none when the upload failed.
    virtual QCoro::Task<std::optional<QString>> upload(QByteArray bytes, QString contentType, QString name) = 0;
    // Keeps the bytes as the account's avatar under the file key.
    virtual QCoro::Task<> put(QString sn, QString fileKey, QByteArray bytes) = 0;
    // Makes the file the account's avatar on the server; a refusal is shown to the user.
    virtual QCoro::Task<> updateAvatar(QString fileKey) = 0;
};

}  // namespace zk
