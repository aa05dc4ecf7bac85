// Tabs 1 and 3 of the device page: the active sessions (one row per device
// type; a tap logs that type out, never this device) and the device history
// (a tap removes a record, never the primary one).
//
// Object names: "device_session_card", rows "device_session_<type>",
// "device_current_badge", "device_no_active"; "device_record_card", rows
// "device_record_<id>", "device_primary_badge", "device_no_record".
#pragma once

#include <QWidget>

namespace zk {

class DeviceRecordsController;
class DeviceSessionsController;
class DeviceTabPage;

class DeviceSessionsView : public QWidget {
    Q_OBJECT
public:
    explicit DeviceSessionsView(DeviceSessionsController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    DeviceSessionsController& m_controller;
    DeviceTabPage* m_page;
};

class DeviceRecordsView : public QWidget {
    Q_OBJECT
public:
    explicit DeviceRecordsView(DeviceRecordsController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    DeviceRecordsController& m_controller;
    DeviceTabPage* m_page;
};

}  // namespace zk
