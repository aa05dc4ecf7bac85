// A broadcast's page over its controller, and the sheet that asks for a new
// recipient cap before a broadcast paused over its cap goes on.
#pragma once

#include "models/staff/admin/shop_bcast_records.h"
#include "widgets/text_controller.h"
#include "widgets/ui/app_form_sheet.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppTextField;
class ShopBcastDetailController;

class ShopBcastDetailView : public QWidget {
    Q_OBJECT
public:
    explicit ShopBcastDetailView(ShopBcastDetailController& controller, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopBcastDetailController& m_c;
    QVBoxLayout* m_body = nullptr;
};

class ShopBcastOverSheet : public AppFormSheet {
    Q_OBJECT
public:
    ShopBcastOverSheet(const BcastDetail& detail, qint64 maxCap, QWidget* parent = nullptr);

    // The new cap, none when dismissed.
    static QCoro::Task<std::optional<qint64>> ask(const BcastDetail& detail, qint64 maxCap);
    // Checks the field; closes with the number when it may be the new cap.
    void ok();
    AppTextField* field() const { return m_field; }

private:
    ShopBcastOverSheet(const BcastDetail& detail, qint64 maxCap, QWidget* fields, QPushButton* button, QWidget* parent);

    qint64 m_cap;
    qint64 m_max;
    TextController m_text;
    AppTextField* m_field = nullptr;
};

}  // namespace zk
