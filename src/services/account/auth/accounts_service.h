// The accounts kept on this device: the list, switching between their saved
// sessions, removing one with its data and keys, and the wipe of all local data.
#pragma once

#include "core/json.h"
#include "services/account/authenticator/authenticator_store.h"
#include "services/account/sign_keys/sign_key_store.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

namespace zk {

class AuthService;

struct AccountBrief {
    QString sn;
    QString name;
    qint64 updatedAt = 0;
    bool active = false;
    bool operator==(const AccountBrief&) const = default;
};

// One entry per sn (the newest row wins, the later of equal times), newest first.
QList<AccountBrief> accountsFrom(const std::vector<Json>& rows, const QString& activeSn);

class AccountsService : public QObject {
    Q_OBJECT
public:
    // session is not owned and must outlive the service; the key stores may be
    // missing (their entries are then not cleared).
    AccountsService(AuthService* session, SignKeyStore* signKeys, AuthenticatorStore* authenticator,
                    QObject* parent = nullptr);

    QList<AccountBrief> accounts();
    // Whether the device may hold a saved sign-in: true also while local storage
    // is not open. Throws when the saved rows cannot be read.
    bool mayHaveSaved();
    // The active account first, then every other saved one. Throws when the
    // saved rows cannot be read.
    QStringList deviceSns();

    // Signs the saved session of sn in; false when it cannot be opened.
    QCoro::Task<bool> switchTo(QString sn);
    // Removes the account's local data, keys and saved session (the active one
    // is signed out first); stops at the first failing step.
    QCoro::Task<> removeAccount(QString sn);
    // Wipes every account's local data, the app lock and the keys; each step's
    // failure is logged and the wipe goes on.
    QCoro::Task<> wipeLocalData(bool keepWallets);

private:
    static QCoro::Task<> wipeStep(QString label, std::function<QCoro::Task<>()> action);

    QPointer<AuthService> m_session;
    QPointer<SignKeyStore> m_signKeys;
    QPointer<AuthenticatorStore> m_authenticator;
};

}  // namespace zk
