// Alerts for incoming chat messages while the app is in the foreground: a
// banner for each message that deserves one (its preview or a hidden text), a
// short sound at most once every 3 s, and the "im" part of the app icon's
// badge, which follows the unread total after 500 ms of quiet. No haptics on
// the desktop.
//
// Passive: the IM service calls messageAnnounced and unreadChanged; the
// notifier reads nothing of the service. The two settings live in the default
// key-value box, true when absent, and are not per account.
#pragma once

#include "core/clock.h"
#include "core/rx.h"
#include "models/chat/im/chat_message.h"
#include "models/chat/im/conversation.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class KvBox;

// Plays the short alert without waiting for it; a failure is logged by the
// player and nothing else happens.
class AlertSound {
public:
    virtual ~AlertSound() = default;
    virtual void play() = 0;
};

struct ImNotifierDeps {
    KvBox* settings = nullptr;  // where "im.notify.*" are kept; none: both on, not kept
    TimeSource time;            // the alert slot and the badge's quiet period
    // The "im" part of the app icon's badge; none: the badge is not pushed.
    std::function<void(int total)> setBadge;
    // Shows an in-app banner whose tap runs onTap; none: no banner.
    std::function<void(const QString& title, const QString& text, std::function<void()> onTap)> banner;
    // Whether the window is in the foreground; none: it is.
    std::function<bool()> inForeground;
    // Whether the chat room shows the conversation of that key; none: no room is open.
    std::function<bool(const QString& convKey)> isOpen;
    // Opens the chat room on a conversation (the banner's tap).
    std::function<void(int convtype, const QString& id, const QString& name)> openChat;
    AlertSound* sound = nullptr;  // none: silent
};

class ImNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kAlertGapMs = 3000;
    static constexpr qint64 kBadgeQuietMs = 500;
    static constexpr const char* kPreviewKey = "im.notify.preview";
    static constexpr const char* kSoundKey = "im.notify.sound";

    explicit ImNotifier(ImNotifierDeps deps, QObject* parent = nullptr);
    ~ImNotifier() override;

    // The master switch (nothing turns it off), banners with previews, the sound.
    const Rx<bool>& enabled() const { return m_enabled; }
    const Rx<bool>& showPreview() const { return m_showPreview; }
    const Rx<bool>& soundOn() const { return m_soundOn; }
    // Set and keep the setting (the box saves before it returns).
    void setShowPreview(bool show);
    void setSoundOn(bool on);

    // A message the service received, in its conversation (none when the list
    // does not hold it), for the account whose sn is mySn.
    void messageAnnounced(const ChatMessage& message, const std::optional<Conversation>& conversation,
                          const QString& mySn);
    // The unread total without muted conversations changed: the badge follows
    // once no change came for kBadgeQuietMs.
    void unreadChanged(int total);

    // Whether a message deserves an alert, free of any service.
    static bool shouldNotifyMessage(bool open, const ChatMessage& message, bool mentionAlert, bool muted,
                                    const QString& mySn, bool inForeground = true);
    struct BannerText {
        QString title;
        QString text;
        bool operator==(const BannerText&) const = default;
    };
    // The banner of a message in the conversation called name.
    static BannerText bannerTextOf(const ChatMessage& message, const QString& name, bool showPreview);

    // The decision for a message with what the notifier knows now.
    bool shouldNotify(const ChatMessage& message, const std::optional<Conversation>& conversation,
                      const QString& mySn) const;

private:
    bool inForeground() const;
    // Free when no alert was given in the last kAlertGapMs; taking it stamps now.
    bool takeAlertSlot();
    void show(const ChatMessage& message, const std::optional<Conversation>& conversation);
    void pushBadge();

    ImNotifierDeps m_deps;
    Rx<bool> m_enabled{true};
    Rx<bool> m_showPreview{true};
    Rx<bool> m_soundOn{true};
    std::optional<qint64> m_lastAlert;
    int m_unread = 0;
    std::unique_ptr<OneShotTimer> m_badgeTimer;
};

}  // namespace zk
