// "/admin/attempt" and the section of one user's login locks with its
// release requests (the user detail embeds the section too).
#pragma once

#include "features/staff/sysadmin/sys_attempt_controller.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class AttemptSection : public QWidget {
    Q_OBJECT
public:
    // The section owns its state; header: shown above the rows (the section takes it).
    AttemptSection(SysAttemptState* state, QWidget* header, QWidget* parent = nullptr);
    SysAttemptState& state() const { return *m_state; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    SysAttemptState* m_state;
    QVBoxLayout* m_body = nullptr;
    bool m_narrow = false;
};

class SysAttemptView : public QWidget {
    Q_OBJECT
public:
    explicit SysAttemptView(SysAttemptController& controller, QWidget* parent = nullptr);

private:
    void showSection(qint64 sn, int queryNo);
    SysAttemptController& m_controller;
    QVBoxLayout* m_body = nullptr;
};

}  // namespace zk
