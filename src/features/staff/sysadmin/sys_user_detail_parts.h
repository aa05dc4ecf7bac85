// The sections of an account's detail that own state of their own: the block
// sheet's submit, the notice of a block in force with its restore request, and
// the login locks with their release requests. Their questions, sheets and
// calls are ports the holder fills.
#pragma once

#include "core/async_util.h"
#include "core/json.h"
#include "core/result.h"
#include "core/rx.h"
#include "models/flow/common/flow_zone.h"
#include "models/staff/admin/sys_attempts.h"
#include "models/staff/admin/sys_user.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

// The texts of a block's sheet, row and notice (each a translation key).
struct SysBlockTexts {
    QString nameKey;
    QString titleKey;
    QString descKey;
    QString reasonKey;
    QString requiredKey;
    QString confirmKey;
    QString confirmDescKey;
    QString verbKey;
    QString rowDescKey;
    QString noticeKey;
    QString requestKey;
    QString requestedKey;
};
const SysBlockTexts& sysBlockTexts(BlockKind kind);

// Filing an approval flow: the restore of a block and the release of a lock.
struct SysFlowPorts {
    // The startable entry of the business type that has a registered form; none otherwise
    // (also when the startable list cannot be loaded).
    std::function<QCoro::Task<std::optional<FlowStartItem>>(QString biztype)> resolve;
    // The entry's form page with the initial data: whether it started an
    // instance, or sent one without an answer.
    std::function<QCoro::Task<FlowFiled>(FlowStartItem item, Json initial)> file;
    // A success toast, translated.
    std::function<void(const QString& text)> toast;
};

// The block sheet's submit: the reason checked, the confirmation, then the write.
class SysBlockSheetState : public QObject {
    Q_OBJECT
public:
    struct Ports {
        // The danger confirmation (title, text, verb); true when confirmed.
        std::function<QCoro::Task<bool>(QString title, QString text, QString verb)> confirm;
        // The write with the checked reason; true when the block was written.
        std::function<QCoro::Task<bool>(QString reason)> submit;
    };
    SysBlockSheetState(BlockKind kind, QString name, Ports ports, QObject* parent = nullptr);

    BlockKind kind() const { return m_kind; }
    // The element keys start with it ("sys_freeze", "sys_ban").
    const QString& prefix() const { return m_prefix; }
    const SysBlockTexts& texts() const { return sysBlockTexts(m_kind); }
    // The translated error under the field; empty when none.
    const Rx<QString>& error() const { return m_error; }
    const Rx<bool>& busy() const { return m_busy; }
    void typed() { m_error.set({}); }
    // True when the block was written and the sheet may close with success.
    QCoro::Task<bool> submit(QString typed);
    // The sheet's button: written turns true once the block is written.
    void requestSubmit(QString typed);
    const Rx<bool>& written() const { return m_written; }

private:
    BlockKind m_kind;
    QString m_prefix;
    QString m_name;
    Ports m_ports;
    Rx<QString> m_error;
    Rx<bool> m_busy{false};
    Rx<bool> m_written{false};
};

// The notice of a block in force: its restore entry, looked up once, and the request.
class SysBlockedNoticeState : public QObject {
    Q_OBJECT
public:
    SysBlockedNoticeState(BlockKind kind, qint64 sn, SysFlowPorts ports, QObject* parent = nullptr);

    const BlockKindInfo& info() const { return blockInfo(m_kind); }
    const std::optional<FlowStartItem>& entry() const { return m_entry; }
    const Rx<bool>& busy() const { return m_busy; }
    // A request went out without an answer: it may have been filed, so the
    // notice says so and files no second one while the page stands.
    bool outcomeUnknown() const { return m_unknown; }
    // Bumped when the entry arrives or the busy flag changes.
    const Rx<quint64>& revision() const { return m_revision; }
    QCoro::Task<> resolve();
    // True when a restore request was filed; nothing after one whose outcome is not known.
    QCoro::Task<bool> request();
    void requestRestore();

private:
    BlockKind m_kind;
    qint64 m_sn;
    SysFlowPorts m_ports;
    std::optional<FlowStartItem> m_entry;
    Rx<bool> m_busy{false};
    bool m_unknown = false;
    Rx<quint64> m_revision{0};
};

// The release entry ("login_unlock") as resolved once; a page of several
// sections shares one.
class UnlockEntry {
public:
    bool resolved() const { return m_resolved.get(); }
    const std::optional<FlowStartItem>& item() const { return m_item; }
    const Rx<bool>& resolvedRx() const { return m_resolved; }
    void set(std::optional<FlowStartItem> item) {
        m_item = std::move(item);
        m_resolved.set(true);
    }

private:
    std::optional<FlowStartItem> m_item;
    Rx<bool> m_resolved{false};
};

// One account's locks, set-up failures and blocked devices, and their release
// requests: the section of the account's detail and of each lookup on the
// locks page.
class SysAttemptState : public QObject {
    Q_OBJECT
public:
    struct Ports {
        std::function<QCoro::Task<Result>(qint64 sn)> status;  // silent
        std::function<QDateTime()> now;  // none: the local clock
        SysFlowPorts flows;
    };
    // entry: the page's shared entry; none: the section resolves its own through flows.resolve.
    SysAttemptState(qint64 sn, Ports ports, QObject* parent = nullptr, std::shared_ptr<UnlockEntry> entry = {});

    qint64 sn() const { return m_sn; }
    const std::optional<AttemptStatus>& status() const { return m_status; }
    // The failed load's message (translated when the server sent none); empty otherwise.
    const QString& error() const { return m_error; }
    const Result& failure() const { return m_failure; }
    bool canRequest() const { return m_entry->item().has_value(); }
    bool busy() const { return m_busy; }
    // A release went out without an answer: it may have been filed, so the
    // section says so and files none until it is loaded again.
    bool outcomeUnknown() const { return m_unknown; }
    // Bumped whenever what the section shows changes.
    const Rx<quint64>& revision() const { return m_revision; }
    // The rows at the present time; empty: nothing to show.
    QList<AttemptRow> rows() const;

    // The status and, without a shared one, the unlock entry, side by side.
    void start();
    QCoro::Task<> load();
    QCoro::Task<> resolveUnlock();
    // A release for one row's data; true when one was filed. Nothing while one
    // is open or after one whose outcome is not known.
    QCoro::Task<bool> request(Json data);
    // The section's intents: retry, and a row's request button.
    void requestLoad();
    void requestRelease(Json data);

private:
    void touched() { m_revision.set(m_revision.get() + 1); }

    qint64 m_sn;
    Ports m_ports;
    std::shared_ptr<UnlockEntry> m_entry;
    bool m_ownEntry = false;
    LoadGeneration m_loads;
    std::optional<AttemptStatus> m_status;
    QString m_error;
    Result m_failure;
    bool m_busy = false;
    bool m_unknown = false;
    Rx<quint64> m_revision{0};
};

}  // namespace zk
