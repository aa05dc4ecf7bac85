// The review of a store's product submission on the flow instance page: the
// submitted revision field by field against the live one, every picture and
// video, and approve held back until the reviewer may approve: never for their
// own submission, and only once every submitted picture has been painted.
//
// Object names: "shopadm_review_closed", "shopadm_review_loading",
// "shopadm_review_logged", "shopadm_review_error", "shopadm_review_first",
// "shopadm_review_diffs", "shopadm_review_f_<key>", "shopadm_review_changed_<key>",
// "shopadm_review_was_<key>", "shopadm_review_media", "shopadm_review_media_changed",
// "shopadm_review_media_<j>"; the viewer "shopadm_review_viewer" with
// "shopadm_review_viewer_close".
#pragma once

#include "features/staff/shop_moderation/shop_product_review_rules.h"
#include "repositories/staff/shop_admin/shop_product_admin_api.h"
#include "services/shop/media/shop_media_ports.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace zk {

class FlowDetailHost;

struct ShopProductReviewArgs {
    ShopProductReviewRef ref;
    bool running = false;
    std::shared_ptr<ShopProductAdminApi> api;
    ShopMediaPorts ports;
};

class ShopProductReviewView : public QWidget {
    Q_OBJECT
public:
    ShopProductReviewView(ShopProductReviewArgs args, FlowDetailHost& host, QWidget* parent = nullptr);
    ~ShopProductReviewView() override;

    // A thumbnail painted its picture (shown) or gave up.
    void onMedia(const QString& key, bool shown);
    // The instance stopped running while shown: nothing is kept.
    void setStopped();
    QCoro::Task<> load();

    const std::optional<AdminProductDetail>& submitted() const { return m_submitted; }
    const std::optional<AdminProductDetail>& live() const { return m_live; }
    bool selfReview() const { return m_self; }
    const QSet<QString>& pending() const { return m_pending; }
    const QSet<QString>& failedMedia() const { return m_failed; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void gate();
    void rebuild();
    QWidget* content(QWidget* parent);
    void zoom(const ShopMedia& media);

    ShopProductReviewArgs m_args;
    FlowDetailHost& m_host;
    std::optional<AdminProductDetail> m_submitted;
    std::optional<AdminProductDetail> m_live;
    bool m_loading = false;
    bool m_started = false;
    bool m_self = false;
    QSet<QString> m_pending;
    QSet<QString> m_failed;
    QString m_errorText;
    QVBoxLayout* m_body = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The full-window viewer of one picture: pan by dragging, zoom by the wheel.
QWidget* makeShopReviewViewer(const ShopMedia& media, const QString& title, const ShopProductReviewRef& ref,
                              ShopMediaPorts ports, std::function<void()> onClose);

}  // namespace zk
