// The mini-apps waiting for review: approve, or reject with a reason; each
// decision runs once per row, and one another reviewer took already counts as
// done. An app's address is outside input: it opens only when it is a web
// address, and only after a question that shows it whole.
#pragma once

#include "core/controller/base_controller.h"
#include "models/staff/admin/admin_pending_app.h"
#include "page_parts/staff/kit/admin_paged_state.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AdminRepository;

struct AdminAppsDeps {
    AdminRepository* repository = nullptr;
    // The reason sheet with its presets; none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>(QStringList presets)> pickReason;
    // The question before an address leaves the app; true to open it.
    std::function<QCoro::Task<bool>(QString url)> confirmOpen;
    std::function<QCoro::Task<bool>(QString url)> openUrl;
};

class AdminAppsController : public BaseController {
    Q_OBJECT
public:
    explicit AdminAppsController(AdminAppsDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void retranslate() override;

    static QString keyOf(const AdminPendingApp& app) { return app.appid; }
    // Only web addresses with a host are ever handed to the desktop.
    static bool linkOpens(const QString& url);
    const std::shared_ptr<AdminPagedState<AdminPendingApp>>& paged() const { return m_paged; }
    bool deciding(const QString& appid) const { return m_deciding.contains(appid); }

    // True when the row went (decided here or already by another reviewer).
    QCoro::Task<bool> review(AdminPendingApp app, bool approve);
    QCoro::Task<bool> openLink(QString url);
    // The row's intents.
    void decide(AdminPendingApp app, bool approve);
    void open(QString url);

private:
    AdminAppsDeps m_deps;
    std::shared_ptr<AdminPagedState<AdminPendingApp>> m_paged;
    QSet<QString> m_deciding;
};

}  // namespace zk
