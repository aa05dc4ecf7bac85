// "/shop/bcast": a broadcast notice, its landing button and the row that
// stops its category; the gone panel for a notice the server no longer has (or
// a malformed id), the busy logo, or the failure with a retry.
//
// Object names: "shop_bcast_view", "shop_bcast_back", "shop_bcast_gone",
// "shop_bcast_loading", "shop_bcast_body", "shop_bcast_preview" (the card),
// "shop_bcast_go", "shop_bcast_unsub", "shop_bcast_fail", "shop_bcast_retry".
#pragma once

#include "core/next_turn.h"
#include "core/rx.h"
#include "features/shop/shell/shop_notice_deps.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopBcastController;

class ShopBcastView : public QWidget {
    Q_OBJECT
public:
    ShopBcastView(ShopNoticePagesDeps deps, QString noticeid, QWidget* parent = nullptr);
    ~ShopBcastView() override;

    ShopBcastController& controller() { return *m_c; }

private:
    void rebuild();

    ShopNoticePagesDeps m_deps;
    ShopBcastController* m_c;
    Rx<QString> m_title;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    NextTurn m_redraw{this, [this] { rebuild(); }};
};

}  // namespace zk
