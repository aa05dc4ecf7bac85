// Making a staff account: a user name, an optional display name, at least
// one staff role and a first password that leaves the device only hashed.
// The plain password lives here and on the handover sheet, nowhere else.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/write_outcome.h"
#include "features/staff/sysadmin/initial_password.h"
#include "features/staff/sysadmin/sys_handover.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ClipboardGuard;
class OneTimeSecret;

struct SysUserCreateDeps {
    // The session's password hasher: the verifier of a password.
    std::function<QCoro::Task<QString>(QString password)> hash;
    // The write through the staff step-up (stepUpWrite): done with the reply map.
    std::function<QCoro::Task<WriteOutcome<Json>>(QString path, Json body)> write;
    // The handover sheet; completes when its done button closed it.
    std::function<QCoro::Task<>(SysHandover handover)> handover;
    InitialPassword::Generator generate;  // none: generateStrongPassword
    ClipboardGuard* clipboard = nullptr;
};

class SysUserCreateController : public QObject {
    Q_OBJECT
public:
    explicit SysUserCreateController(SysUserCreateDeps deps, QObject* parent = nullptr);
    ~SysUserCreateController() override;

    InitialPassword& password() { return m_password; }
    const QString& uname() const { return m_uname; }
    void setUname(const QString& text);
    void setName(const QString& text) { m_name = text; }
    const QList<qint64>& roles() const { return m_roles; }
    void toggleRole(qint64 id);
    const Rx<bool>& busy() const { return m_busy; }

    // The password box's copy; true when it went to the clipboard.
    bool copyPassword();

    bool unameOk() const;
    // The create action is enabled: a valid user name, a role, a password that
    // keeps the rules, not busy, and no creation whose outcome is not known.
    bool ok() const;
    // A creation went out and no answer came back: the account may exist with
    // the page's password, and nothing says which. The page says so and
    // creates nothing more until it is opened again.
    bool outcomeUnknown() const { return m_unknown; }

    // Hashes, posts, shows the handover; onDone(true) once the sheet closed.
    QCoro::Task<> submit();
    // The create action's intent: submit, an escaping error reported as uncaught.
    void create();
    std::function<void(bool)> onDone;

Q_SIGNALS:
    // The create action's state may have changed.
    void changed();

private:
    SysUserCreateDeps m_deps;
    InitialPassword m_password;
    QString m_uname;
    QString m_name;
    QList<qint64> m_roles;
    Rx<bool> m_busy{false};
    bool m_unknown = false;
    // What of the password was copied, and later the handover's secret: one
    // record, so closing the sheet clears any copy the page made.
    std::shared_ptr<OneTimeSecret> m_secret;
};

}  // namespace zk
