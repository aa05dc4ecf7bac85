/*
 * Incoming messages pass a chain of tests and come out as a sound, a banner, both or nothing.
 * messageAnnounced asks shouldNotify, which turns the conversation's flags and the injected
 * callbacks into plain booleans for the static shouldNotifyMessage. A message that passes then
 * competes for the alert slot and goes on to show. The unread total takes a separate path through
 * a one-shot timer, and the two paths share only m_deps.
 */
#include "services/chat/im/im_notifier.h"

#include "core/kv_box.h"
#include "models/chat/im/conv_key.h"

#include <QStringList>

namespace zk {

namespace im_notifier_detail {

// A missing box, a missing key and a value that is not a boolean all read as true, so a damaged
// setting turns nothing off.
bool storedFlag(const KvBox* box, const char* key) {
    if (!box) return true;
    const Json v = box->value(QString::fromLatin1(key), true);
    return v.is_boolean() ? v.get<bool>() : true;
}

}  // namespace im_notifier_detail

// The settings are read through m_deps because the deps parameter has already been moved from
// here.
ImNotifier::ImNotifier(ImNotifierDeps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {
    m_showPreview.set(im_notifier_detail::storedFlag(m_deps.settings, kPreviewKey));
    m_soundOn.set(im_notifier_detail::storedFlag(m_deps.settings, kSoundKey));
}

ImNotifier::~ImNotifier() = default;

void ImNotifier::setShowPreview(bool show) {
    m_showPreview.set(show);
    if (m_deps.settings) m_deps.settings->put(QString::fromLatin1(kPreviewKey), show);
}

void ImNotifier::setSoundOn(bool on) {
    m_soundOn.set(on);
    if (m_deps.settings) m_deps.settings->put(QString::fromLatin1(kSoundKey), on);
}

bool ImNotifier::shouldNotifyMessage(bool open, const ChatMessage& message, bool mentionAlert, bool muted,
                                     const QString& mySn, bool inForeground) {
    if (message.fromsn == QLatin1String(ChatMessage::kMe)) return false;
    // My own message from another device.
    if (!mySn.isEmpty() && message.fromsn == mySn) return false;
    if (message.kind == MsgKind::system || !inForeground || open) return false;
    if (!muted) return true;
    // A muted conversation alerts only on a mention of me by name, when asked to.
    return mentionAlert && message.mentions(mySn);
}

// A message with a burn time in the normal state hides its text even when previews are on. The
// title is replaced too, so a hidden banner does not name the conversation.
ImNotifier::BannerText ImNotifier::bannerTextOf(const ChatMessage& message, const QString& name, bool showPreview) {
    const bool burning = message.burnSecs() > 0 && message.state == MsgState::normal;
    if (!showPreview || burning) {
        return {trOf(QStringLiteral("messages")), trOf(QStringLiteral("im_notify_hidden"))};
    }
    return {name, Conversation::previewOf(message)};
}

bool ImNotifier::inForeground() const { return m_deps.inForeground ? m_deps.inForeground() : true; }

bool ImNotifier::shouldNotify(const ChatMessage& message, const std::optional<Conversation>& conversation,
                              const QString& mySn) const {
    // A key must have exactly two parts, as in "1:abc"; "abc" or "1:a:b" gives no alert.
    const QStringList parts = message.convkey.split(QLatin1Char(':'));
    if (parts.size() != 2) return false;
    // A message whose conversation is not in the list counts as unmuted, so it can still alert.
    const qint64 flags = conversation ? conversation->flags : 0;
    const bool muted = (flags & ConvFlag::muted) != 0;
    const bool mentionAlert = (flags & ConvFlag::mentionAlert) != 0;
    const bool open = m_deps.isOpen && m_deps.isOpen(message.convkey);
    return shouldNotifyMessage(open, message, mentionAlert, muted, mySn, inForeground());
}

void ImNotifier::messageAnnounced(const ChatMessage& message, const std::optional<Conversation>& conversation,
                                  const QString& mySn) {
    if (!m_enabled.get() || !shouldNotify(message, conversation, mySn)) return;
    // The slot is tested and taken in one step: two messages together give one sound.
    if (takeAlertSlot() && m_soundOn.get() && m_deps.sound) m_deps.sound->play();
    show(message, conversation);
}

// A refused call leaves the stamp alone, so a steady stream cannot postpone the next sound. After
// an alert at 10000 ms, one at 12000 is refused and one at 13000 is granted. The caller takes the
// slot before it looks at the sound setting, so a silent alert uses it up as well.
bool ImNotifier::takeAlertSlot() {
    const qint64 now = m_deps.time.clock->monotonicMs();
    if (m_lastAlert && now - *m_lastAlert < kAlertGapMs) return false;
    m_lastAlert = now;
    return true;
}

void ImNotifier::show(const ChatMessage& message, const std::optional<Conversation>& conversation) {
    if (!m_deps.banner) return;
    const QStringList parts = message.convkey.split(QLatin1Char(':'));
    bool numeric = false;
    const int type = parts.value(0).toInt(&numeric);
    const int convtype = numeric ? type : ConvType::direct;
    const QString id = parts.size() >= 2 ? parts.at(1) : QString();
    QString name = id;
    if (conversation && !conversation->display().isEmpty()) name = conversation->display();
    const BannerText text = bannerTextOf(message, name, m_showPreview.get());
    auto open = m_deps.openChat;
    // The tap handler holds copies and no pointer to the notifier, since the tap may come long
    // after this call has returned.
    m_deps.banner(text.title, text.text, [open, convtype, id, name] {
        if (open) open(convtype, id, name);
    });
}

void ImNotifier::unreadChanged(int total) {
    m_unread = total;
    // The timer reads m_unread when it fires: changes at 0 and 400 ms give one push at 900 ms,
    // with the later total.
    if (!m_deps.setBadge) return;
    // A new change restarts the quiet period.
    m_badgeTimer = m_deps.time.oneShot(kBadgeQuietMs, [this] { pushBadge(); });
}

void ImNotifier::pushBadge() {
    if (m_deps.setBadge) m_deps.setBadge(m_unread);
}

}  // namespace zk
