// The operation a caller names when it opens the step-up dialog: it selects the
// steps and channels offered and the purpose word the device signature covers.
#pragma once

#include <QString>

#include <optional>

namespace zk {

// Declaration order matters: the device channel and the account's wallet
// sources are offered for ranges of it.
enum class ValidateType {
    verifyLogin,
    verifyRegistrar,
    verifyFrozen,
    verifyForgetPwd,
    updateLoginPwd,
    updateTradingPwd,
    updateEmail,
    updateMobile,
    updateTotp,
    verifyTrading,
    verifyUserSafe,
    trustRevoke,
    updateUsername,
    deleteAccount,
    trustClaim,
    oauthLogin,
    oauthRegister,
    oauthBind,
    oauthEmail,
    walletLogin,
    walletLink,
    walletUnlink,
    verifyBalanceSetting,
    verifyBalanceRisky,
    verifyAppLock,
};

inline constexpr int kValidateTypeCount = 25;

// "login", "register", ... "applock".
QString purposeWord(ValidateType type);
// The member's own name ("verifyLogin").
QString validateTypeName(ValidateType type);
std::optional<ValidateType> validateTypeFromName(const QString& name);
// updateLoginPwd..trustClaim or walletLink..verifyAppLock: operations of a
// signed-in account, where the device channel and the account's wallets apply.
bool isAccountOperation(ValidateType type);

}  // namespace zk
