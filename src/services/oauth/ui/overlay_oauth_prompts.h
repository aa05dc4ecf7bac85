// The sign-in's waiting overlay and e-mail prompt on the window's overlay.
#pragma once

#include "services/oauth/oauth_prompts.h"

namespace zk {

class OverlayOAuthPrompts : public OAuthPrompts {
public:
    std::function<void()> showWaiting(std::function<void()> onCancel) override;
    QCoro::Task<std::optional<QString>> askEmail(int maxLength) override;
};

// Registers the overlay's prompts for the sign-in (window phase).
void registerOAuthPrompts();

}  // namespace zk
