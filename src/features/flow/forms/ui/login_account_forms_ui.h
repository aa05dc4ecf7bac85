// The editors of the login unlock request and of the account unfreeze and
// unban requests.
//
// Object names: LoginUnlockForm "unl_sn", "unl_kind_field" (its error
// "unl_kind_error", options "unl_kind_<n>"), "unl_devidx", "unl_reason";
// AccountRestoreForm "<p>_sn", "<p>_reason".
#pragma once

#include "features/flow/forms/ui/flow_form_frame.h"

namespace zk {

class LoginUnlockForm : public FlowFormFrame {
    Q_OBJECT
public:
    LoginUnlockForm(const QString& key, const Json& initial, bool busy, QWidget* parent = nullptr);
    std::optional<Json> collect() override;
    int kind() const { return m_kind; }
    void setKind(int kind);

protected:
    QList<QWidget*> buildInputs() override;

private:
    int m_kind = -1;
};

class AccountRestoreForm : public FlowFormFrame {
    Q_OBJECT
public:
    // prefix: "unf" (unfreeze) or "unb" (unban).
    AccountRestoreForm(const QString& key, const Json& initial, bool busy, QString prefix, QWidget* parent = nullptr);
    std::optional<Json> collect() override;

protected:
    QList<QWidget*> buildInputs() override;

private:
    QString m_p;
};

}  // namespace zk
