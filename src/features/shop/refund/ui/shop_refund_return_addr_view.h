// The store's return address page: a notice, the six inputs on one card and
// the save button; the busy logo while it loads, the error state with retry
// after a failed load.
#pragma once

#include "core/clock.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

class AppCountryField;
class AppTextField;
class ShopMReturnAddrController;
class UserNameWidget;

class ShopMReturnAddrView : public QWidget {
    Q_OBJECT
public:
    ShopMReturnAddrView(ShopMReturnAddrController& controller, TimeSource time, std::function<void()> back = {},
                        QWidget* parent = nullptr);

private:
    void rebuild();
    void showErrors();
    QWidget* body();
    QWidget* form();
    // What decides the body's widgets; edits only update the errors.
    QString shape() const;

    ShopMReturnAddrController& m_controller;
    TimeSource m_time;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    QString m_shape;
    AppTextField* m_name = nullptr;
    UserNameWidget* m_phone = nullptr;
    AppCountryField* m_country = nullptr;
    AppTextField* m_region = nullptr;
    AppTextField* m_detail = nullptr;
};

}  // namespace zk
