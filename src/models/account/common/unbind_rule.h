// Which sign-in methods an account keeps when one is removed. The methods are
// a bound e-mail, a bound phone, a wallet login, and the user name with the
// login password and the authenticator together; the rules refuse a removal
// that would leave none.
#pragma once

#include "models/account/common/user_records.h"
#include "models/account/step_up/step_up_records.h"

#include <QList>
#include <QString>

namespace zk {

// Bind types of the bind pages.
enum BindType { bindEmail = 1, bindPhone = 2, bindTotp = 3 };

struct UnbindFacts {
    bool hasEmail = false;
    bool hasMobile = false;
    bool hasTotp = false;
    bool hasPwd = false;
    bool hasUname = false;
    bool hasWalletLogin = false;

    // From a session record's bind list (elements 1, 3, 4, 5, 6) and setup state.
    static UnbindFacts of(const QList<int>& binds, const SetupState& setup);
    // The user name, login password and authenticator together.
    bool hasNamePasswordTotp() const { return hasUname && hasPwd && hasTotp; }
};

// The key of why an e-mail (type 1) or phone (type 2) may not be unbound; ""
// when it may. Any other type throws std::invalid_argument.
QString canUnbindContact(const UnbindFacts& facts, int bindType);
// The key of why one wallet login may not be removed while otherLogins others remain; "" when it may.
QString canUnbindWalletLogin(const UnbindFacts& facts, int otherLogins);
// The key of why the credential of bindType may not be unbound; "" when it may
// (and for a type no rule covers).
QString unbindBlockedKey(int bindType, const UnbindFacts& facts);

// The wallet logins whose address differs from address, ignoring case.
int otherWalletLogins(const QList<WalletLoginRow>& rows, const QString& address);

}  // namespace zk
