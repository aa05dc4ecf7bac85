/*
 * Draws a dispute from the controller's state and rebuilds its body whenever that state changes.
 * body() first settles the full-page cases in order: feature off, not found, then loading or
 * failed with nothing to show. Once a dispute is held, it stacks the sections from top to bottom:
 * a compact error if the last load failed, the status, the verdict if there is one, the evidence
 * and the button for adding more. The widgets keep only the controller pointer and copied ids, not
 * references into the state.
 */
#include "features/shop/refund/ui/shop_dispute_view.h"

#include "core/translator.h"
#include "features/shop/refund/shop_dispute_controller.h"
#include "models/shop/refund/shop_refund_text.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_status_panel.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

ShopDisputeView::ShopDisputeView(ShopDisputeController& controller, ShopRefundPageParts parts, QWidget* parent)
    : ShopRefundPageFrame(controller, QStringLiteral("shopd_back"), parts.back, nullptr, parent),
      m_controller(controller),
      m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shopd_view"));
    controller.state().changes(this, [this](const ShopDisputeState&) { rebuildSoon(); });
    // Comes last because body() reads m_controller and m_parts, which must be set by then.
    rebuild();
}

QWidget* ShopDisputeView::body() {
    const ShopDisputeState& s = m_controller.state().get();
    ShopDisputeController* c = &m_controller;
    // This and the not-found case win over a dispute that is still held, so its old content is not
    // shown.
    if (s.featureOff) return shopFeatureOffPanel(QStringLiteral("shopd_off"));
    if (s.notFound) {
        auto* empty = new AppEmptyState(AppIcon::gavel, zk::tr(QStringLiteral("shopd_not_found")));
        empty->setObjectName(QStringLiteral("shopd_not_found"));
        return new AppFormBody({empty}, QMargins(16, 16, 16, 32));
    }
    // The busy sign and the full error page are for an empty page only. With a dispute held, a
    // reload keeps it on screen, and a failure merely adds the compact error at the top.
    if (!s.dispute) {
        if (s.loading) return shopRefundBusy(m_parts.time, QStringLiteral("shopd_loading"));
        AppErrorStateArgs args;
        args.message = zk::tr(QStringLiteral("sys_load_failed"));
        args.onRetry = [c] { c->reload(); };
        args.retryKey = QStringLiteral("shopd_error_retry");
        auto* error = new AppErrorState(std::move(args));
        error->setObjectName(QStringLiteral("shopd_error"));
        return error;
    }
    const ShopDispute& dispute = *s.dispute;
    const bool store = m_controller.args().store;
    QList<QWidget*> sections;
    if (s.failed) sections << shopRefundCompactError([c] { c->reload(); }, QStringLiteral("shopd_error_compact"));

    // States without an entry fall to primary. State 35, for example, gives the critical tone,
    // whose foreground colours the panel's icon.
    const BadgeTone tone = dispute.state == 40   ? BadgeTone::success
                           : dispute.state == 35 ? BadgeTone::critical
                           : dispute.state == 20 ? BadgeTone::warn
                                                 : BadgeTone::primary;
    const QColor color = badgeColors(presentThemeColor(), tone).foreground;
    AppStatusPanelArgs status;
    status.icon = AppIcons::icon(AppIcon::gavel, color);
    status.iconColor = color;
    status.title = shopDisputeStateText(dispute.state);
    QStringList lines{shopDisputeKindText(dispute.kind), ShopDisputeController::deadlineText(dispute)};
    // Either text may be empty; dropping it before the join avoids a blank line. With a kind but
    // no deadline the description is the kind alone, without a trailing line break.
    lines.removeAll(QString());
    status.description = lines.join(QLatin1Char('\n'));
    status.valueKey = QStringLiteral("shopd_status");
    auto* panel = new AppStatusPanel(std::move(status));
    panel->setObjectName(QStringLiteral("shopd_status"));
    sections << panel;

    if (dispute.verdict) {
        sections << new AppFormSection(zk::tr(QStringLiteral("shopd_verdict")));
        // The order goes in as well, because unitOf() works out the verdict's unit from the
        // dispute and the order together.
        sections << new ShopVerdictCard(*dispute.verdict, ShopDisputeController::unitOf(dispute, s.order));
    }
    // Stays empty when the page has no file call, and is passed on to the evidence sections either
    // way.
    ShopRefundFileLoader loader;
    if (m_parts.file) {
        const ShopRefundFileCall file = m_parts.file;
        // Copied, since dispute refers into the controller's state, which a later load may replace
        // while the loader is still in use.
        const QString mid = dispute.merchantid;
        const QString did = dispute.disputeid;
        // Narrows the page's general file call to a plain key lookup: the store, the side and the
        // dispute id are fixed here, and the fourth argument is left as an empty QString.
        loader = [file, mid, did, store](QString key) { return file(mid, key, store, QString(), did); };
    }
    sections << shopDisputeEvidenceSections(dispute, loader);
    // The button follows the dispute's own list of actions, not its state number, so it vanishes
    // on the rebuild after "evidence" leaves that list.
    if (dispute.actions.contains(QStringLiteral("evidence"))) {
        auto* box = new QWidget;
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 24, 0, 0);
        col->addWidget(shopRefundButton(ShopDisputeController::evidenceLabel(dispute, store), QStringLiteral("shopd_act_evidence"),
                                        false, false, [c] { c->addEvidence(); }));
        sections << box;
    }
    // Hands the form the task of load() itself, so the form can tell when a refresh has ended.
    return shopRefundForm(sections, QStringLiteral("shopd_body"), [c] { return c->load(); });
}

}  // namespace zk
