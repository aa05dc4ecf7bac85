// What areas put into shells they do not own: the home bar, its centre button
// and first tab, the drawer's QR code entry, the pay bar's scan entry, and the
// guide pages' account field. The window phase registers an empty one before
// the first shell is built (no home bar, "/home/dashboard" first, no QR code
// entry in the drawer, the scan entry shown, no account field); an area that
// owns a part fills it in its start-up step, and the shells' route pages hand
// the parts to the views and controllers they build.
#pragma once

#include "layout/guide_layout_controller.h"
#include "layout/ui/home_layout_view.h"
#include "layout/ui/home_page_parts.h"
#include "layout/ui/pay_layout_view.h"

namespace zk {

struct ShellParts {
    HomeLayoutView::Parts home;
    DrawerWidget::MyQrCode myQrCode;  // the drawer's "my QR code" entry (home and guide)
    PayLayoutView::Parts pay;
    GuideLayoutController::AccountFieldFactory accountField;
    HomePageParts homePages;  // the dashboard's neighbours and what the home pages lend
};

}  // namespace zk
