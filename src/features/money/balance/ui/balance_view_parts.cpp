/*
 * Supplies the frame and the small building blocks that balance pages are put together from. A
 * page creates one frame and passes it a fresh body on each change of state. The free functions
 * return widgets without a parent, so the caller must place them in a layout or another owner.
 * Text goes through balanceText, which keeps size, weight and colour alike across pages.
 */
#include "features/money/balance/ui/balance_view_parts.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "themes/themes.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/focus_handoff.h"
#include "widgets/ui/text_scale.h"

#include <QVBoxLayout>

namespace zk {

BalancePageFrame::BalancePageFrame(BaseController& controller, bool withBar, QWidget* parent) : QWidget(parent) {
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    if (withBar) {
        AppbarArgs bar;
        // The bar gets the address of the controller's title, not a copy, so the controller must
        // live as long as the bar reads it.
        bar.title = &controller.title();
        bar.homeRoute = routePath(RouteId::balance);
        m_column->addWidget(new AppbarWidget(std::move(bar), content));
    }
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));
}

// Each call needs a newly made widget, as passing the current body again would delete it. The new
// body is added first so that focus has somewhere to go. Hiding the old one frees its space at
// once, and deleteLater keeps it alive while a click handler inside it, such as retry, may still
// be running.
void BalancePageFrame::setBody(QWidget* body) {
    QWidget* old = m_body;
    m_body = body;
    m_column->addWidget(body, 1);
    if (old) {
        handFocusOff(old, body);
        old->hide();
        old->deleteLater();
    }
}

// The caption shown is always the "loading" text; captionKey is passed on untranslated beside it.
// Equal stretches above and below centre the loader.
QWidget* balanceLoadingBody(const QString& captionKey) {
    auto* host = new QWidget;
    auto* box = new QVBoxLayout(host);
    AppLogoBusyArgs args;
    args.caption = zk::tr(QStringLiteral("loading"));
    args.captionKey = captionKey;
    args.delayMs = 200;
    box->addStretch(1);
    box->addWidget(new AppLogoBusy(std::move(args)), 0, Qt::AlignHCenter);
    box->addStretch(1);
    return host;
}

QWidget* balanceErrorBody(const QString& message, std::function<void()> retry, const QString& key) {
    AppErrorStateArgs args;
    args.message = message.isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : message;
    args.onRetry = std::move(retry);
    auto* w = new AppErrorState(std::move(args));
    w->setObjectName(key);
    return w;
}

QLabel* balanceText(const QString& text, double points, bool muted, bool bold, const QString& key) {
    auto* label = new QLabel(text);
    // Names, remarks and ids come from data, so markup in them is shown as typed instead of being
    // rendered.
    label->setTextFormat(Qt::PlainText);
    if (!key.isEmpty()) label->setObjectName(key);
    QFont f = label->font();
    // Zero or a negative size means 14, while 12 stays 12; the text scale is applied after that
    // choice.
    f.setPointSizeF(KitTextScale::points(points > 0 ? points : 14));
    if (bold) f.setWeight(QFont::Bold);
    label->setFont(f);
    if (muted) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, presentThemeColor().soft());
        label->setPalette(pal);
    }
    return label;
}

QString balanceAssetName(const BalanceAsset& asset) {
    return asset.kind == 2 ? zk::tr(QStringLiteral("balance_points")) : asset.asset;
}

QWidget* balanceStoreText(const QString& merchantid, bool leg) {
    if (leg) return balanceText(merchantid, 0, false, true, QStringLiteral("balance_txn_leg_") + merchantid);
    return balanceText(merchantid, 0, false, false);
}

QWidget* balanceStoreRows(const BalanceTxn& t, bool masked, const BalanceStoreRow& storeRow) {
    // An empty storeRow would throw when called, so plain text takes its place. The conditional
    // yields a temporary, which the const reference keeps alive until the function ends.
    const BalanceStoreRow& store = storeRow ? storeRow : BalanceStoreRow(&balanceStoreText);
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    // Legs take precedence: when there are some, the single merchant is not looked at. With
    // neither, a general shop word fills the row.
    if (!t.shopLegs.isEmpty()) {
        w->setObjectName(QStringLiteral("balance_txn_legs"));
        for (const BalanceShopLeg& leg : t.shopLegs) {
            col->addWidget(store(leg.merchant, true));
            const QString state = zk::tr(leg.credited ? QStringLiteral("balance_txn_leg_done")
                                                      : QStringLiteral("balance_txn_leg_pending"));
            col->addWidget(balanceText(balanceAssetText(leg.amount, t.assetView, masked) + QStringLiteral("  ") + state,
                                       12, true, false));
        }
    } else if (!t.merchant.isEmpty()) {
        w->setObjectName(QStringLiteral("balance_txn_merchant"));
        col->addWidget(store(t.merchant, false));
    } else {
        w->setObjectName(QStringLiteral("balance_txn_shop"));
        col->addWidget(balanceText(zk::tr(QStringLiteral("balance_shop")), 0, false, false));
    }
    return w;
}

}  // namespace zk
