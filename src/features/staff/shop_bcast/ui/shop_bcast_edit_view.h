// The broadcast editor's page over its controller: content in languages with
// the default, the preview of what the server holds, the landing, the audience
// with its estimate, the schedule, and the submit and save buttons. Back while
// dirty asks to discard; while busy it is ignored.
#pragma once

#include "features/staff/shop_bcast/shop_bcast_edit_controller.h"

#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppBackGuard;
class ShopBcastEditController;

class ShopBcastEditView : public QWidget {
    Q_OBJECT
public:
    // fields: the field builder of a parameter kind, none for a kind without one.
    using Fields = std::function<const BcastParamBuilder*(const QString& kind)>;
    ShopBcastEditView(ShopBcastEditController& controller, Fields fields, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopBcastEditController& m_c;
    QVBoxLayout* m_body = nullptr;
    QScrollArea* m_list = nullptr;
    int m_refusalsShown = 0;
    Fields m_fields;
    AppBackGuard* m_guard = nullptr;
    int m_previewTab = 0;
};

}  // namespace zk
