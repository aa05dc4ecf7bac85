/*
 * Shows one store's credit as an error with retry, a busy sign or a read-only card, rebuilding the
 * body whenever the controller's state changes.
 */
#include "features/shop/refund/ui/shop_credit_view.h"

#include "core/translator.h"
#include "features/shop/refund/shop_credit_controller.h"
#include "widgets/ui/app_error_state.h"

#include <QScrollArea>

namespace zk {

// The base is constructed first, so it reads parts.back before parts is moved into m_parts.
ShopCreditView::ShopCreditView(ShopCreditController& controller, ShopRefundPageParts parts, QWidget* parent)
    : ShopRefundPageFrame(controller, QStringLiteral("shopc_back"), parts.back, nullptr, parent),
      m_controller(controller),
      m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shopc_view"));
    controller.state().changes(this, [this](const ShopCreditState&) { rebuildSoon(); });
    rebuild();
}

QWidget* ShopCreditView::body() {
    const ShopCreditState& s = m_controller.state().get();
    ShopCreditController* c = &m_controller;
    // Tested before the credit, so a failed reload replaces even a card that was already shown.
    if (s.failed) {
        AppErrorStateArgs args;
        args.message = zk::tr(QStringLiteral("sys_load_failed"));
        // Captures the controller rather than the view, so the controller has to outlive the
        // widgets built here.
        args.onRetry = [c] { c->reload(); };
        args.retryKey = QStringLiteral("shopc_error_retry");
        auto* error = new AppErrorState(std::move(args));
        error->setObjectName(QStringLiteral("shopc_error"));
        return error;
    }
    if (!s.credit) return shopRefundBusy(m_parts.time, QStringLiteral("shopc_loading"));
    return shopRefundForm({new ShopCreditCard(*s.credit)}, QStringLiteral("shopc_body"), [c] { return c->load(); });
}

}  // namespace zk
