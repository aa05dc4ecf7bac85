// One dispute as staff see it: status, the refund behind it, a verdict, the
// judgement's review, both parties' evidence and the merchant's credit, then
// the claim and judge buttons the server allows. The body is made anew on
// every change and keeps its scroll place.
//
// Object names: "admin_shopd_page", "admin_shopd_page_back", "admin_shopd_page_busy",
// "admin_shopd_page_error", "admin_shopd_page_error_compact", "admin_shopd_body",
// "admin_shopd_status", "admin_shopd_refund" (its "admin_shopd_refund_none",
// "admin_shopd_refund_amount"), "admin_shopd_review" ("admin_shopd_review_text",
// "admin_shopd_review_open"), "admin_shopd_credit", "admin_shopd_act_claim",
// "admin_shopd_act_judge".
#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopDisputePageController;

class ShopDisputePageView : public QWidget {
    Q_OBJECT
public:
    // back: leaves the page.
    ShopDisputePageView(ShopDisputePageController* controller, std::function<void()> back, QWidget* parent = nullptr);
    QWidget* currentBody() const { return m_body; }

private:
    void rebuild();
    QWidget* body();

    QPointer<ShopDisputePageController> m_controller;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    int m_scrollAt = 0;
};

}  // namespace zk
