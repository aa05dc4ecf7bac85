/*
 * Shows the payment-code claims of the selected tab as cards and passes taps and tab changes to
 * the controller. A change of the controller's revision runs rebuild(), which stops any card
 * making still under way, clears the body and draws the refusal, the busy logo, or the claims with
 * an error or empty state. The cards come from makeCards(): they gather in m_made during a turn
 * and move into m_cards at its end. So m_cards and m_basis must be set before a run starts, and a
 * run must be stopped before its column is dropped.
 */
#include "features/staff/shop_ops/ui/shop_ops_qr_view.h"

#include "core/ready_task.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/shop_ops/shop_ops_qr_controller.h"
#include "features/staff/shop_ops/ui/shop_ops_claim_parts.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "services/staff/shop_ops/shop_ops_texts.h"
#include "services/staff/shop_ops/ui/shop_ops_text_column.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_row_column.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/first_screen.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace shop_ops_qr_view_detail {

// A card is one widget drawing its lines (a queue holds up to 100 cards); the
// claimed and due lines stay labels, the due line in its text role's colour.
QWidget* claimCard(ShopOpsQrController& c, const AdminShopQrPending& claim, const TimeBasis& basis) {
    auto* card = new ShopOpsTextCard(QMargins(16, 14, 16, 14));
    // The payid ends the names of the card and its parts, which keeps them apart in a queue of
    // many cards.
    const QString id = claim.payid;
    card->setObjectName(QStringLiteral("shopops_qr_") + id);
    ShopOpsTextLines& lines = card->lines();
    const QFont base = card->font();
    // The title falls back to the orderid when the claim has an empty no.
    lines.addBadged(claim.no.isEmpty() ? claim.orderid : claim.no, KitTextScale::sized(monoStyle(14, QFont::DemiBold), 14),
                    adminShopQrBadgeText(claim.state, claim.result), adminShopQrStateTone(claim.state), false, 1, {},
                    QStringLiteral("shopops_qr_state_") + id);
    if (!claim.storeName.isEmpty()) {
        lines.addGap(4);
        lines.addText(claim.storeName, KitTextScale::sized(base, 13));
    }
    // The amount may be unset; its gap goes with it, so no blank space is left behind.
    if (claim.due) {
        lines.addGap(4);
        QFont f = base;
        f.setPointSizeF(KitTextScale::points(15));
        f.setWeight(QFont::DemiBold);
        lines.addText(shopAmountDisplay(*claim.due), f, ShopOpsTextLines::Tone::plain, 0, QStringLiteral("shopops_qr_due_") + id);
    }
    // A closed claim loses this line even if it is still assigned to someone.
    if (claim.assigned && !claim.closed()) {
        lines.addGap(4);
        lines.addLabel(zk::tr(QStringLiteral("shopops_qr_claimed")), KitTextScale::sized(base, 12), "faint",
                       QStringLiteral("shopops_qr_claimed_") + id);
    }
    if (claim.createMs > 0) {
        lines.addGap(4);
        lines.addText(zk::tr(QStringLiteral("shopops_qr_since"), {{QStringLiteral("time"), localTimeText(claim.createMs, basis)}}),
                      KitTextScale::sized(base, 12));
    }
    if (claim.dueMs > 0 && !claim.closed()) {
        lines.addGap(4);
        // Lateness changes only the colour role, not the text. It is asked once, as the card is
        // made, so a claim that runs late afterwards turns to danger at the next rebuild.
        const bool late = c.overdue(claim);
        lines.addLabel(zk::tr(QStringLiteral("shopops_qr_due_at"), {{QStringLiteral("time"), localTimeText(claim.dueMs, basis)}}),
                       KitTextScale::sized(base, 12), late ? "danger" : "faint", QStringLiteral("shopops_qr_due_at_") + id);
    }
    // The tap holds its own copy of the claim, since the reference leads into the controller's
    // list, which can change while the card is up.
    ShopOpsQrController* ctl = &c;
    card->setOnTap([ctl, claim] { ctl->open(claim); });
    return card;
}

}  // namespace shop_ops_qr_view_detail

