// The industry template form. The typed fields stay while the form redraws
// (focus and cursor survive typing) and take the record's texts whenever a
// record is put on the form; the rest redraws from the controller.
#pragma once

#include "features/staff/shop_industry/shop_industry_edit_controller.h"
#include "widgets/text_controller.h"

#include <QMap>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace zk {

class ShopIndustryEditView : public QWidget {
    Q_OBJECT
public:
    explicit ShopIndustryEditView(ShopIndustryEditController* controller, QWidget* parent = nullptr);

private:
    void rebuild();
    void fill();
    ShopLabels read(const QMap<QString, TextController*>& fields) const;

    ShopIndustryEditController* m_controller;
    QVBoxLayout* m_head = nullptr;
    QVBoxLayout* m_body = nullptr;
    QWidget* m_fields = nullptr;
    QVBoxLayout* m_cats = nullptr;  // the categories, drawn again with the form
    int m_applied = -1;
    bool m_filling = false;
    TextController m_code, m_lock;
    std::map<QString, std::unique_ptr<TextController>> m_owned;
    QMap<QString, TextController*> m_name, m_intro;
};

}  // namespace zk
