// The device and security page: the account header, the kit's tab strip (the
// first tab counts the pending approvals) and the four tab views, each
// following its own controller. Covered by another page, it stops the approval timers
// until it shows again.
//
// Object names: "device_info_view", "settings_header", "settings_header_name",
// "settings_header_sn", "device_tab_bar" (each tab "app_tab_" + index), "device_tab_approval_count"; the
// tabs' own names are listed in their views.
#pragma once

#include <QPointer>
#include <QWidget>

class QStackedWidget;

namespace zk {

class AppTabStrip;
class DeviceInfoController;

class DeviceInfoView : public QWidget {
    Q_OBJECT
public:
    explicit DeviceInfoView(DeviceInfoController& controller, QWidget* parent = nullptr);
    ~DeviceInfoView() override;

    DeviceInfoController& controller() const { return m_controller; }
    AppTabStrip* tabStrip() const { return m_tabs; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildHeader();
    void updateCountBadge();

    DeviceInfoController& m_controller;
    // The route may close the controller before its page is hidden for the last time.
    QPointer<DeviceInfoController> m_alive;
    AppTabStrip* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    bool m_shownOnce = false;
    bool m_hidden = false;
};

}  // namespace zk
