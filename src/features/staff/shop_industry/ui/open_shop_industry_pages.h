// Pushes the industry template editor as a full page answering its opener.
#pragma once

#include "features/staff/shop_industry/shop_industry_edit_controller.h"
#include "features/staff/shop_industry/shop_industry_part_controllers.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AppLifecycle;
struct TimeSource;

// True when the visit wrote something; an empty id makes a new template.
QCoro::Task<bool> openShopIndustryTemplate(std::shared_ptr<ShopLibraryAdminApi> api, QString industryid);

// What the pages reach beyond the library client: the clock and life cycle the
// import polls on (reads pause while the app is not in front), the category pick
// and a category's name. Any may be missing.
struct ShopIndustryPagePorts {
    const TimeSource* time = nullptr;
    AppLifecycle* lifecycle = nullptr;
    std::function<QCoro::Task<std::optional<QString>>()> pickCategory;
    std::function<QString(const QString& code)> categoryName;
    ShopIndustryCapsLoad caps;
    std::function<QCoro::Task<>(QString catalogid)> viewCatalog;
};

// True when the visit wrote something. With ports, a new template's page
// offers the import from a store and turns into the imported template's editor.
QCoro::Task<bool> openShopIndustryTemplate(std::shared_ptr<ShopLibraryAdminApi> api, QString industryid,
                                           ShopIndustryPagePorts ports);
// Pushes the import page: the template to open, "" once a job was started
// and left, none when nothing was started.
QCoro::Task<std::optional<QString>> openShopIndustryImport(std::shared_ptr<ShopLibraryAdminApi> api,
                                                            ShopIndustryPagePorts ports);

}  // namespace zk
