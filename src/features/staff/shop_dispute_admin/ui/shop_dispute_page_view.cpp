/*
 * Turns the dispute a controller holds into a scrolling column of cards and buttons, and swaps the
 * whole column when the controller's revision changes. The constructor lays down the bar once;
 * rebuild() then replaces what stands below it with the result of body(). body() picks a blank,
 * busy, failure or full page from the controller's present values. The callbacks it hands out hold
 * a QPointer to the controller, so a tap or file request that comes after the controller is gone
 * does nothing or yields an empty result. The scroll place is carried over from one body to the
 * next.
 */
#include "features/staff/shop_dispute_admin/ui/shop_dispute_page_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/ready_task.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/shop_dispute_admin/shop_dispute_admin_rules.h"
#include "features/staff/shop_dispute_admin/shop_dispute_page_controller.h"
#include "layout/ui/appbar_widget.h"
#include "models/shop/refund/shop_refund_text.h"
#include "services/shop/refund/ui/shop_refund_parts.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/list_builders.h"
#include "widgets/ui/pull_refresh.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zk {

namespace shop_dispute_page_view_detail {

// Plain text keeps a note or name with angle brackets in it from being read as markup. An invalid
// colour leaves the label's palette alone and a negative weight leaves the font's own weight, so
// the defaults change just the size.
QLabel* text(const QString& s, qreal pointSize, const QColor& color = {}, int weight = -1) {
    auto* label = new QLabel(s);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setPointSizeF(KitTextScale::points(pointSize));
    if (weight >= 0) f.setWeight(QFont::Weight(weight));
    label->setFont(f);
    if (color.isValid()) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, color);
        label->setPalette(p);
    }
    return label;
}

// The button is its own connection context, so the handler goes away with it when a rebuild
// discards the old body. An empty onTap gives a button that does nothing.
QPushButton* button(const QString& label, const QString& key, bool filled, bool enabled, std::function<void()> onTap) {
    auto* b = new QPushButton(label);
    b->setObjectName(key);
    b->setProperty("variant", filled ? QStringLiteral("filled") : QStringLiteral("outlined"));
    b->setEnabled(enabled);
    QObject::connect(b, &QPushButton::clicked, b, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
    return b;
}

// States 1 and 2 both count as running and 3 as done; every other value, 0 included, gives the
// rejected text. body() asks for it only when the dispute names a review.
QString reviewKey(qint64 state) {
    if (state == 1 || state == 2) return QStringLiteral("admin_shopd_review_running");
    if (state == 3) return QStringLiteral("admin_shopd_review_done");
    return QStringLiteral("admin_shopd_review_rejected");
}

}  // namespace shop_dispute_page_view_detail

// controller must not be null here, as its title and revision are used at once. Later the QPointer
// member may turn null, and body() then returns a blank widget.
ShopDisputePageView::ShopDisputePageView(ShopDisputePageController* controller, std::function<void()> back,
                                         QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("admin_shopd_page"));
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller->title();
    bar.backAction = std::move(back);
    auto* appbar = new AppbarWidget(std::move(bar), content);
    if (appbar->backButton()) appbar->backButton()->setObjectName(QStringLiteral("admin_shopd_page_back"));
    m_column->addWidget(appbar);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(controller, content, this));
    controller->revision().changes(this, [this](const int&) { rebuild(); });
    // Runs last because it adds the first body to m_column, below the bar.
    rebuild();
}

