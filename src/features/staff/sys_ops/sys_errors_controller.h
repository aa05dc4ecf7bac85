// The error list page's controller: it owns the list's model, runs its loads,
// picks the filter's days and opens an issue's detail through ports, and
// loads the list again when the detail saved a change.
#pragma once

#include "core/clock.h"
#include "services/staff/sys_ops/sys_errors_model.h"

#include <QDate>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct SysErrorsPorts {
    std::shared_ptr<SysErrorsApi> api;
    TimeSource time;
    std::function<void(QString)> errorToast;
    std::function<void(QString)> successToast;
    // A day on the date wheel (title, initial, first, last); none when dismissed.
    std::function<QCoro::Task<std::optional<QDate>>(QString, QDate, QDate, QDate)> pickDay;
    // The issue's detail over the list's range; true when a state change was saved there.
    std::function<QCoro::Task<bool>(SysErrorIssue, qint64 from, qint64 to)> openDetail;
};

class SysErrorsController : public QObject {
    Q_OBJECT
public:
    explicit SysErrorsController(SysErrorsPorts ports, QObject* parent = nullptr);
    ~SysErrorsController() override;

    SysErrorsModel& model() const { return *m_model; }
    const SysErrorsPorts& ports() const { return m_ports; }

    void reload();
    void more();
    void retryPage();
    void open(const SysErrorIssue& issue);
    // The start (or end) day of draft's range on the wheel; update gets the new draft.
    void pickDay(const SysErrorFilter& draft, bool start, std::function<void(SysErrorFilter)> update);

private:
    QCoro::Task<> openAndReload(SysErrorIssue issue);
    QCoro::Task<> pickAndUpdate(SysErrorFilter draft, bool start, std::function<void(SysErrorFilter)> update);

    SysErrorsPorts m_ports;
    SysErrorsModel* m_model = nullptr;
};

}  // namespace zk
