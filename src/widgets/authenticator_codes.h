// The app's own authenticator as the kit's code fields see it. The saved
// accounts and their secrets live with the session above the kit, so start-up
// registers an adapter over the store (registerKitAccountPorts); tests and the
// gallery register fakes. Without a registration no code is ever offered.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct KitTotpAccount {
    QString displayName;
    // The six-digit code of the 30-second step holding nowMs; none when the
    // secret does not decode. The secret itself never leaves the adapter.
    std::function<std::optional<QString>(qint64 nowMs)> codeAt;
};

class AuthenticatorCodes {
public:
    virtual ~AuthenticatorCodes() = default;
    // Loads the saved accounts once, then answers the first whose account name
    // or sn equals one of the two non-empty texts; none when nothing matches.
    virtual QCoro::Task<std::optional<KitTotpAccount>> find(QString account, QString sn) = 0;
};

}  // namespace zk
