// The extension points of the running app: each bag of typed points that one
// area offers and others fill. The composition root owns them (one permanent
// registry entry, so a test's cleared registry starts afresh) and hands each
// area's register function the bags it fills or reads, by reference; the
// catalogue lists every bag for the start-up check of unfilled points
// (docs/extension_points.md).
#pragma once

#include "core/extension_point.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "services/account/step_up/wallet_ports.h"

#include <memory>
#include <vector>
#include "services/account/auth/session_hooks.h"
#include "services/account/device_code/device_code_im_source.h"
#include "services/push/push_service.h"
#include "services/chat/float/chat_float_service.h"
#include "routing/chat_room.h"
#include "services/chat/im/im_kind_hooks.h"
#include "services/files/storage_usage_service.h"
#include "widgets/kit_ports.h"
#include "services/system/pages/system_page_parts.h"
#include "layout/shell_controller.h"
#include "services/wallet/state/wallet_local_cleanup.h"
#include "services/money/balance/balance_points.h"
#include "services/flow/engine/flow_registries.h"
#include "services/shop/order/shop_order_actions.h"
#include "services/shop/pay/shop_store_pay_methods.h"
#include "services/content/ugc/ugc_services.h"
#include "routing/staff_console_points.h"
#include "services/staff/shop_ops/admin_shop_ops_sections.h"
#include "services/staff/shop_ops/shop_ops_launch_points.h"

namespace zk {

struct AppExtensions {
    AppExtensions() {
        catalog.add(&wallet);
        catalog.add(&stepUp);
        catalog.add(&session.points());
        catalog.add(&push);
        catalog.add(&deviceCode);
        catalog.add(&chatFloat);
        catalog.add(&kit);
        catalog.add(&systemPage);
        catalog.add(&walletCleanup);
        catalog.add(&balance);
        catalog.add(&shopOrders);
        catalog.add(&shopPayMethods);
        catalog.add(&ugc.hooks);
        catalog.add(&staffConsole);
        catalog.add(&shopOpsLaunch);
    }
    AppExtensions(const AppExtensions&) = delete;
    AppExtensions& operator=(const AppExtensions&) = delete;

    ExtensionCatalog catalog;
    // Bags, one member each, added to the catalogue in the constructor.
    WalletPorts wallet;  // the wallet areas' vault, stash, setup pages, signers and sheets
    StepUpParts stepUp;  // the step-up dialog and its wallet step
    StaffConsolePoints staffConsole;  // the configuration editor by item name
    ShopOpsLaunchPoints shopOpsLaunch;  // the operations console's approval flows

    // Bags whose points hand out widgets (the shells' parts, the home pages'):
    // their types live beside the views, which this header may not include, so
    // the window phase makes them and hands them here to keep and list.
    template <typename Bag>
    Bag& keep(std::unique_ptr<Bag> bag) {
        Bag& kept = *bag;
        catalog.add(&kept);
        windowBags.push_back(std::move(bag));
        return kept;
    }
    std::vector<std::unique_ptr<ExtensionBag>> windowBags;
    // The session's steps (typed lists) and its single parts.
    SessionHooks session;
    // Where an opened push notification leads in the areas that own the pages.
    PushTargets push;
    // The IM engine's feed of device-code notices.
    DeviceCodePoints deviceCode;
    ChatFloatParts chatFloat;  // the IM engine's view of the minimised chat
    // Lists areas add to.
    StorageCategories storageCategories;  // the storage page's rows of other areas
    // The UI kit's neighbours; the kit reads them through kitPorts().
    KitPorts kit;
    // The system page's rows of other areas (settings: the app lock and start at
    // login; diag: the update check and the error-log upload).
    SystemPageParts systemPage;
    // Not a bag: where each shell's controller is, for the pages shown inside
    // it (the shells' route pages hold them; pages get their shell's slot).
    ShellSlots shells;
    // What the vault, the wallet setup and the external wallets lend the wallet's clean-up.
    WalletCleanupPoints walletCleanup;
    // The balance ledger's asks of later areas (the receive page's key, the wallet's fiat).
    BalancePoints balance;
    // Not a bag: the IM engine's counts (unread total, pending requests) that
    // the IM engine writes and the home bar and the "/im" shell read.
    ImCounts imCounts;
    // Not a bag: the bubble texts of message kinds other areas own (wallet
    // transfer and shop cards); until they add theirs, the content as text.
    ImKindHooks imKinds;
    // Not a bag: the flow engine's forms, detail views, reject codes, act-fail
    // keys and final confirmations, filled by the features before any page.
    FlowRegistries flows;
    // Not a bag: the buyer's order actions by name and the order list's prepare
    // steps, filled before any order page; shopOrders holds what later areas add.
    ShopOrderActions shopOrderActions;
    ShopOrderPoints shopOrders;
    // The store's pay methods, for the product editor's pay narrowing.
    ShopStorePayMethods shopPayMethods;
    // User content: its client, shape record, target types, the hosts' hooks (a bag) and clock.
    UgcServices ugc;
    // Not a bag: the operations console's sections, registered before any page.
    AdminShopOpsSections shopOpsSections;
};

}  // namespace zk
