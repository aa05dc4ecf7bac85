// The product submission review's state on the flow instance page: the
// submitted and the live revision, the pictures still to be painted or
// failed, and the approve gate it hands the page after the current frame.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/staff/shop_moderation/shop_product_review_rules.h"
#include "repositories/staff/shop_admin/shop_product_admin_api.h"

#include <QSet>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class FlowDetailHost;

struct ShopProductReviewDeps {
    ShopProductReviewRef ref;
    bool running = false;
    std::shared_ptr<ShopProductAdminApi> api;
    // The full-window viewer of one picture; ends when it is closed.
    std::function<QCoro::Task<>(ShopMedia media, QString title)> openViewer = {};
};

class ShopProductReviewController : public BaseController {
    Q_OBJECT
public:
    ShopProductReviewController(ShopProductReviewDeps deps, FlowDetailHost& host, QObject* parent = nullptr);

    // The first showing: loads when the instance runs.
    void start();
    QCoro::Task<> load();
    // The failure's retry: loads again, and a gone product then reloads the instance.
    void retry();
    // A thumbnail painted its picture (shown) or gave up.
    void onMedia(const QString& key, bool shown);
    // The instance stopped running while shown: nothing is kept.
    void setStopped();
    QCoro::Task<> zoom(ShopMedia media);

    const Rx<int>& shown() const { return m_shown; }
    const ShopProductReviewRef& ref() const { return m_deps.ref; }
    bool running() const { return m_deps.running; }
    bool loading() const { return m_loading; }
    const std::optional<AdminProductDetail>& submitted() const { return m_submitted; }
    const std::optional<AdminProductDetail>& live() const { return m_live; }
    bool selfReview() const { return m_self; }
    const QString& errorText() const { return m_errorText; }
    const QSet<QString>& pending() const { return m_pending; }
    const QSet<QString>& failedMedia() const { return m_failed; }

private:
    void gate();
    void bump() { m_shown.set(m_shown.get() + 1); }

    ShopProductReviewDeps m_deps;
    FlowDetailHost& m_host;
    Rx<int> m_shown{0};
    std::optional<AdminProductDetail> m_submitted;
    std::optional<AdminProductDetail> m_live;
    bool m_loading = false;
    bool m_started = false;
    bool m_self = false;
    // A gone product reloads the instance only once a retry or a failed decision asked.
    bool m_reloadOnGone = false;
    QSet<QString> m_pending;
    QSet<QString> m_failed;
    QString m_errorText;
};

}  // namespace zk
