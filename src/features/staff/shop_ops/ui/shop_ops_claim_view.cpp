/*
 * Draws one payment claim from its controller: the head, the payment, the proof and the actions.
 * Each revision change rebuilds the whole body, which shows a spinner, a failure or the detail, in
 * that order of precedence. The buttons only call the controller, and the result comes back as the
 * next rebuild. The proof picture is the one widget carried over between rebuilds, which is why
 * its ownership moves between the view and the proof card.
 */
#include "features/staff/shop_ops/ui/shop_ops_claim_view.h"

#include "core/ready_task.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/shop_ops/shop_ops_claim_controller.h"
#include "features/staff/shop_ops/ui/shop_ops_claim_parts.h"
#include "models/shop/order/shop_order_text.h"
#include "models/staff/shop_ops/shop_ops_read.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "services/shop/media/ui/shop_private_image.h"
#include "services/staff/shop_ops/shop_ops_texts.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/layout_clear.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_ops_claim_view_detail {

// Stacks the rows in the order given. The column becomes their parent, so they go with the card it
// is put in.
QWidget* column(const QList<QWidget*>& rows, int spacing = 6) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(spacing);
    for (QWidget* r : rows) col->addWidget(r);
    return w;
}

// The amount in its unit's form, else its minor units beside the asset.
QWidget* payable(const QString& minor, const QString& currency) {
    // The unit may have no form for this currency or amount, in which case the result is empty and
    // the monospace text below is used. Both carry the same object name, so finding the row does
    // not depend on which one was made.
    if (const std::optional<ShopAmount> amount = ShopOpsUnit::of(currency).amount(minor)) {
        auto* t = new ShopAmountText(*amount);
        t->setObjectName(QStringLiteral("shopops_qrd_payable"));
        return t;
    }
    return shopOpsMono(ShopOpsClaimController::minorText(minor, currency), 13, 2, QStringLiteral("shopops_qrd_payable"));
}

}  // namespace shop_ops_claim_view_detail

ShopOpsClaimView::ShopOpsClaimView(ShopOpsClaimController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("shopops_claim_view"));
    // The refresh callback is held by the list. It checks this pointer, so a pull after the
    // controller is gone ends with a finished task.
    QPointer<ShopOpsClaimController> c = &controller;
    ShopOpsPageFrame f = shopOpsPageFrame(&controller, this, QStringLiteral("shopops_qrd_list"),
                                          [c] { return c ? c->load() : readyTask(); });
    m_body = f.body;
    // Draws at once, not queued as the verdict sheet does. A rebuild may run inside the click of a
    // button it replaces, so the old rows must not be deleted on the spot; clearLayoutLater serves
    // that.
    controller.revision().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

// Returns the picture for the current detail, which must be set. The widget is reused as long as
// the key is the same: "a" followed by "a" gives the same widget, while "a" followed by "b" drops
// the old one and loads anew.
QWidget* ShopOpsClaimView::shot() {
    const AdminShopQrDetail& d = *m_c.detail();
    if (m_shot && m_shotKey == d.shot) return m_shot;
    if (m_shot) m_shot->deleteLater();
    ShopPrivateImageArgs a;
    a.size = 96;
    a.label = zk::tr(QStringLiteral("shopops_qrd_shot"));
    a.keyPrefix = QStringLiteral("shopops_qrd_shot");
    a.loader = m_c.shotLoader();
    QPointer<ShopOpsClaimController> c = &m_c;
    // A copy, because the picture may be shown after a reload has replaced the detail. The
    // controller is then told the key this picture was made for, not the newer one.
    const QString key = d.shot;
    a.onShown = [c, key] {
        if (c) c->shotShown(key);
    };
    m_shot = new ShopPrivateImage(std::move(a));
    m_shot->setObjectName(QStringLiteral("shopops_qrd_shot"));
    m_shotKey = key;
    return m_shot;
}

