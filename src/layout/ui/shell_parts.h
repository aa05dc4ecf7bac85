// What areas put into shells they do not own: the home bar, its centre button
// and first tab, the drawer's QR code entry, the pay bar's scan entry, and the
// guide pages' account field. A typed bag of extension points: the window
// phase makes it (AppExtensions keeps it) before the first shell is built; an
// area that owns a part fills it in its register function, and the shells'
// route pages are handed the bag. An empty part leaves the shell as it is
// without it (no home bar, "/home/dashboard" first, no QR code entry in the
// drawer, the scan entry shown, no account field, no IM counts and the IM
// bar's plain title).
#pragma once

#include "core/extension_point.h"
#include "layout/guide_layout_controller.h"
#include "layout/ui/home_layout_view.h"
#include "layout/ui/im_layout_view.h"
#include "layout/ui/pay_layout_view.h"

namespace zk {

// A point over a function member of a part struct the shells define: the
// member keeps its type and call shape, the bag lists it by name.
template <typename Fn>
class ExtField final : public ExtensionPointBase {
public:
    ExtField(ExtensionBag* bag, const char* name, const Fn& fn) : ExtensionPointBase(bag, name), m_fn(&fn) {}
    bool filled() const override { return static_cast<bool>(*m_fn); }

private:
    const Fn* m_fn;
};

struct ShellParts : ExtensionBag {
    ShellParts() : ExtensionBag(QStringLiteral("shell")) {}

    HomeLayoutView::Parts home;
    DrawerWidget::MyQrCode myQrCode;  // the drawer's "my QR code" entry (home and guide)
    PayLayoutView::Parts pay;
    GuideLayoutController::AccountFieldFactory accountField;
    ImLayoutView::Parts im;

private:
    ExtField<decltype(HomeLayoutView::Parts::bar)> m_homeBar{this, "homeBar", home.bar};
    ExtField<decltype(HomeLayoutView::Parts::centreFab)> m_homeCentreFab{this, "homeCentreFab", home.centreFab};
    ExtField<decltype(HomeLayoutView::Parts::firstTab)> m_homeFirstTab{this, "homeFirstTab", home.firstTab};
    ExtField<DrawerWidget::MyQrCode> m_myQrCode{this, "myQrCode", myQrCode};
    ExtField<decltype(PayLayoutView::Parts::scanShown)> m_payScanShown{this, "payScanShown", pay.scanShown};
    ExtField<GuideLayoutController::AccountFieldFactory> m_accountField{this, "accountField", accountField};
    ExtField<decltype(ImLayoutView::Parts::unread)> m_imUnread{this, "imUnread", im.unread};
    ExtField<decltype(ImLayoutView::Parts::requests)> m_imRequests{this, "imRequests", im.requests};
    ExtField<decltype(ImLayoutView::Parts::avatar)> m_imAvatar{this, "imAvatar", im.avatar};
    ExtField<decltype(ImLayoutView::Parts::title)> m_imTitle{this, "imTitle", im.title};
};

}  // namespace zk
