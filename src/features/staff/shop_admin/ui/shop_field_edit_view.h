// One template field's page: key, type, resource kind, unit, maximum, the
// three labels, the flags, the default value and the options of a choice
// field; and the option sheet that edits one option's labels.
#pragma once

#include "features/staff/shop_admin/shop_field_edit_controller.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QVBoxLayout;

namespace zk {

class ShopFieldEditView : public QWidget {
    Q_OBJECT
public:
    explicit ShopFieldEditView(ShopFieldEditController* controller, QWidget* parent = nullptr);

private:
    void rebuild();
    ShopFieldEditController* m_controller;
    QVBoxLayout* m_body = nullptr;
};

// The option's labels in the three languages; none when dismissed.
QCoro::Task<std::optional<ShopLabels>> shopOptionSheet(ShopLabels labels);

}  // namespace zk
