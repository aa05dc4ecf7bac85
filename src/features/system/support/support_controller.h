// The support page ("/support"): hands the user over to the chat with the
// support account the catalogue names, with a hint when the user has blocked
// that account; without a support account, or when the chat has not replaced
// the page within 5 s, it falls back to the feedback page with a toast.
#pragma once

#include "core/controller/base_controller.h"
#include "core/one_shot_timer.h"
#include "routing/chat_room.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zk {

class ImBlockList;

// The IM engine's block list while the engine runs; null without one.
using ImBlockListSource = std::function<ImBlockList*()>;

struct SupportDeps {
    // The catalogue's support account ("" when it names none; default: none).
    std::function<QString()> supportId;
    // Default: the system's timers.
    OneShotTimerFactory timers;
    // The route on top (default: currentRouteName) and replacing it (default: the root router).
    std::function<QString()> currentRoute;
    std::function<void(const QString& route)> replaceRoute;
    // Default: no IM engine.
    ImBlockListSource blockList;
    // The chat room the support chat opens in; default: none (the chat is unavailable).
    ChatRoomSource chatRoom;
};

class SupportController : public BaseController {
    Q_OBJECT
public:
    static constexpr qint64 kGiveUpMs = 5000;

    explicit SupportController(SupportDeps deps = {}, QObject* parent = nullptr);

    // The hand-over, once after the page first shows.
    void onReady() override;
    void onClose() override;

    // Whether the user has blocked the account id; false without an IM engine
    // or when its list cannot be loaded.
    static QCoro::Task<bool> supportBlocked(QString id, ImBlockListSource blockList);
    // Toasts the hint when blocked. Static: the chat replaces the page (and
    // ends this controller) long before the list may have loaded.
    static QCoro::Task<> hintIfBlocked(QString id, ImBlockListSource blockList);
    // Only while "/support" is still on top: the toast, then "/feedback".
    void giveUp();
    bool giveUpArmed() const { return m_giveUp != nullptr; }

private:
    SupportDeps m_deps;
    std::unique_ptr<OneShotTimer> m_giveUp;
};

}  // namespace zk
