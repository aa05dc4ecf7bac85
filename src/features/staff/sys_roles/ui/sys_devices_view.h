// The staff devices page ("/admin/sys/devices") and one device's detail.
#pragma once

#include "features/staff/sys_roles/sys_devices_controller.h"

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppBadge;
class AppTabStrip;

// The badge of a device kind: its label, tone and icon.
AppBadge* kindBadge(qint64 kind, QWidget* parent = nullptr);

class SysDevicesView : public QWidget {
    Q_OBJECT
public:
    explicit SysDevicesView(SysDevicesController& controller, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    SysDevicesController& m_controller;
    Rx<QString> m_title;
    QVBoxLayout* m_body = nullptr;
    // Once the lists are there: the tab strip's holder, the scrolling body and its list.
    QWidget* m_tabs = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_list = nullptr;
    int m_shownTab = -1;
    bool m_loaded = false;
};

class SysDeviceDetailView : public QWidget {
    Q_OBJECT
public:
    explicit SysDeviceDetailView(SysDeviceDetailController& controller, QWidget* parent = nullptr);

private:
    void refresh();
    SysDeviceDetailController& m_controller;
    Rx<QString> m_title;
    QWidget* m_remove = nullptr;
};

}  // namespace zk
