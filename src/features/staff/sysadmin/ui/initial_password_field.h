// The first password of a staff account as the administrator sees it, at a
// creation and at a reset alike: the box that draws or takes it, and the
// handover sheet that passes it on once the server has it.
#pragma once

#include "features/staff/sysadmin/sys_handover.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace zk {

class IconLabel;
class InitialPassword;

// The box of a first password: generated (shown, redrawn, copied) or typed
// with the rule marks. onCopy: the holder's copy through the clipboard guard.
class InitialPasswordField : public QWidget {
    Q_OBJECT
public:
    InitialPasswordField(InitialPassword& password, std::function<bool()> onCopy, QWidget* parent = nullptr);

private:
    void follow();
    void rebuild();
    void showTyped();
    InitialPassword& m_password;
    std::function<bool()> m_onCopy;
    QVBoxLayout* m_body = nullptr;
    QLineEdit* m_typed = nullptr;
    QToolButton* m_eye = nullptr;
    QLabel* m_error = nullptr;  // "pwd-error": a typed one past the limit
    QList<IconLabel*> m_marks;
};

// A wrapping note in the account pages' small faint text; key names it when given.
QLabel* sysFaintNote(const QString& text, QWidget* parent, const QString& key = {});

// The handover sheet (titled for a reset when handover.reset); completes when
// its done button closed it, after the clipboard is cleared of its copies and
// the password is zero-filled.
QCoro::Task<> showHandover(SysHandover handover);

}  // namespace zk
