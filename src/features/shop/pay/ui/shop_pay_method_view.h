// The store's pay methods page: the identity and read-only notices, then in
// store mode the store-wide rows in a card (the owner's rows with a drag
// handle, a switch and a swipe to delete), the add button and the locations;
// in location mode the follow-or-narrow field and the store-wide methods the
// location takes over.
//
// Object names: "shop_pay_view", "shoppay_loading", "shoppay_error" (retry
// "shoppay_retry"), "shoppay_kyc_notice" with "shoppay_go_kyc",
// "shoppay_readonly", "shoppay_empty", "shoppay_card", "shoppay_list",
// rows "shoppay_<pmid>" holding "shoppay_drag_", "shoppay_title_",
// "shoppay_off_", "shoppay_na_", "shoppay_addr_", "shoppay_crypto_note_",
// "shoppay_wallet_off_", "shoppay_qr_payee_", "shoppay_qr_mismatch_",
// "shoppay_qr_state_", "shoppay_qr_live_", "shoppay_qr_rebind_",
// "shoppay_qr_note_", "shoppay_note_", "shoppay_switch_", "shoppay_edit_"
// each followed by the pmid; "shoppay_add", "shoppay_loc_retry",
// "shoppay_stores", "shoppay_store_<locationid>"; location mode
// "shoppay_mode" (options "shoppay-mode-true"/"-false"), "shoppay_narrow_none",
// "shoppay_ref_<pmid>".
#pragma once

#include "core/clock.h"
#include "core/next_turn.h"

#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class ShopPayMethodController;
struct ShopPayMethod;

// What the page draws with, handed in by its registration.
struct ShopPayMethodViewParts {
    // The method's round icon.
    std::function<QWidget*(const ShopPayMethod& method, QWidget* parent)> icon;
    // Epoch ms as local date and time.
    std::function<QString(qint64 ms)> time;
    TimeSource clock = TimeSource::system();
};

class ShopPayMethodView : public QWidget {
    Q_OBJECT
public:
    ShopPayMethodView(ShopPayMethodController& controller, ShopPayMethodViewParts parts, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* storeBody(QWidget* parent);
    QWidget* locationBody(QWidget* parent);
    QWidget* row(const ShopPayMethod& m, QWidget** handle);
    void notices(QVBoxLayout* col, QWidget* parent);

    ShopPayMethodController& m_c;
    ShopPayMethodViewParts m_parts;
    QScrollArea* m_scroll = nullptr;
    NextTurn m_redraw{this, [this] { rebuild(); }};
};

}  // namespace zk
