// The bottom sheet of what adopting the category's newer capability pack
// would change: the capabilities it switches on and the parameters it
// changes, old → new. It only answers: true when the adopt button, shown to
// those who may adopt a difference that is not empty, is pressed.
//
// Object names: "shop_cap_pack_diff_sheet", "shopcap_pack_diff_empty",
// "shopcap_pack_diff_caps" (rows "shopcap_pack_diff_cap_<code>"),
// "shopcap_pack_diff_params" (rows "shopcap_pack_diff_p_<cap>_<key>"),
// "shopcap_pack_diff_readonly", "shopcap_pack_adopt".
#pragma once

#include "models/shop/common/shop_caps.h"
#include "widgets/ui/app_form_sheet.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class OverlayHost;

struct ShopCapPackDiffArgs {
    ShopPackDiff diff;
    std::function<QString(const QString& code)> nameOf;  // the code itself when empty
    bool mayAdopt = false;
};

class ShopCapPackDiffSheet : public AppFormSheet {
    Q_OBJECT
public:
    explicit ShopCapPackDiffSheet(ShopCapPackDiffArgs args, QWidget* parent = nullptr);

    // Shows the sheet on host (the registered one when null); true only when adopt was pressed.
    static QCoro::Task<bool> open(ShopCapPackDiffArgs args, OverlayHost* host = nullptr);
};

}  // namespace zk
