// Pushes the catalogue entry editor as a full page. What it needs of the
// shop besides the library client comes from start-up: the category
// templates, the category names and where pictures load.
#pragma once

#include "features/staff/shop_library_editor/shop_catalog_edit_controller.h"
#include "page_parts/staff/shop_library/ui/shop_lib_entry_parts.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct ShopCatalogEditorPorts {
    std::function<QCoro::Task<std::optional<ShopTemplate>>(QString category)> loadTemplate;
    // The category's display name; "" when unknown.
    std::function<QString(QString category)> categoryName;
    // The dictionary pick of a category; none when left.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* context, QString current)> pickCategory;
    // Where the entry's pictures load and are signed for staff.
    std::function<ShopMediaPorts()> mediaPorts;
    // The product forms offered: code and text, in order.
    std::function<QList<std::pair<QString, QString>>()> formOptions;
    // The questions and the SKU's reference-price sheet, as the controller awaits them.
    ShopLibDirtyAsk askDirty;
    std::function<QCoro::Task<bool>(ShopCatQuestion)> confirm;
    std::function<QCoro::Task<bool>()> confirmLeave;
    ShopSkuRefsEdit editSkuRefs;
    // The title's translation offer (none: not offered).
    TranslateService* translate = nullptr;
    std::function<QString()> uiLang;
    std::function<bool(const QString& lang)> needsTranslation;
};

struct ShopCatalogEditorOpen {
    QString catalogid;
    std::shared_ptr<ShopLibraryAdminApi> api;
    ShopLibraryAuditClose audit;
    QString auditNote;
    bool readOnly = false;
};

// True when the visit saved, changed the state, deleted or closed the audit item.
QCoro::Task<bool> openShopCatalogEditor(std::shared_ptr<const ShopCatalogEditorPorts> ports, ShopCatalogEditorOpen open);

}  // namespace zk
