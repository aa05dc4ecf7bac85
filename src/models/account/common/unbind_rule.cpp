/*
 * Decides whether a sign-in method may be removed, answering with a text key for the refusal or ""
 * for consent. UnbindFacts::of gathers what the account has, and each rule then looks for another
 * method that would remain.
 */
#include "models/account/common/unbind_rule.h"

#include <stdexcept>

namespace zk {

UnbindFacts UnbindFacts::of(const QList<int>& binds, const SetupState& setup) {
    // A list too short for an index reads as not bound, and only the value 1 counts as bound.
    const auto at = [&binds](int i) { return binds.size() > i && binds.at(i) == 1; };
    UnbindFacts f;
    f.hasPwd = at(1);
    f.hasEmail = at(3);
    f.hasMobile = at(4);
    f.hasTotp = at(5);
    f.hasWalletLogin = at(6);
    f.hasUname = setup.hasUname;
    return f;
}

QString canUnbindContact(const UnbindFacts& facts, int bindType) {
    if (bindType == bindEmail) {
        // The e-mail itself is not counted, since it is the one going away.
        if (facts.hasMobile || facts.hasNamePasswordTotp() || facts.hasWalletLogin) return {};
        return QStringLiteral("unbind_email_needs_method");
    }
    if (bindType == bindPhone) {
        if (facts.hasEmail || facts.hasNamePasswordTotp() || facts.hasWalletLogin) return {};
        return QStringLiteral("unbind_phone_needs_method");
    }
    throw std::invalid_argument("bindType: 只认邮箱 / 手机");
}

// hasWalletLogin is not consulted, as it may stand for the very login being removed; otherLogins
// counts the rest.
QString canUnbindWalletLogin(const UnbindFacts& facts, int otherLogins) {
    if (facts.hasEmail || facts.hasMobile || facts.hasNamePasswordTotp() || otherLogins > 0) return {};
    return QStringLiteral("wallet_login_unbind_needs_method");
}

QString unbindBlockedKey(int bindType, const UnbindFacts& facts) {
    // Only these two types are passed on, so the exception in canUnbindContact cannot arise from
    // here.
    if (bindType == bindEmail || bindType == bindPhone) return canUnbindContact(facts, bindType);
    if (bindType == bindTotp) {
        // The user name and password do not help here, because they count only together with the
        // authenticator.
        if (facts.hasEmail || facts.hasMobile || facts.hasWalletLogin) return {};
        return QStringLiteral("unbind_totp_needs_contact");
    }
    return {};
}

int otherWalletLogins(const QList<WalletLoginRow>& rows, const QString& address) {
    int n = 0;
    for (const WalletLoginRow& r : rows)
        if (r.address.compare(address, Qt::CaseInsensitive) != 0) ++n;
    return n;
}

}  // namespace zk
