// What the step-up dialog's authenticator step gives the setup cards: the new
// secret with its otpauth link and download links, and the step's actions. The
// step owns it; TotpWidget only lays it out.
#pragma once

#include "core/rx.h"
#include "models/account/common/totp_info.h"

namespace zk {

class TotpSetup {
public:
    virtual ~TotpSetup() = default;
    virtual const Rx<TotpInfo>& info() const = 0;
    // Adds the otpauth link to the app's own authenticator (and toasts the outcome).
    virtual void addLocalTwoFa() = 0;
    // Copies the secret (and toasts "key_copied").
    virtual void copySecret() = 0;
    // Opens the page where an authenticator app can be downloaded.
    virtual void openDownload() = 0;
};

}  // namespace zk