// Tells three cases apart for the reference and for the picture: not given, given but withheld,
// and given with its value. With hasRef set and ref empty, for example, the card says that the
// reference is hidden instead of claiming there is none. Needs a detail, like shot().
QWidget* ShopOpsClaimView::proofCard() {
    namespace d = shop_ops_claim_view_detail;
    const AdminShopQrDetail& det = *m_c.detail();
    QList<QWidget*> rows;
    // Shown when neither was given. If just one is missing, the card leaves it out without a word.
    if (!det.hasRef && !det.hasShot)
        rows << shopOpsLine(zk::tr(QStringLiteral("shopops_qrd_no_proof")), "faint", 13, 2,
                            QStringLiteral("shopops_qrd_no_proof"));
    if (det.hasRef) {
        if (!det.ref.isEmpty()) {
            auto* row = new QWidget;
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(8);
            h->addWidget(shopOpsLine(zk::tr(QStringLiteral("shopops_qrd_ref")), "faint", 13, 1));
            QLabel* ref = shopOpsMono(det.ref, 14, 2, QStringLiteral("shopops_qrd_ref"));
            ref->setTextInteractionFlags(Qt::TextSelectableByMouse);
            h->addWidget(ref, 1);
            auto* copy = new QToolButton;
            copy->setObjectName(QStringLiteral("shopops_qrd_ref_copy"));
            copy->setIcon(AppIcons::themed(AppIcon::copy));
            copy->setToolTip(zk::tr(QStringLiteral("copy")));
            copy->setAutoRaise(true);
            ShopOpsClaimController* c = &m_c;
            QObject::connect(copy, &QToolButton::clicked, copy, [c] { c->copyRef(); });
            h->addWidget(copy);
            rows << row;
        } else {
            rows << shopOpsLine(zk::tr(QStringLiteral("shopops_qrd_ref_hidden")), "faint", 13, 2,
                                QStringLiteral("shopops_qrd_ref_hidden"));
        }
    }
    if (det.hasShot) {
        if (!det.shot.isEmpty()) {
            rows << shopOpsLine(zk::tr(QStringLiteral("shopops_qrd_shot")), "faint", 13, 1);
            // May be the picture of the former draw, hidden and owned by the view since rebuild()
            // started. Adding it to the layout below moves it into the new holder.
            QWidget* image = shot();
            auto* holder = new QWidget;
            auto* h = new QHBoxLayout(holder);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(image, 0, Qt::AlignLeft);
            h->addStretch(1);
            // rebuild() hid the picture explicitly, and Qt keeps such a widget hidden even when
            // its new parent is shown.
            image->show();
            rows << holder;
        } else {
            rows << shopOpsLine(zk::tr(QStringLiteral("shopops_qrd_shot_hidden")), "faint", 13, 2,
                                QStringLiteral("shopops_qrd_shot_hidden"));
        }
    }
    // Depends on the values themselves, so the line does not appear when the reference and the
    // picture are both withheld.
    if (!det.ref.isEmpty() || !det.shot.isEmpty())
        rows << shopOpsLine(zk::tr(QStringLiteral("shopops_qrd_logged")), "faint", 12, 2);
    return shopOpsCard(QStringLiteral("shopops_qrd_proof"), d::column(rows, 10));
}