void ShopDisputePageView::rebuild() {
    if (m_body) {
        // A body that does not scroll, such as the busy page, leaves m_scrollAt as it was, so the
        // place outlives it.
        if (auto* scroll = qobject_cast<QScrollArea*>(m_body)) m_scrollAt = scroll->verticalScrollBar()->value();
        // Hiding frees the old body's space in the column at once. Deletion waits for the event
        // loop, because the change that led here may have come from a click on one of this body's
        // own buttons, whose handler is still running.
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body();
    if (auto* scroll = qobject_cast<QScrollArea*>(m_body)) {
        const int at = m_scrollAt;
        QScrollBar* bar = scroll->verticalScrollBar();
        // A new scroll bar has no range until its content is laid out, and setValue() would cut
        // the place down to fit. The place is therefore set from rangeChanged once the range is
        // long enough: with at = 400, a first maximum of 150 is passed over and a later one of 900
        // sets 400. The shared handle lets the handler disconnect itself after that, so content
        // that grows later does not pull the reader back.
        auto restore = std::make_shared<QMetaObject::Connection>();
        *restore = connect(bar, &QScrollBar::rangeChanged, scroll, [bar, at, restore](int, int max) {
            if (at > max) return;
            bar->setValue(at);
            QObject::disconnect(*restore);
        });
    }
    m_column->addWidget(m_body, 1);
}

// The cases are tried in order: no controller, no dispute yet (busy before failure), then the full
// page. A dispute already held therefore stays on show during a reload and after a failed one.
QWidget* ShopDisputePageView::body() {
    namespace d = shop_dispute_page_view_detail;
    ShopDisputePageController* c = m_controller;
    QPointer<ShopDisputePageController> g = c;
    if (!c) return new QWidget;
    if (!c->dispute()) {
        if (c->busy()) {
            AppLogoBusyArgs busy;
            busy.captionKey = QStringLiteral("loading");
            auto* holder = new QWidget;
            holder->setObjectName(QStringLiteral("admin_shopd_page_busy"));
            auto* col = new QVBoxLayout(holder);
            col->addStretch(1);
            col->addWidget(new AppLogoBusy(std::move(busy)), 0, Qt::AlignHCenter);
            col->addStretch(1);
            return holder;
        }
        // A refusal shows the denied state, not a retry that cannot help.
        AppLoadFailStateArgs args;
        // The typed error goes along when the controller has one; otherwise the panel gets the
        // general message alone.
        if (c->failure()) args.error = std::make_exception_ptr(*c->failure());
        args.message = zk::tr(QStringLiteral("sys_load_failed"));
        args.onRetry = [g] {
            if (g) g->reload();
        };
        args.retryKey = QStringLiteral("admin_shopd_page_retry");
        auto* error = new AppLoadFailState(std::move(args));
        error->setObjectName(QStringLiteral("admin_shopd_page_error"));
        return error;
    }
    // A reference into the controller, good for this one synchronous build. The callbacks below
    // capture g instead and ask the controller again when they run.
    const ShopDispute& dispute = *c->dispute();
    const std::optional<ShopAmount> unit = adminShopDisputeUnit(dispute);
    const ThemeColor& theme = presentThemeColor();
    QList<QWidget*> sections;
    // A failure while a dispute is held adds a compact retry box on top of the page, in place of
    // the full-page error above.
    if (c->failed()) {
        AppErrorStateArgs args;
        args.message = zk::tr(QStringLiteral("sys_load_failed"));
        args.onRetry = [g] {
            if (g) g->reload();
        };
        args.compact = true;
        args.retryKey = QStringLiteral("admin_shopd_page_error_compact_retry");
        auto* error = new AppErrorState(std::move(args));
        error->setObjectName(QStringLiteral("admin_shopd_page_error_compact"));
        sections << error;
    }

    const QColor color = badgeColors(theme, adminShopDisputeTone(dispute.state)).foreground;
    AppStatusPanelArgs status;
    status.icon = AppIcons::icon(AppIcon::gavel, color);
    status.iconColor = color;
    status.title = shopDisputeStateText(dispute.state);
    // One line per known fact. A dispute with no store name, no buyerSn and a deadlineMs of 0
    // gives two lines: its kind and the merchant's id.
    QStringList lines{shopDisputeKindText(dispute.kind)};
    lines << (!dispute.storeName.isEmpty()
                  ? zk::tr(QStringLiteral("admin_shopd_store"),
                           {{QStringLiteral("name"), dispute.storeName}, {QStringLiteral("id"), dispute.merchantid}})
                  : zk::tr(QStringLiteral("admin_shopd_merchant"), {{QStringLiteral("id"), dispute.merchantid}}));
    if (!dispute.buyerSn.isEmpty())
        lines << zk::tr(QStringLiteral("admin_shopd_buyer"), {{QStringLiteral("sn"), dispute.buyerSn}});
    if (dispute.deadlineMs > 0)
        lines << zk::tr(QStringLiteral("admin_shopd_due"), {{QStringLiteral("time"), localTimeText(dispute.deadlineMs)}});
    status.description = lines.join(QLatin1Char('\n'));
    status.valueKey = QStringLiteral("admin_shopd_status_text");
    auto* panel = new AppStatusPanel(std::move(status));
    panel->setObjectName(QStringLiteral("admin_shopd_status"));
    sections << panel;

    // Shared by the proof strip, the leg files and the evidence sections. With the controller gone
    // it returns a finished task without bytes, so a widget that awaits it still gets an answer.
    const ShopRefundFileLoader loader = [g](QString key) -> QCoro::Task<std::optional<QByteArray>> {
        if (!g) return readyTask(std::optional<QByteArray>());
        return g->file(std::move(key));
    };

    sections << new AppFormSection(zk::tr(QStringLiteral("admin_shopd_refund")));
    auto* refundCard = new AppFormCard;
    refundCard->setObjectName(QStringLiteral("admin_shopd_refund"));
    // Without the refund record the card falls back to the ids the dispute itself carries, and an
    // empty id leaves out its line.
    if (!dispute.refund) {
        QStringList none;
        if (!dispute.refundid.isEmpty()) none << zk::tr(QStringLiteral("shopr_no"), {{QStringLiteral("no"), dispute.refundid}});
        if (!dispute.orderid.isEmpty())
            none << zk::tr(QStringLiteral("admin_shopd_order"), {{QStringLiteral("id"), dispute.orderid}});
        QLabel* label = d::text(none.join(QLatin1Char('\n')), 13, theme.soft());
        label->setObjectName(QStringLiteral("admin_shopd_refund_none"));
        refundCard->addChild(label);
    } else {
        const ShopRefund& r = *dispute.refund;
        QLabel* head = d::text(shopRefundKindText(r.kind) + QStringLiteral(" · ") + shopRefundReasonText(r.reason), 14,
                               QColor(), QFont::DemiBold);
        refundCard->addChild(head);
        // Kind 3 gets no amount row; other kinds show r.amount in the dispute's unit.
        if (r.kind != 3)
            refundCard->addChild(shopMoney(unit, r.amount, 16, QStringLiteral("admin_shopd_refund_amount"), QFont::Bold));
        if (!r.note.isEmpty())
            refundCard->addChild(d::text(zk::tr(QStringLiteral("shopr_note_v"), {{QStringLiteral("note"), r.note}}), 13));
        if (!r.storeNote.isEmpty())
            refundCard->addChild(
                d::text(zk::tr(QStringLiteral("shopr_store_note"), {{QStringLiteral("note"), r.storeNote}}), 13));
        if (!r.proofs.isEmpty())
            refundCard->addChild(new ShopProofStrip(r.proofs, loader, QStringLiteral("admin_shopd_refund_img")));
        // Of three legs with one file among them, just that one adds a shot to the card.
        for (const ShopRefundLeg& leg : r.legs) {
            if (!leg.file.isEmpty()) refundCard->addChild(new ShopLegFileShot(leg, loader, QStringLiteral("admin_shopd_leg_file")));
        }
    }
    sections << refundCard;

    if (dispute.verdict) {
        sections << new AppFormSection(zk::tr(QStringLiteral("shopd_verdict")));
        sections << new ShopVerdictCard(*dispute.verdict, unit);
    }
    // reviewInst decides two things: whether this card appears, and further down which label the
    // judge button carries.
    if (!dispute.reviewInst.isEmpty()) {
        sections << new AppFormSection(zk::tr(QStringLiteral("admin_shopd_review")));
        auto* review = new AppFormCard;
        review->setObjectName(QStringLiteral("admin_shopd_review"));
        QLabel* reviewText = d::text(zk::tr(d::reviewKey(dispute.reviewState)), 14);
        reviewText->setObjectName(QStringLiteral("admin_shopd_review_text"));
        review->addChild(reviewText);
        auto* open = new ListRow(AppIcons::themed(AppIcon::accountTree), zk::tr(QStringLiteral("admin_shopd_review_open")),
                                 QColor(), nullptr, false, [g] {
                                     if (g) g->openReview();
                                 });
        open->setObjectName(QStringLiteral("admin_shopd_review_open"));
        review->addChild(open);
        sections << review;
    }
    sections << shopDisputeEvidenceSections(dispute, loader);
    if (c->credit()) {
        sections << new AppFormSection(zk::tr(QStringLiteral("shopc_title")));
        auto* credit = new ShopCreditCard(*c->credit());
        credit->setObjectName(QStringLiteral("admin_shopd_credit"));
        sections << credit;
    }
    // Read once for both buttons: a claim in flight disables claim and judge together, so neither
    // can be tapped while it runs.
    const bool claiming = c->claiming();
    if (c->claimVisible()) {
        sections << d::button(zk::tr(QStringLiteral("admin_shopd_act_claim")), QStringLiteral("admin_shopd_act_claim"), false,
                              !claiming, [g] {
                                  if (g) g->launch(g->claim());
                              });
    }
    if (c->judgeVisible()) {
        // The label changes once a review exists, but the object name below stays the same, so a
        // lookup by name finds the button in both cases.
        const QString label = dispute.reviewInst.isEmpty() ? QStringLiteral("admin_shopd_act_judge")
                                                           : QStringLiteral("admin_shopd_act_rejudge");
        // judgeVisible() decides whether the button exists, judgeLocked() whether it can be
        // pressed; a locked one stays in view, disabled.
        sections << d::button(zk::tr(label), QStringLiteral("admin_shopd_act_judge"), true,
                              !claiming && !c->judgeLocked(), [g] {
            if (g) g->launch(g->judge());
        });
    }
    auto* form = new AppFormBody(sections, QMargins(16, 16, 16, 32));
    form->setObjectName(QStringLiteral("admin_shopd_body"));
    form->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A pull awaits the controller's load(). With the controller gone a finished task stands in,
    // so the wait ends at once.
    new PullRefresh(form, [g] { return g ? g->load() : readyTask(); });
    return form;
}

}  // namespace zk
