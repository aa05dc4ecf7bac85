// The system messages page ("/main/sys_msg"): the account's protected codes
// and the login approvals other devices asked for. A code is revealed by a
// two-step read (the account's authenticator code and this device's signature
// over the server's challenge) and shown until it expires; the approval in
// focus is approved with this device's signature or rejected, and counts down
// to a local expiry. Only the newest load's replies are applied, so a slow
// reply never brings back an approval that was resolved meanwhile.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "models/account/approval/approval_event.h"
#include "models/chat/sys_msg/sys_msg_info.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class DeviceRepository;
class PageChrome;
class ShellSlot;
class SignKeyAccess;
class SysMsgRepository;

// The reveal dialog: the account and the authenticator code typed, none when cancelled.
using RevealAsk = std::function<QCoro::Task<std::optional<std::pair<QString, QString>>>(SysMsgInfo msg)>;

// The pending-approvals count the notice centre shows: the count (0 or 1) and
// the seconds to the approval's expiry (none when unknown).
using PendingApprovalsHook = std::function<void(int count, std::optional<qint64> secondsLeft)>;

struct SysMsgDeps {
    SysMsgRepository* repo = nullptr;      // required
    DeviceRepository* devices = nullptr;   // required
    SignKeyAccess* signKeys = nullptr;     // this device's signing key; none: nothing can be signed
    std::function<QString()> sn;           // the signed-in account; "" when none
    const ShellSlot* shell = nullptr;      // the "/main" shell; none: the page keeps its bar to itself
    PageChrome* chrome = nullptr;          // default: one over shell
    TimeSource time;
    std::function<qint64()> serverNowMs;   // server-corrected ms; none: the clock's
    PendingApprovalsHook pendingApprovals; // none: nobody is told
    QIcon refreshIcon;
    RevealAsk ask;                         // none: nothing can be revealed
    // The sheet of one revealed code, counting down on now (epoch ms); none: not shown.
    std::function<QCoro::Task<>(SysMsgInfo msg, RevealedCode code, std::function<qint64()> now)> showCode;
};

class SysMsgController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kTickMs = 1000;

    explicit SysMsgController(SysMsgDeps deps, QObject* parent = nullptr);
    ~SysMsgController() override;

    const Rx<QList<SysMsgInfo>>& messages() const { return m_messages; }
    const Rx<std::optional<ApprovalEvent>>& approval() const { return m_approval; }
    const Rx<QList<ApprovalEvent>>& history() const { return m_history; }
    const Rx<bool>& trusted() const { return m_trusted; }
    const Rx<bool>& resolving() const { return m_resolving; }
    const Rx<bool>& loaded() const { return m_loaded; }
    const Rx<bool>& canView() const { return m_canView; }
    const Rx<QMap<QString, RevealedCode>>& revealed() const { return m_revealed; }
    // Seconds left of the approval in focus (0 without an expiry); moves once a second.
    const Rx<qint64>& secondsLeft() const { return m_left; }

    // Intents.
    void reload() { launch(load()); }
    void approveApproval() { launch(resolveApproval(true)); }
    void rejectApproval() { launch(resolveApproval(false)); }
    void reveal(const SysMsgInfo& msg, const QString& account, const QString& totpCode);
    // Asks for the account and code, then reveals.
    void askReveal(const SysMsgInfo& msg);

    // Messages and approvals again; replies of an older load are dropped.
    QCoro::Task<> load();
    QCoro::Task<> resolveApproval(bool approve);
    // The approval in focus moves into the history as expired.
    void approvalExpiredLocally();
    QCoro::Task<std::optional<RevealedCode>> onReveal(SysMsgInfo msg, QString account, QString totpCode);

    // Shows a revealed code in its sheet (the page asks while shown).
    void showCode(const SysMsgInfo& msg, const RevealedCode& code);
    // The server-corrected now in ms (the codes' countdowns).
    qint64 serverNowMs() const;

    // Messages then history approvals that are not pending, newest first.
    struct Entry {
        std::optional<SysMsgInfo> msg;
        std::optional<ApprovalEvent> event;
        qint64 at() const { return msg ? msg->at : event->createat; }
    };
    static QList<Entry> merge(const QList<SysMsgInfo>& messages, const QList<ApprovalEvent>& history);

    void onInit() override;
    void onClose() override;

Q_SIGNALS:
    // A code the user asked for was revealed; the page shows it in a sheet.
    void codeRevealed(const SysMsgInfo& msg, const RevealedCode& code);

private:
    void applyApprovals(const Result& r);
    void syncBadge();
    void startCountdown();
    void onTick();
    qint64 secondsTo(const ApprovalEvent& e) const;
    void keep(const QString& id, const RevealedCode& code);
    // The nonces of the approvals shown (in focus and in the history).
    QStringList approvalNonces() const;

    SysMsgDeps m_deps;
    std::unique_ptr<PageChrome> m_ownChrome;
    LoadGeneration m_generation;
    std::unique_ptr<PeriodicTimer> m_tick;
    QHash<QString, std::shared_ptr<OneShotTimer>> m_revealTimers;

    Rx<QList<SysMsgInfo>> m_messages;
    Rx<std::optional<ApprovalEvent>> m_approval;
    Rx<QList<ApprovalEvent>> m_history;
    Rx<bool> m_trusted{false};
    Rx<bool> m_resolving{false};
    Rx<bool> m_loaded{false};
    Rx<bool> m_canView{false};
    Rx<QMap<QString, RevealedCode>> m_revealed;
    Rx<qint64> m_left{0};
};

}  // namespace zk
