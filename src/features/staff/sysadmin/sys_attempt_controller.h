// A user's login locks as the staff see them: the lookup page's serial number
// and the section that loads one user's state, shows its rows and files a
// release through the "login_unlock" flow (the client never lifts a lock).
#pragma once

#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/result.h"
#include "core/rx.h"
#include "models/flow/common/flow_zone.h"
#include "models/staff/admin/sys_attempts.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct SysAttemptDeps {
    std::function<QCoro::Task<Result>(qint64 sn)> status;  // silent
    // The startable "login_unlock" entry whose form is registered, or none.
    std::function<QCoro::Task<std::optional<FlowStartItem>>()> resolveUnlock;
    // The entry's form page with the row's data: whether a request was filed,
    // or sent without an answer.
    std::function<QCoro::Task<FlowFiled>(FlowStartItem item, Json initial)> fileRequest;
    std::function<void(const QString& text)> toastSuccess;
    std::function<QDateTime()> now;  // none: the local clock
};

// The release entry as resolved once and shared by every section a page shows.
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

class AttemptSectionState : public QObject {
    Q_OBJECT
public:
    // entry: the page's shared entry; none: the section resolves its own.
    AttemptSectionState(qint64 sn, SysAttemptDeps deps, std::shared_ptr<UnlockEntry> entry = {},
                        QObject* parent = nullptr);
    ~AttemptSectionState() override;

    qint64 sn() const { return m_sn; }
    const std::optional<AttemptStatus>& status() const { return m_status; }
    const std::optional<QString>& error() const { return m_error; }
    const Result& failure() const { return m_failure; }
    bool canRequest() const { return m_entry->item().has_value(); }
    bool busy() const { return m_busy; }
    // A release went out without an answer: it may have been filed, so the
    // section says so and files none until it is loaded again.
    bool outcomeUnknown() const { return m_unknown; }
    // The rows at now; empty: nothing to show.
    QList<AttemptRow> rows() const;

    void start();
    QCoro::Task<> load();
    // Files a release with the row's data; nothing while a form is open or
    // after a release whose outcome is not known.
    QCoro::Task<> request(Json data);
    // The views' intents.
    void requestRelease(Json data);
    void retry();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> loadFlow();

    qint64 m_sn;
    SysAttemptDeps m_deps;
    std::shared_ptr<UnlockEntry> m_entry;
    bool m_ownEntry = false;
    std::optional<AttemptStatus> m_status;
    std::optional<QString> m_error;
    Result m_failure;
    bool m_busy = false;
    bool m_unknown = false;
};

// "/admin/attempt": the typed serial number and a lookup count that gives
// every lookup, of the same number too, a fresh section.
class SysAttemptController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kSnDigits = 19;

    explicit SysAttemptController(SysAttemptDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void retranslate() override;

    const Rx<qint64>& sn() const { return m_sn; }
    const Rx<int>& queryNo() const { return m_queryNo; }
    const SysAttemptDeps& deps() const { return m_deps; }
    std::shared_ptr<UnlockEntry> unlock() const { return m_unlock; }

    // The trimmed text as a number above 0 looks it up; anything else is ignored.
    void query(const QString& text);

private:
    SysAttemptDeps m_deps;
    std::shared_ptr<UnlockEntry> m_unlock = std::make_shared<UnlockEntry>();
    Rx<qint64> m_sn{0};
    Rx<int> m_queryNo{0};
};

}  // namespace zk
