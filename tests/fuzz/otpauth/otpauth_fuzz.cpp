// Authenticator key URIs (scanned or pasted) and the saved entry records.
#include "core/json.h"
#include "services/account/authenticator/authenticator_account.h"
#include "fuzz_util.h"

#include <stdexcept>

// Feeds one input to two kinds of reader: as text to the otpauth URI parser, then as JSON to the
// saved-record readers. What a reader accepts must come back equal after toJson and fromJson.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    if (const auto account = AuthenticatorAccount::fromOtpauthUri(fuzz::textOf(data, size))) {
        ZK_FUZZ_CHECK(!account->secret.trimmed().isEmpty());
        // No try surrounds this, so a record written from an accepted URI and then refused by
        // fromJson ends the run.
        ZK_FUZZ_CHECK(AuthenticatorAccount::fromJson(account->toJson()) == *account);
        account->displayName();
        account->matches(account->account, account->sn);
    }
    if (const auto json = parseJson(fuzz::bytesOf(data, size))) {
        try {
            const AuthenticatorAccount a = AuthenticatorAccount::fromJson(*json);
            ZK_FUZZ_CHECK(AuthenticatorAccount::fromJson(a.toJson()) == a);
        } catch (const std::invalid_argument&) {
        }
        // A try of its own, so JSON refused as an account is still read as TotpInfo.
        try {
            const TotpInfo info = TotpInfo::fromJson(*json);
            ZK_FUZZ_CHECK(TotpInfo::fromJson(info.toJson()) == info);
        } catch (const std::invalid_argument&) {
        }
    }
    return 0;
}
