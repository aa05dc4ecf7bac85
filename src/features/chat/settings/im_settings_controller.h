// The IM settings page ("/im/settings", the IM shell's third tab): the
// connection, the end-to-end keys and the way to pair a device, counts of the
// local data and the backup, alerts, the account's privacy switches (kept by
// the server) and the chat media cache. Each setting stays with its owner;
// the page reads and writes it there.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/chat/im/conv_list.h"
#include "models/chat/im/conversation.h"
#include "models/chat/im/contact_records.h"
#include "routing/app_pages.h"
#include "services/chat/im/im_socket.h"
#include "core/controller/dialogs.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ImRepository;
class PageChrome;
class Result;
class ShellChrome;
class ShellSlot;

struct ImSettingsDeps {
    // The connection: its state and why it last went down; reconnect closes,
    // then connects again.
    const Rx<ImConnState>* connState = nullptr;
    const Rx<QString>* connReason = nullptr;
    std::function<QCoro::Task<>()> reconnect;
    const Rx<bool>* e2eReady = nullptr;
    // How many of the account's devices its identity has not signed; none: no notice.
    std::function<QCoro::Task<int>()> unverifiedDevices;
    const Rx<ConvList>* conversations = nullptr;
    const Rx<QList<Friend>>* friends = nullptr;
    std::function<QCoro::Task<>()> resync;
    ImRepository* repo = nullptr;  // the privacy flags; none: no privacy block
    // The last chat backup; none when there was none.
    std::function<std::optional<QDateTime>()> lastBackupAt;
    // Alerts: the notifier's values and setters; none: no alert rows.
    const Rx<bool>* notifyPreview = nullptr;
    const Rx<bool>* notifySound = nullptr;
    std::function<void(bool)> setNotifyPreview;
    std::function<void(bool)> setNotifySound;
    // The chat media cache: its cap and setter; none: no cap row.
    std::function<qint64()> mediaCap;
    std::function<QCoro::Task<>(qint64)> setMediaCap;
    // Lets the user pick one of the caps (current first); none when dismissed.
    std::function<QCoro::Task<std::optional<qint64>>(QList<qint64> caps, qint64 current)> pickCap;
    // The bytes the chat media cache holds (throws when it cannot tell); none: no figure.
    std::function<QCoro::Task<qint64>()> mediaUsage;
    // Removes the account's stored chat rows and lists, then syncs again; none: no clear row.
    std::function<QCoro::Task<>()> clearCache;
    std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirm;  // none: never confirmed
    std::function<void(const Result&)> toast;  // default: the app's toasts
    std::function<void(RouteId)> go;           // default: pushes the route
    PageChrome* chrome = nullptr;              // default: one over shell
    const ShellSlot* shell = nullptr;          // the "/im" shell
};

class ImSettingsController : public BaseController {
    Q_OBJECT
public:
    // The privacy bits the page shows.
    static constexpr qint64 kFindBySn = 1;
    static constexpr qint64 kNoReceipt = 8;
    static constexpr qint64 kHideOnline = 16;
    static constexpr qint64 kNoGroupAdd = 32;

    explicit ImSettingsController(ImSettingsDeps deps, QObject* parent = nullptr);
    ~ImSettingsController() override;

    void onInit() override;

    // The media cache's caps: 2, 5, 10, 20 and 50 GiB.
    static const QList<qint64>& caps();
    // "im_media_cap_gb" with n = whole GiB.
    static QString capText(qint64 bytes);
    // "im_media_cache_used": used ("—" while unknown, below 0) of the cap.
    static QString usedText(qint64 used, qint64 cap);
    // The state's text, and while not online the reason in full-width brackets.
    static QString connTextOf(ImConnState state, const QString& reason);

    const Rx<QString>& connText() const { return m_connText; }
    bool online() const { return m_deps.connState && m_deps.connState->get() == ImConnState::online; }
    const Rx<qint64>& privacyFlags() const { return m_flags; }
    // Whether the flags are known and hold bit.
    bool has(qint64 bit) const { return m_flags.get() >= 0 && (m_flags.get() & bit) != 0; }
    const Rx<qint64>& mediaCap() const { return m_cap; }
    // The account's devices without a valid signature of its identity (0 until counted).
    const Rx<int>& unverifiedCount() const { return m_unverified; }
    // Bytes of the chat media cache; -1 until measured.
    const Rx<qint64>& mediaUsed() const { return m_used; }
    const Rx<int>& backupTick() const { return m_backupTick; }
    bool everBackedUp() const;
    // "backup_never", or "backup_last" with the backup's local date.
    QString backupHint() const;
    const ImSettingsDeps& deps() const { return m_deps; }

    // Intents.
    void reconnect();
    void resync();
    void togglePrivacy(qint64 bit);
    void pickCap();
    // Asks first, then clears the stored chat data (the media cache stays).
    void confirmClear();
    void openPairing();
    void openBackup();
    void readBackupAgain();
    // Writes the bar again when the language changed since; the view built
    // anew asks, so only the page shown writes the shell's bar.
    void refreshChrome();

    QCoro::Task<> loadPrivacy();
    QCoro::Task<> refreshUnverified();
    // Changes one bit. Changes go one at a time, each from the flags the server
    // last confirmed; a refused one puts those back and shows the failure.
    QCoro::Task<> togglePrivacyTask(qint64 bit);
    QCoro::Task<> setMediaCap(qint64 bytes);
    QCoro::Task<> pickCapTask();
    // A failure keeps the figure shown and is only logged.
    QCoro::Task<> loadMediaUsage();
    QCoro::Task<> confirmClearTask();

protected:
    void retranslate() override;

private:
    void updateConnText();
    // The confirmed flags with the bits still waiting applied.
    qint64 shownFlags() const;

    ImSettingsDeps m_deps;
    std::unique_ptr<ShellChrome> m_ownChrome;
    Rx<QString> m_connText;
    Rx<qint64> m_flags{-1};
    Rx<qint64> m_cap{0};
    Rx<int> m_unverified{0};
    Rx<qint64> m_used{-1};
    Rx<int> m_backupTick{0};
    qint64 m_confirmed = -1;
    QList<qint64> m_waiting;  // bits to flip, in the order tapped
    bool m_posting = false;
    bool m_chromeStale = false;
};

}  // namespace zk
