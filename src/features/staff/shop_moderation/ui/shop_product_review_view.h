// The review of a store's product submission on the flow instance page: the
// submitted revision field by field against the live one, every picture and
// video (each reports once it is painted), and the pictures' full-window viewer.
//
// Object names: "shopadm_review_closed", "shopadm_review_loading",
// "shopadm_review_logged", "shopadm_review_error", "shopadm_review_first",
// "shopadm_review_compare", "shopadm_review_diffs", "shopadm_review_f_<key>",
// "shopadm_review_v_<key>", "shopadm_review_changed_<key>", "shopadm_review_was_<key>",
// "shopadm_review_media", "shopadm_review_media_changed", "shopadm_review_media_<j>";
// the viewer "shopadm_review_viewer" with "shopadm_review_viewer_close".
#pragma once

#include "services/shop/media/ui/shop_media_image.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

class ShopProductReviewController;

class ShopProductReviewView : public QWidget {
    Q_OBJECT
public:
    // The view owns the controller.
    ShopProductReviewView(ShopProductReviewController* controller, ShopMediaPorts ports, QWidget* parent = nullptr);
    ~ShopProductReviewView() override;

    ShopProductReviewController* controller() const { return m_controller; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void rebuild();
    QWidget* content(QWidget* parent);

    ShopProductReviewController* m_controller;
    ShopMediaPorts m_ports;
    QVBoxLayout* m_body = nullptr;
};

// The full-window viewer of one picture: pan by dragging, zoom by the wheel.
QWidget* makeShopReviewViewer(const ShopMedia& media, const QString& title, const QString& merchantid,
                              const QString& productid, ShopMediaPorts ports, std::function<void()> onClose);

}  // namespace zk
