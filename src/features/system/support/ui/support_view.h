// The support page: a bar with the title and a back that goes to the services
// page when nothing lies below, over the turning logo "connecting to support"
// shown after 200 ms. The chat normally replaces the page within a frame.
//
// Object names: "support_view", "support_appbar", "support_connecting".
#pragma once

#include <QWidget>

namespace zk {

class SupportController;

class SupportView : public QWidget {
    Q_OBJECT
public:
    SupportView(SupportController& controller, QWidget* parent = nullptr);
};

}  // namespace zk
