// One picture picked and uploaded into the store's private media, for the
// option values and SKUs: a block-editing state of one picture for one call,
// whose upload is awaited before the call answers.
#pragma once

#include "models/shop/common/shop_media.h"
#include "widgets/app_block_editing.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// setup: the store's private media set-up (shopMediaSetup of the merchant, one picture, no video,
// a single pick). None when nothing was picked, or after failed() when the upload failed or left no
// key; an error on the way reaches the caller after the editing state is disposed.
QCoro::Task<std::optional<ShopMedia>> shopPickOneImage(AppBlockSetup setup, AppBlockServices services = {},
                                                       std::function<void()> failed = {});

}  // namespace zk
