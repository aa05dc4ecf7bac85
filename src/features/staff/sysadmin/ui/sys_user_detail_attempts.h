// The login locks of the account shown: a spinner, the failure with a retry,
// "nothing locked", or the rows in a card with their release requests.
#pragma once

#include "features/staff/sysadmin/sys_user_detail_parts.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace zk {

class AppNotice;

// Above the lock rows, once a release or restore was sent and its answer lost.
AppNotice* attemptOutcomeUnknownNotice(QWidget* parent);

class SysUserDetailAttempts : public QWidget {
    Q_OBJECT
public:
    explicit SysUserDetailAttempts(SysAttemptState& state, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    bool narrow() const;

    QPointer<SysAttemptState> m_state;
    QVBoxLayout* m_box;
    bool m_narrow = false;
};

}  // namespace zk