// Puts the picture aside, clears the body and draws the first state that applies. The two early
// returns leave the picture in different ways: the busy state keeps it for the next draw, the
// state without a detail deletes it.
void ShopOpsClaimView::rebuild() {
    namespace d = shop_ops_claim_view_detail;
    // The picture outlives the redraw while its key stays, so it is fetched once.
    if (m_shot) {
        // The picture sits in a holder inside the old proof card and would be deleted with it, so
        // it becomes a child of the view first. It is hidden because no layout of the view places
        // it there.
        m_shot->hide();
        m_shot->setParent(this);
    }
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    ShopOpsClaimController* c = &m_c;
    // Comes before the check for a detail, so while busy() holds, an older detail is not shown
    // either.
    if (m_c.busy()) {
        AppLogoBusyArgs busy;
        busy.captionKey = QStringLiteral("loading");
        m_body->addStretch(1);
        m_body->addWidget(new AppLogoBusy(std::move(busy), host), 0, Qt::AlignCenter);
        m_body->addStretch(1);
        return;
    }
    if (!m_c.detail()) {
        if (m_shot) m_shot->deleteLater();
        m_shot = nullptr;
        const std::optional<QString> fail = m_c.failText();
        // A denied permission is tested first and gets its own state, whether or not there is a
        // fail text. Of the rest, a failure without such a text is shown as an error with a retry,
        // and one with a text is shown without a retry, under a name that ends in its key.
        if (m_c.failKey() == QLatin1String("system.permission_denied")) {
            AppLoadFailStateArgs a;
            a.error = m_c.error();
            a.deniedKey = QStringLiteral("admin_shop_ops_denied_qr");
            m_body->addWidget(new AppLoadFailState(std::move(a), host));
        } else if (!fail) {
            AppErrorStateArgs a;
            a.message = m_c.errorText().value_or(QString());
            a.onRetry = [c] { c->reload(); };
            auto* error = new AppErrorState(std::move(a), host);
            error->setObjectName(QStringLiteral("shopops_qrd_error"));
            m_body->addWidget(error);
        } else {
            auto* empty = new AppEmptyState(AppIcon::block, *fail, host);
            empty->setObjectName(QStringLiteral("shopops_qr_fail_") + m_c.failKey());
            m_body->addWidget(empty);
        }
        m_body->addStretch(1);
        return;
    }
    const AdminShopQrDetail& det = *m_c.detail();
    const std::optional<QString> fail = m_c.failText();
    // A failed refresh does not take the detail away: the error is shown small above the cards.
    // When there is a fail text, the notice further down is shown instead, so the two never appear
    // together.
    if (!fail && m_c.errorText()) {
        AppErrorStateArgs a;
        a.message = *m_c.errorText();
        a.compact = true;
        a.onRetry = [c] { c->reload(); };
        auto* error = new AppErrorState(std::move(a), host);
        error->setObjectName(QStringLiteral("shopops_qrd_refresh_error"));
        m_body->addWidget(error);
    }
    // The same check guards the buttons at the end, so this notice stands in for the missing
    // actions.
    if (!m_c.home())
        m_body->addWidget(appNotice(QStringLiteral("shopops_acts_unknown"),
                                    zk::tr(QStringLiteral("shopops_acts_unknown")), NoticeTone::warn)
                              .make());
    if (fail) {
        m_body->addWidget(appNotice(QStringLiteral("shopops_qr_fail_") + m_c.failKey(), *fail, NoticeTone::warn)
                              .icon(AppIcon::block)
                              .make());
    }

    {  // the head
        auto* line = new QWidget;
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        // Falls back to the order id when the row has no number, so the head is not left without a
        // title.
        h->addWidget(shopOpsMono(det.row.no.isEmpty() ? det.row.orderid : det.row.no, 15, 2), 1);
        h->addWidget(shopOpsQrBadge(det.row.state, det.row.result, QStringLiteral("shopops_qrd_state")), 0, Qt::AlignTop);
        QList<QWidget*> rows{line};
        if (!det.row.storeName.isEmpty()) rows << shopOpsLine(det.row.storeName, "", 13, 1);
        rows << shopOpsLine(shopOrderStateText(det.orderState, QString()), "faint", 12, 1);
        m_body->addWidget(shopOpsCard(QStringLiteral("shopops_qrd_head"), d::column(rows, 4)));
    }
    {  // the payment
        m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopops_qrd_pay")), false, false, host));
        QList<QWidget*> rows;
        rows << shopOpsValueRow(zk::tr(QStringLiteral("shopops_ord_f_method")), shopOpsMethodText(det.method));
        rows << shopOpsValueRow(zk::tr(QStringLiteral("shopops_qrd_pay_state")), shopPayRowStateText(det.payState));
        // The amount due is optional, and its row is left out when there is none.
        if (det.row.due) {
            auto* due = new ShopAmountText(*det.row.due);
            due->setObjectName(QStringLiteral("shopops_qrd_due"));
            rows << shopOpsValueRow(zk::tr(QStringLiteral("shopops_qrd_due")), due);
        }
        rows << shopOpsValueRow(zk::tr(QStringLiteral("shopops_ordd_payable")), d::payable(det.payable, det.row.currency));
        // A time of zero or less counts as not set. Without this check the row would show a date
        // around the start of 1970.
        if (det.claimMs > 0)
            rows << shopOpsValueRow(zk::tr(QStringLiteral("shopops_qrd_claim_at")), localTimeText(det.claimMs));
        // The text has named places for both numbers: with claimN 2 and denyN 1, "claim" becomes 2
        // and "deny" becomes 1.
        rows << shopOpsValueRow(zk::tr(QStringLiteral("shopops_qrd_counts")),
                                zk::tr(QStringLiteral("shopops_qrd_counts_v"),
                                       {{QStringLiteral("claim"), QString::number(det.claimN)},
                                        {QStringLiteral("deny"), QString::number(det.denyN)}}));
        rows << shopOpsValueRow(zk::tr(QStringLiteral("shopops_qrd_store_confirmed")),
                                zk::tr(det.storeConfirmed ? QStringLiteral("shopops_yes") : QStringLiteral("shopops_no")));
        m_body->addWidget(shopOpsCard(QStringLiteral("shopops_qrd_pay_card"), d::column(rows, 4)));
    }
    m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopops_qrd_proof")), false, false, host));
    m_body->addWidget(proofCard());
    // A closed claim gets no buttons. For an open one the two permissions are checked separately,
    // so either button, both or none may appear.
    if (!det.row.closed() && m_c.home()) {
        if (m_c.mayClaim())
            m_body->addWidget(shopOpsButton(QStringLiteral("shopops_qr_claim"), zk::tr(QStringLiteral("shopops_qr_claim")),
                                            false, false, !m_c.inFlight(), [c] { c->claim(); }));
        // A call in flight disables both buttons, but the spinner is shown on this one alone.
        if (m_c.mayJudge())
            m_body->addWidget(shopOpsButton(QStringLiteral("shopops_qr_verdict"),
                                            zk::tr(QStringLiteral("shopops_qr_verdict")), true, m_c.inFlight(),
                                            !m_c.inFlight(), [c] { c->verdict(); }));
    }
    // proofCard() has already matched the key if it showed a picture. A difference is left when it
    // showed none, for example when the key was "a" and the reloaded detail withholds the picture,
    // so the one put aside is dropped here.
    if (m_shot && m_shotKey != det.shot) {
        m_shot->deleteLater();
        m_shot = nullptr;
    }
    // Takes up the spare height, so that a short page keeps its cards at the top.
    m_body->addStretch(1);
}

}  // namespace zk
