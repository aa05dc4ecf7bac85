// The pushed-code banner: the compact code display (no tap-to-copy) under the
// "code pushed" title, 15 s on screen, held for up to 120 s while the window
// is in the background or the app lock covers it. A newer code replaces the
// shown one; the session removes the tag at login, logout and switches.
#pragma once

#include "services/push/push_service.h"

#include <QString>

namespace zk {

struct AppCodeDisplayArgs;

class PushCodeBanner : public PushCodePresenter {
public:
    static constexpr const char* kTag = "push_verifycode";
    static constexpr int kShownMs = 15000;
    static constexpr int kHoldMs = 120000;

    void present(const PushedCode& code, const Rx<bool>* locked) override;

    // What the banner's code display shows.
    static AppCodeDisplayArgs displayArgs(const PushedCode& code);
};

}  // namespace zk
