/*
 * Connects the evidence pane to the running app through callbacks over its clock, time zone,
 * screen service, toasts and error log. The factory keeps the parts and builds a new set of
 * callbacks for each pane it makes.
 */
#include "app/startup/ui/admin_ugc_evidence_parts.h"

#include "core/diag/app_diag.h"
#include "core/net/local_tz.h"
#include "core/registered_time.h"
#include "core/snackbar_util.h"
#include "features/staff/admin_ugc/admin_ugc_evidence_export.h"
#include "features/staff/admin_ugc/ui/admin_ugc_evidence_pane.h"
#include "platform/host_facts.h"
#include "services/content/ugc/ugc_texts.h"
#include "services/display/screen_service.h"

#include <QPointer>

namespace zk {

AdminUgcEvidenceDeps adminUgcEvidenceAppDeps(const AdminUgcEvidenceAppParts& parts) {
    AdminUgcEvidenceDeps deps;
    deps.nowMs = [] { return registeredTime().clock->nowMs(); };
    deps.tzName = [] { return LocalTz::name(); };
    deps.save = [](QString postId, qint64 fetchedMs, Json data, QString tz, std::shared_ptr<QByteArray> buffer) {
        return adminUgcSaveEvidence(adminUgcEvidenceDir(), std::move(postId), fetchedMs, std::move(data), std::move(tz),
                                    std::move(buffer));
    };
    // Without a screen service holdSecure stays unset.
    if (parts.screen) {
        deps.holdSecure = [screen = QPointer<ScreenService>(parts.screen)](std::function<bool()> alive) -> std::function<void()> {
            // The callback may outlive the service; the guarded pointer is null by then, and the
            // caller still gets a release it can call.
            if (!screen) return [] {};
            std::shared_ptr<ScreenHold> hold = screen->holdSecure(QStringLiteral("admin_ugc_evidence"), std::move(alive), true);
            // The release shares ownership of the hold, which therefore lasts at least as long as
            // a copy of this function does.
            return [hold] {
                if (hold) hold->release();
            };
        };
    }
    deps.toast = [](QString text, bool ok) { SnackbarUtil::say(text, ok ? MessageType::success : MessageType::fail); };
    deps.saveFailed = [] { AppDiag::failDetached(AppDiagArea::ugcArea, QStringLiteral("evidence_save")); };
    deps.canSave = hostCanExportUserFile;
    deps.serverText = [](const QString& key, const QString& fallback) { return ugcServerText(key, fallback); };
    deps.typeLabel = parts.typeLabel;
    return deps;
}

AdminUgcEvidencePaneFactory adminUgcEvidencePaneFactory(AdminUgcEvidenceAppParts parts) {
    return [parts = std::move(parts)](std::shared_ptr<AdminUgcApi> api, QWidget* parent) {
        // The guarded screen pointer is made only here, so parts.screen must be null or still
        // alive whenever a pane is made.
        return makeAdminUgcEvidencePane(std::move(api), adminUgcEvidenceAppDeps(parts), parent);
    };
}

}  // namespace zk
