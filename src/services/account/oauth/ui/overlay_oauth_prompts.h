// The sign-in's waiting overlay and e-mail prompt on the window's overlay.
#pragma once

#include "services/account/oauth/oauth_prompts.h"

namespace zk {

class Dialogs;

class OverlayOAuthPrompts : public OAuthPrompts {
public:
    // dialogs: the window's (its prompt carries the kit's account field); not
    // owned. Without the overlay's own dialogs the plain prompt asks.
    explicit OverlayOAuthPrompts(Dialogs* dialogs) : m_dialogs(dialogs) {}

    std::function<void()> showWaiting(std::function<void()> onCancel) override;
    QCoro::Task<std::optional<QString>> askEmail(int maxLength) override;

private:
    Dialogs* m_dialogs;
};

}  // namespace zk
