// My applications: the list of the user's requests inside the "/main" shell,
// pulled to refresh and paged near its end.
//
// Object names: "my_apps_view", "my_apps_loading", "my_apps_error" with its
// retry "my_apps_retry", the list "my_apps_list", rows "my_apps_item_<i>" with
// "my_apps_status_<i>", "my_apps_paging", "my_apps_page_error" with
// "my_apps_page_retry", "my_apps_empty".
#pragma once

#include "models/flow/common/user_app.h"

#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class MyAppsController;

// One application: its type and state badge, the two times, a chevron when it opens.
QWidget* myAppTile(const UserApp& app, int index, std::function<void()> onOpen, QWidget* parent = nullptr);

class MyAppsView : public QWidget {
    Q_OBJECT
public:
    explicit MyAppsView(MyAppsController& controller, QWidget* parent = nullptr);
    QScrollArea* list() const { return m_scroll; }

private:
    void rebuild();
    void checkEnd();

    MyAppsController& m_c;
    QVBoxLayout* m_box = nullptr;
    QWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
};

}  // namespace zk
