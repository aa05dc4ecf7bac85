// The evidence pane as the takedown console makes it: over the console's
// client, with the app's clock, time zone, secure screen, toasts and the
// private no-overwrite save into the downloads folder.
#pragma once

#include "features/staff/admin_ugc/admin_ugc_evidence_model.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace zk {

class AdminUgcApi;
class ScreenService;

using AdminUgcEvidencePaneFactory = std::function<QWidget*(std::shared_ptr<AdminUgcApi> api, QWidget* parent)>;

struct AdminUgcEvidenceAppParts {
    ScreenService* screen = nullptr;  // none: nothing is held
    // The console's names of types (AdminUgcViewParts::typeLabel); none: the server's.
    std::function<QString(int code, const QString& name, const QString& label)> typeLabel;
};

// What the pane uses of the running app.
AdminUgcEvidenceDeps adminUgcEvidenceAppDeps(const AdminUgcEvidenceAppParts& parts);
AdminUgcEvidencePaneFactory adminUgcEvidencePaneFactory(AdminUgcEvidenceAppParts parts);

}  // namespace zk
