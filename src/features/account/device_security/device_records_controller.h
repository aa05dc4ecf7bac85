// Tab 3 of the device page: the device history of the account. Any record but
// the primary device's can be removed, after a confirmation.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "models/account/device/device_record.h"

#include <QList>
#include <QString>

#include <memory>

namespace zk {

class DevicePageContext;

class DeviceRecordsController : public BaseController {
    Q_OBJECT
public:
    explicit DeviceRecordsController(std::shared_ptr<DevicePageContext> context, QObject* parent = nullptr);

    const Rx<QList<DeviceRecord>>& items() const { return m_items; }
    const Rx<bool>& loading() const { return m_loading; }

    void reload();
    void remove(const DeviceRecord& record);

    // The tab's loader, run by the page. A failed read keeps the list.
    QCoro::Task<> load();

private:
    QCoro::Task<bool> removeTask(DeviceRecord record);

    std::shared_ptr<DevicePageContext> m_ctx;
    LoadGeneration m_generation;
    KeyedSingleFlight<QString, bool> m_removals;  // one removal per record at a time
    Rx<QList<DeviceRecord>> m_items;
    Rx<bool> m_loading{false};
};

}  // namespace zk
