// What the sign-in with an identity provider shows besides the step-up
// dialog: the overlay while the browser is out and the e-mail prompt. The
// window phase registers the overlay's; without one nothing is shown and no
// address can be given.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class OAuthPrompts {
public:
    virtual ~OAuthPrompts() = default;
    // The busy overlay "oauth_waiting" with the hint "oauth_waiting_hint" and
    // a cancel action; gives the function that removes it.
    virtual std::function<void()> showWaiting(std::function<void()> onCancel) = 0;
    // The prompt "oauth_email_title" for an e-mail address of at most maxLength
    // characters; none when cancelled.
    virtual QCoro::Task<std::optional<QString>> askEmail(int maxLength) = 0;
};

}  // namespace zk
