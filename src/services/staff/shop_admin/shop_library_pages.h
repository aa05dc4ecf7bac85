// The library's staff pages as other consoles open them: the platform catalogue
// editor, a clone job's page, an industry template's editor and the import of a
// store into a new template. The library's start-up fills the points and
// AppExtensions keeps the bag.
#pragma once

#include "core/extension_point.h"

#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace zk {

class ShopLibraryAdminApi;

// An audit item's close: given the result (2 passed, 3 unlisted), true once the server took it.
using ShopLibraryAuditClose = std::function<QCoro::Task<bool>(int result)>;

struct ShopLibraryPages : ExtensionBag {
    ShopLibraryPages() : ExtensionBag(QStringLiteral("shopLibraryPages")) {}

    // Pushes the catalogue entry editor over the given client (null: the library's own). With an
    // audit close it shows the audit card with the note. True when it saved a change or closed
    // the audit item.
    Ext<QCoro::Task<bool>(QString catalogid, ShopLibraryAdminApi* api, ShopLibraryAuditClose audit,
                          QString auditNote, bool readOnly)>
        openCatalogEditor{this, "openCatalogEditor"};
    // Pushes one clone job's page; ends when it is left.
    Ext<QCoro::Task<>(QString jobid, ShopLibraryAdminApi* api)> openCloneJob{this, "openCloneJob"};
    // Pushes the industry template editor (an empty id makes a new one); true when it saved.
    Ext<QCoro::Task<bool>(QString industryid)> openIndustryTemplate{this, "openIndustryTemplate"};
    // Pushes the import of a store into a new template: the template to open when asked for,
    // "" once a job was started and left, none when nothing was started.
    Ext<QCoro::Task<std::optional<QString>>()> openIndustryImport{this, "openIndustryImport"};
};

}  // namespace zk
