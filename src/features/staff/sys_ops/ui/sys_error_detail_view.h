// One error issue: its head with badges, fixed builds and note, its counters,
// its distributions as bars and its stored logs; a log opens the whole report
// (message, breadcrumbs, the stack as selectable monospace text that copies),
// and the foot's button opens the state sheet, whose write goes through the
// staff step-up. The page stands above the list and answers whether a change
// was saved.
#pragma once

#include "features/staff/sys_ops/sys_error_detail_state.h"

#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;
class QVBoxLayout;

namespace zk {

class SysErrorDetailView : public QWidget {
    Q_OBJECT
public:
    // The view owns the controller.
    explicit SysErrorDetailView(SysErrorDetailController* controller, QWidget* parent = nullptr);

    SysErrorDetailController& controller() const { return *m_c; }
    SysErrorDetailModel& model() const { return *m_model; }

private:
    void rebuild();
    QWidget* body();
    QWidget* shown(const SysErrorDetail& detail);

    SysErrorDetailController* m_c = nullptr;
    SysErrorDetailModel* m_model = nullptr;
    QVBoxLayout* m_box = nullptr;
    QWidget* m_body = nullptr;
    QPushButton* m_mark = nullptr;
};

// The distribution's bars, keyed prefix + value.
QWidget* sysErrorBarsWidget(const QList<SysErrorCount>& entries, std::function<QString(const QString&)> label, const QString& prefix,
                            QWidget* parent = nullptr);
void showSysErrorLogSheet(const SysErrorLog& log, std::function<void(QString)> successToast);
// true when a change was saved.
QCoro::Task<bool> showSysErrorStateSheet(std::shared_ptr<SysErrorStateForm> form);
// Pushes the detail page above the list; true when a state change was saved there, whichever way it was left.
QCoro::Task<bool> openSysErrorDetail(SysErrorDetailPorts ports, SysErrorIssue issue, qint64 from, qint64 to);

}  // namespace zk
