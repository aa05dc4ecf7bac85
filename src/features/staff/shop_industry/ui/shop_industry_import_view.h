// The import of a template from a store: the merchant id and the parts to
// take while no job is followed, then the job's header, steps and issues,
// with "open" once it finished. The app bar's back always closes the page.
#pragma once

#include "features/staff/shop_industry/shop_industry_import_controller.h"
#include "widgets/text_controller.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopIndustryImportView : public QWidget {
    Q_OBJECT
public:
    explicit ShopIndustryImportView(ShopIndustryImportController* controller, QWidget* parent = nullptr);

private:
    void rebuild();
    void form(QWidget* host);
    void progress(QWidget* host);

    ShopIndustryImportController* m_controller;
    QVBoxLayout* m_body = nullptr;
    TextController m_merchant;
};

}  // namespace zk
