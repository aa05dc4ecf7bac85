// The buyer's shop notice preferences, opened from the shop's "me" tab: a
// switch per category the user may mute (on: received), disabled while a
// change is written, and a footnote on the notices that cannot be muted.
//
// Object names: "shop_ntc_prefs_view", "shop_ntc_prefs_back",
// "shop_ntc_prefs_loading", "shop_ntc_prefs_fail", "shop_ntc_prefs_card",
// "shop_ntc_pref_" + category (the switch), "shop_ntc_pref_locked".
#pragma once

#include "core/next_turn.h"
#include "core/rx.h"
#include "features/shop/shell/shop_notice_deps.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopNoticePrefsController;

class ShopNoticePrefsView : public QWidget {
    Q_OBJECT
public:
    explicit ShopNoticePrefsView(ShopNoticePagesDeps deps, QWidget* parent = nullptr);
    ~ShopNoticePrefsView() override;

    ShopNoticePrefsController& controller() { return *m_c; }

private:
    void rebuild();

    ShopNoticePagesDeps m_deps;
    ShopNoticePrefsController* m_c;
    Rx<QString> m_title;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    NextTurn m_redraw{this, [this] { rebuild(); }};
};

}  // namespace zk
