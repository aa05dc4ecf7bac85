// The staff device policy editor, the read-only editor of a device
// registration and the registration's detail view, whose checkbox holds the
// approve button until the approver has checked the device.
//
// Object names: policy "adp_note", "adp_empty", "adp_<key>", "adp_reason";
// read-only "adr_readonly"; view "adr_renew_note", "adr_fields",
// "adr_verify_note", "sys_dev_checked".
#pragma once

#include "features/flow/forms/ui/flow_form_frame.h"
#include "features/flow/forms/admin_device_forms.h"

#include <QPointer>

class QCheckBox;

namespace zk {

class AdminDevicePolicyForm : public FlowFormFrame {
    Q_OBJECT
public:
    AdminDevicePolicyForm(const QString& key, const Json& initial, bool busy, QWidget* parent = nullptr);
    std::optional<Json> collect() override;

protected:
    QList<QWidget*> buildInputs() override;
};

// Files the registration's data back as it was.
class AdminDeviceRegReadOnly : public FlowFormFrame {
    Q_OBJECT
public:
    AdminDeviceRegReadOnly(const QString& key, const Json& initial, bool busy, QWidget* parent = nullptr);
    std::optional<Json> collect() override { return initial(); }

protected:
    QList<QWidget*> buildInputs() override;
};

class AdminDeviceRegView : public QWidget {
    Q_OBJECT
public:
    AdminDeviceRegView(const FlowDetail& detail, FlowDetailHost& host, QWidget* parent = nullptr);
    ~AdminDeviceRegView() override;

    // The page's newer read of the instance: another version unticks the box.
    void setDetail(const FlowDetail& detail);
    bool confirmed() const { return m_confirmed; }
    void setConfirmed(bool on);

private:
    bool canApprove() const;
    void build();
    // Hands the gate to the host after this frame, while the view lives.
    void gate();

    FlowDetail m_detail;
    FlowDetailHost& m_host;
    bool m_confirmed = false;
    QWidget* m_body = nullptr;
};

}  // namespace zk
