// The business licence page's body and the submission form's.
//
// Object names, page: "shoplic_view", "shoplic_loading", "shoplic_error"
// (retry "shoplic_retry"), "shoplic_missing", "shoplic_expiring_notice",
// "shoplic_readonly", "shoplic_required" with "shoplic_req_<code>" (badge
// "shoplic_req_badge_<code>"), "shoplic_list" with "shoplic_item_<id>",
// "shoplic_state_<id>", "shoplic_expiring_<id>", "shoplic_no_<id>",
// "shoplic_expire_<id>", "shoplic_reject_<id>", "shoplic_withdraw_<id>";
// "shoplic_empty", "shoplic_submit".
// Form: "shoplic_submit_view", "shoplic_f_kind" (options "shoplic-kind-<code>"),
// "shoplic_f_no" (input "shoplic_f_no_input"), "shoplic_f_expire",
// "shoplic_img_<i>", "shoplic_img_del_<i>", "shoplic_img_failed_<i>",
// "shoplic_add_img", "shoplic_err_images", "shoplic_f_submit".
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zk {

class ShopLicenseController;
class ShopLicenseSubmitController;

class ShopLicenseView : public QWidget {
    Q_OBJECT
public:
    explicit ShopLicenseView(ShopLicenseController& controller, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopLicenseController& m_c;
    QVBoxLayout* m_body = nullptr;
};

class AppPickField;
class AppTextField;
template <typename T>
class AppSelectField;

// Built once and brought up to date on every change, so typing never loses the focus.
class ShopLicenseSubmitView : public QWidget {
    Q_OBJECT
public:
    explicit ShopLicenseSubmitView(ShopLicenseSubmitController& controller, QWidget* parent = nullptr);

private:
    void sync();

    ShopLicenseSubmitController& m_c;
    QVBoxLayout* m_body = nullptr;
    AppSelectField<QString>* m_kind = nullptr;
    AppTextField* m_number = nullptr;
    AppPickField* m_expire = nullptr;
    QWidget* m_strip = nullptr;
    QPushButton* m_add = nullptr;
    QLabel* m_imagesError = nullptr;
    QPushButton* m_submit = nullptr;
};

}  // namespace zk
