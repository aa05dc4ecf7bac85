// A user's login locks as the staff see them: the lookup page's serial number
// and, for each lookup, a section (SysAttemptState) that loads one user's
// state, shows its rows and files a release through the "login_unlock" flow
// (the client never lifts a lock).
#pragma once

#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/result.h"
#include "core/rx.h"
#include "features/staff/sysadmin/sys_user_detail_parts.h"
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
    // The section of one lookup, over the page's entry; the caller owns it.
    std::unique_ptr<SysAttemptState> section(qint64 sn) const;
    // The section's ports over the page's calls.
    static SysAttemptState::Ports portsOf(const SysAttemptDeps& deps);

    // The trimmed text as a number above 0 looks it up; anything else but a blank box is refused with its error.
    void query(const QString& text);

private:
    SysAttemptDeps m_deps;
    std::shared_ptr<UnlockEntry> m_unlock = std::make_shared<UnlockEntry>();
    Rx<qint64> m_sn{0};
    Rx<int> m_queryNo{0};
};

}  // namespace zk
