// The catalogue entry editor's start-up: fills the library pages' point that
// other consoles open the editor through, over a library client with the
// staff step-up and the shop's category templates, names and signed pictures.
#pragma once

#include "services/staff/shop_admin/shop_catalog_specs.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class DictService;
struct ShopLibraryPages;
class ShopServices;
struct StepUpParts;
class SysadminRepository;

struct ShopLibraryEditorUiDeps {
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read per call (it comes later)
    ShopServices* shop = nullptr;
    const DictService* dicts = nullptr;
};

// Before the route tree is first read.
void registerShopLibraryEditorUi(ShopLibraryPages& pages, ShopLibraryEditorUiDeps deps);

namespace register_shop_library_editor_ui_detail {
// A SKU's reference prices on a sheet titled title; none when left.
QCoro::Task<std::optional<ShopRefPrices>> editSkuRefs(QString title, ShopRefPrices stored);
}  // namespace register_shop_library_editor_ui_detail

}  // namespace zk
