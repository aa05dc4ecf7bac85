// The review of a platform catalogue submission on the flow instance page: the
// entry read by its id, its pictures reported one by one, and the page's
// approve gate held until every picture has been painted once, the server has
// moved the media, and never for the submitter's own entry.
#pragma once

#include "core/json.h"
#include "core/rx.h"
#include "models/staff/shop_admin/shop_library_records.h"
#include "services/flow/engine/flow_registries.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ShopLibraryAdminApi;

struct ShopCatalogReviewRef {
    QString catalogid;  // "" when the flow names none
    qint64 ver = 0;
    bool operator==(const ShopCatalogReviewRef&) const = default;
};

// The form's "ref" map (else the form), then a "catalog:<id>:<ver>" subject.
ShopCatalogReviewRef shopCatalogReviewRef(const Json& form, const QString& subject);
// Codes 1 to 4 and 9 have their own texts; none for any other.
std::optional<QString> shopCatalogRejectLabel(int code);
FlowApproveGate shopCatalogApproveGateWait();

struct ShopCatalogGateInputs {
    bool selfReview = false;
    bool loading = false;
    bool loaded = false;
    bool anyFailed = false;
    bool mediaMoving = false;
    bool anyPending = false;
};
// The first that holds: self review, waiting, media blocked, media loading; none lets approval through.
std::optional<FlowApproveGate> shopCatalogGate(const ShopCatalogGateInputs& in);
// The storage keys of the entry's pictures: its own, then each description block's.
QStringList shopCatalogMediaKeys(const AdminCatalogDetail& entry);

class ShopCatalogReviewController : public QObject {
    Q_OBJECT
public:
    using Read = std::function<QCoro::Task<AdminCatalogDetail>(QString catalogid)>;

    ShopCatalogReviewController(ShopCatalogReviewRef ref, bool open, FlowDetailHost* host, Read read,
                                QObject* parent = nullptr);
    ~ShopCatalogReviewController() override;

    // Listens to the page's failed acts and, for an open flow, loads.
    void start();
    QCoro::Task<> load();
    // The failure's retry: loads again, and a gone entry then reloads the instance.
    void retry();
    // A picture's outcome, once it was painted (ok) or failed.
    void onMedia(const QString& key, bool ok);

    const Rx<int>& shown() const { return m_shown; }
    const ShopCatalogReviewRef& ref() const { return m_ref; }
    bool open() const { return m_open; }
    bool loading() const { return m_loading; }
    bool selfReview() const { return m_selfReview; }
    const std::optional<AdminCatalogDetail>& detail() const { return m_detail; }
    const QString& errorText() const { return m_errorText; }
    std::optional<FlowApproveGate> gate() const;
    // The present language as a shop language ("zh" without a locale).
    static QString uiLang();

private:
    void chooseGate(std::optional<FlowApproveGate> gate);

    ShopCatalogReviewRef m_ref;
    bool m_open;
    FlowDetailHost* m_host;
    Read m_read;
    Rx<int> m_shown{0};
    bool m_loading = false;
    bool m_disposed = false;
    bool m_selfReview = false;
    // A gone entry reloads the instance only once a retry or a failed decision asked.
    bool m_reloadOnGone = false;
    std::optional<AdminCatalogDetail> m_detail;
    QString m_errorText;
    QSet<QString> m_failed;
    QSet<QString> m_pending;
};

}  // namespace zk
