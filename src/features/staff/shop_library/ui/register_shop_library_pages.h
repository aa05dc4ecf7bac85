// The route "/admin/shop_library": the library page with one client per
// visit, handed to every page its panes open; and a clone job's page as other
// consoles open it.
#pragma once

#include "repositories/staff/shop_admin/shop_library_admin_api.h"
#include "services/shop/media/shop_media_ports.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zk {

class DictService;
struct ShopLibraryPages;

struct ShopLibraryPagesDeps {
    std::function<std::shared_ptr<ShopLibraryAdminApi>()> api;
    // The pages other areas fill: the entry editor and the template editor; this area fills the job's.
    ShopLibraryPages* pages = nullptr;
    const DictService* dicts = nullptr;  // category names in the filter sheet
    std::function<ShopMediaPorts()> mediaPorts;  // the rows' pictures; none: they show their first letter
};

void registerShopLibraryPages(std::shared_ptr<ShopLibraryPagesDeps> deps);

// Pushes one clone job's page over api; true when a retry or a cancel went through.
QCoro::Task<bool> openShopLibCloneJob(std::shared_ptr<ShopLibraryAdminApi> api, QString jobid);

}  // namespace zk