ShopOpsQrView::ShopOpsQrView(ShopOpsQrController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller), m_basis(TimeBasis::system()) {
    setObjectName(QStringLiteral("shopops_qr_view"));
    QPointer<ShopOpsQrController> c = &controller;
    ShopOpsPageFrame f = shopOpsPageFrame(&controller, this, QStringLiteral("shopops_qr_list_0"),
                                          [c] { return c ? c->load() : readyTask(); }, nullptr, new ShopOpsList);
    m_list = f.list;
    m_body = f.body;
    // The strip starts on the controller's tab and reports a choice back to it; rebuild() then
    // sets the index from the controller, which stays the one source of the current tab.
    m_tabs = new AppTabStrip({zk::tr(QStringLiteral("shopops_qr_tab_open")), zk::tr(QStringLiteral("shopops_qr_tab_closed"))},
                             controller.tab(), [c](int i) {
                                 if (c) c->selectTab(i);
                             });
    m_tabs->setObjectName(QStringLiteral("shopops_qr_tabs"));
    f.top->addWidget(m_tabs);
    // The cards that fill the list come with the page, the rest over later turns.
    m_more.fillScreen({firstScreenOf(m_list), [this] { return askedHeight(m_cards); }});
    // These two come last, because rebuild() needs the list, the body, the tabs and the
    // screen-filling rule set up above.
    controller.revision().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

void ShopOpsQrView::rebuild() {
    namespace d = shop_ops_qr_view_detail;
    clearLayoutLater(m_body);
    // A run left going would append its next cards to the column that was just cleared with the
    // body.
    m_more.stop();
    m_cards = nullptr;
    // The constructor's name ends in 0 only as a start; from here on it follows the tab.
    m_list->setObjectName(QStringLiteral("shopops_qr_list_") + QString::number(m_c.tab()));
    m_tabs->setIndex(m_c.tab());
    QWidget* host = m_body->parentWidget();
    if (m_c.denied()) {
        // The whole page, tabs too, is the refusal.
        m_tabs->hide();
        AppLoadFailStateArgs a;
        a.error = m_c.error();
        a.deniedKey = QStringLiteral("admin_shop_ops_denied_qr");
        m_body->addWidget(new AppLoadFailState(std::move(a), host));
        m_body->addStretch(1);
        return;
    }
    m_tabs->show();
    // Loading returns early, so claims or an error the controller still holds are not drawn under
    // the logo.
    if (m_c.busy()) {
        AppLogoBusyArgs busy;
        busy.captionKey = QStringLiteral("loading");
        m_body->addStretch(1);
        m_body->addWidget(new AppLogoBusy(std::move(busy), host), 0, Qt::AlignCenter);
        m_body->addStretch(1);
        return;
    }
    // An error does not hide the claims: it takes its compact form and any cards follow below it.
    // The empty state needs both no error and no claims.
    if (m_c.errorText()) {
        AppErrorStateArgs a;
        a.message = *m_c.errorText();
        a.compact = true;
        ShopOpsQrController* c = &m_c;
        a.onRetry = [c] { c->reload(); };
        auto* error = new AppErrorState(std::move(a), host);
        error->setObjectName(QStringLiteral("shopops_qr_error"));
        m_body->addWidget(error);
    } else if (m_c.claims().isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::qrCode, zk::tr(QStringLiteral("shopops_qr_empty")), host);
        empty->setObjectName(QStringLiteral("shopops_qr_empty"));
        m_body->addWidget(empty);
    }
    if (!m_c.claims().isEmpty()) {
        // The cards are placed by a column of their own: those of a later turn
        // are measured and placed alone, the ones above keep their places.
        m_cards = new AppRowColumn(host);
        m_cards->setSpacing(m_body->spacing());
        m_body->addWidget(m_cards);
        // Read before makeCards(), whose cards format their times with it.
        m_basis = TimeBasis::system();
        makeCards();
    }
    if (!m_c.claims().isEmpty()) {
        // This line follows any list with claims in it, even a single one, not just a full queue.
        QLabel* cap = shopOpsLine(zk::tr(QStringLiteral("shopops_cap_100")), "faint", 12, 2, QStringLiteral("shopops_cap_100"));
        cap->setAlignment(Qt::AlignCenter);
        m_body->addWidget(cap);
    }
    m_body->addStretch(1);
}

// Starts one run with a step per claim: 40 claims give the indexes 0 to 39. The exchange at a
// turn's end hands over the cards and leaves m_made empty, so the next turn cannot append the same
// widgets again.
void ShopOpsQrView::makeCards() {
    namespace d = shop_ops_qr_view_detail;
    // The claims are read when each card is made: a change rebuilds, which drops this run.
    m_more.start(int(m_c.claims().size()),
                 [this](int i) {
                     // The count given to start() is fixed for the run, so the index is checked
                     // against the list as it is now.
                     if (i < m_c.claims().size()) m_made << d::claimCard(m_c, m_c.claims().at(i), m_basis);
                 },
                 [this] { m_cards->appendRows(std::exchange(m_made, {})); });
}

}  // namespace zk
