// The mini-app review queue: one card per app with its icon, name, address and
// remark, and the reject and approve pair.
#pragma once

#include <QWidget>

namespace zk {

class AdminAppsController;

class AdminAppsView : public QWidget {
    Q_OBJECT
public:
    explicit AdminAppsView(AdminAppsController& controller, QWidget* parent = nullptr);
};

}  // namespace zk
