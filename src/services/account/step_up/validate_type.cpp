/*
 * Maps each operation to its name and purpose word through one table indexed by the enum's value,
 * and sorts operations by ranges of that value. Both depend on the declaration order in the enum.
 */
#include "services/account/step_up/validate_type.h"

namespace zk {

namespace validate_type_detail {

struct Names {
    const char* member;
    const char* purpose;
};

// Rows must follow the enum's order, and a new member needs a row here and a higher
// kValidateTypeCount. A forgotten row still compiles and leaves null pointers at the end.
constexpr Names kNames[kValidateTypeCount] = {
    {"verifyLogin", "login"},
    {"verifyRegistrar", "register"},
    {"verifyFrozen", "frozen"},
    {"verifyForgetPwd", "forgotpwd"},
    {"updateLoginPwd", "resetpwd"},
    {"updateTradingPwd", "resettradepwd"},
    {"updateEmail", "bindemail"},
    {"updateMobile", "bindmobile"},
    {"updateTotp", "bindtotp"},
    {"verifyTrading", "trading"},
    {"verifyUserSafe", "safe"},
    {"trustRevoke", "trustrevoke"},
    {"updateUsername", "updusername"},
    {"deleteAccount", "delaccount"},
    {"trustClaim", "trustclaim"},
    {"oauthLogin", "oauthlogin"},
    {"oauthRegister", "oauthregister"},
    {"oauthBind", "oauthbind"},
    {"oauthEmail", "oauthemail"},
    {"walletLogin", "walletlogin"},
    {"walletLink", "walletlink"},
    {"walletUnlink", "walletunlink"},
    {"verifyBalanceSetting", "balance_setting"},
    {"verifyBalanceRisky", "balance_risky"},
    {"verifyAppLock", "applock"},
};

}  // namespace validate_type_detail

// Indexes without a range check, so type must be a declared member.
QString purposeWord(ValidateType type) {
    return QString::fromLatin1(validate_type_detail::kNames[int(type)].purpose);
}

QString validateTypeName(ValidateType type) {
    return QString::fromLatin1(validate_type_detail::kNames[int(type)].member);
}

// The match is exact and case-sensitive; an unknown name gives nullopt.
std::optional<ValidateType> validateTypeFromName(const QString& name) {
    for (int i = 0; i < kValidateTypeCount; ++i)
        if (name == QLatin1String(validate_type_detail::kNames[i].member)) return ValidateType(i);
    return std::nullopt;
}

bool isAccountOperation(ValidateType type) {
    const int i = int(type);
    // The ranges are 4 to 14 and 20 to 24. A member inserted inside one joins it without any
    // change here.
    return (i >= int(ValidateType::updateLoginPwd) && i <= int(ValidateType::trustClaim)) ||
           (i >= int(ValidateType::walletLink) && i <= int(ValidateType::verifyAppLock));
}

}  // namespace zk
