#include "features/wallet_login/ui/register_wallet_login_page.h"

#include "core/controller/base_binding.h"
#include "core/registry.h"
#include "core/translator.h"
#include "features/wallet_login/ui/wallet_login_local_view.h"
#include "features/wallet_login/ui/wallet_sign_step.h"
#include "features/wallet_login/wallet_login_local_controller.h"
#include "routing/app_pages.h"
#include "services/step_up/wallet_ports.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zk {

namespace register_wallet_login_page_detail {

// Asks whether to open an account for the wallet, showing its address.
class ConfirmSheet : public WalletRegisterConfirm {
public:
    QCoro::Task<bool> confirm(QString address) override {
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("wallet_register_confirm_sheet"));
        auto* col = new QVBoxLayout(body);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        AppNoticeArgs notice;
        notice.icon = AppIcon::warning;
        notice.warn = true;
        notice.message = tr(QStringLiteral("wallet_login_register_confirm_body"));
        notice.valueKey = QStringLiteral("wallet_register_confirm_notice");
        col->addWidget(new AppNotice(notice));
        auto* text = new QLabel(address);
        text->setTextFormat(Qt::PlainText);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setWordWrap(true);
        auto* card = new AppFormCard({text}, QMargins(16, 18, 16, 18));
        card->setObjectName(QStringLiteral("wallet_register_confirm_address"));
        col->addWidget(card);
        ConfirmDialogArgs args;
        args.title = tr(QStringLiteral("wallet_login_register_confirm_title"));
        args.confirmText = tr(QStringLiteral("wallet_login_register_confirm"));
        auto asking = confirmDialog(args, body);
        const bool yes = co_await asking;
        co_return yes;
    }
};

}  // namespace register_wallet_login_page_detail

void registerWalletLoginPages() {
    auto& reg = Registry::instance();
    // The step-up dialog shows the wallet step through this.
    if (!reg.isRegistered<WalletSignStepViews>())
        reg.put<WalletSignStepViews>(std::make_unique<WalletSignStepMaker>(), {}, true);
    if (!reg.isRegistered<WalletRegisterConfirm>())
        reg.put<WalletRegisterConfirm>(std::make_unique<register_wallet_login_page_detail::ConfirmSheet>(), {}, true);
    PageSpec entry;
    entry.bindings.push_back(RouteBinding{[](const RoutePage&) {
        BaseBinding<WalletLoginLocalController>([] { return std::make_unique<WalletLoginLocalController>(); },
                                                DepMode::create)
            .apply();
    }});
    entry.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new WalletLoginLocalView(find<WalletLoginLocalController>(), parent);
    };
    AppPages::setPage(RouteId::guideWalletLoginLocal, std::move(entry));
}

}  // namespace zk
