/*
 * Draws the funds page with its five tabs: reconciliation, holds, settlements, debts and
 * adjustments. The controller holds the tab, the rows, what is opened and the errors. Taps go to
 * it as calls, and a change of its revision makes rebuild() clear the body and draw the current
 * tab again. The add button, the tab strip and the search box are made once and then only
 * adjusted; the search field inside the box is replaced when its shape changes, with its text kept
 * in m_query. The functions in the detail namespace build the cards and rows and keep no state of
 * their own.
 */
#include "features/staff/shop_ops/ui/shop_ops_fund_view.h"

#include "core/ready_task.h"
#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/shop_ops/shop_ops_fund_controller.h"
#include "features/staff/shop_ops/ui/shop_ops_claim_parts.h"
#include "services/shop/fund/ui/shop_fund_settle_card.h"
#include "services/staff/shop_ops/shop_ops_texts.h"
#include "services/staff/shop_ops/ui/admin_shop_order_card.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/tap_target.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_ops_fund_view_detail {

// Translates a text that has a single placeholder; both the key and the placeholder's name are
// plain Latin-1 literals.
QString tr1(const char* key, const char* name, const QString& value) {
    return zk::tr(QString::fromLatin1(key), {{QString::fromLatin1(name), value}});
}

// Zero or a negative time counts as not set and gives the fallback text.
QString timeOr(qint64 ms, const QString& none) { return ms > 0 ? localTimeText(ms) : none; }

// A widget without a parent until the caller puts it in a card. Its layout has to stay a
// QVBoxLayout, because the card builders cast it to one without a check.
QWidget* column(int spacing) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(spacing);
    return w;
}

// The lead takes all the spare width and the badge keeps its own, held at the top for a lead that
// is taller. The two widgets get their parent when the caller adds this row to a column's layout.
QHBoxLayout* badgeRow(QWidget* lead, QWidget* badge) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(lead, 1);
    row->addWidget(badge, 0, Qt::AlignTop);
    return row;
}

// Without a key the badge stays unnamed.
QWidget* badge(const QString& text, BadgeTone tone, const QString& key = {}) {
    auto* b = new AppBadge(text, tone);
    if (!key.isEmpty()) b->setObjectName(key);
    return b;
}

// A row that acts: an icon, a title, no chevron.
QPushButton* actionRow(const QString& key, const QString& title, AppIcon icon, std::function<void()> onTap) {
    auto* b = new QPushButton(AppIcons::themed(icon), plainButtonText(title));
    b->setObjectName(key);
    b->setProperty("variant", QStringLiteral("text"));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("text-align: left;"));
    // The button is also the connection's context, so the stored callback goes when the button
    // does.
    QObject::connect(b, &QPushButton::clicked, b, [onTap = std::move(onTap)] { onTap(); });
    return b;
}

// The caller decides at build time whether it is enabled; a later change of state shows only
// through the next rebuild.
QPushButton* textButton(const QString& key, const QString& label, bool enabled, std::function<void()> onTap) {
    auto* b = new QPushButton(label);
    b->setObjectName(key);
    b->setProperty("variant", QStringLiteral("text"));
    b->setEnabled(enabled);
    QObject::connect(b, &QPushButton::clicked, b, [onTap = std::move(onTap)] { onTap(); });
    return b;
}

// textKey is the text to translate and key the object name. They are separate because one text can
// serve two tabs: "shopops_settle_need_merchant" is shown under its own name and as
// "shopops_adjust_need_merchant".
QWidget* empty(AppIcon icon, const char* textKey, const char* key, QWidget* host) {
    auto* e = new AppEmptyState(icon, zk::tr(QString::fromLatin1(textKey)), host);
    e->setObjectName(QString::fromLatin1(key));
    return e;
}

// The holder exists for the 4 points of space above the label, which the list's own spacing does
// not give.
QWidget* capNote(QWidget* host) {
    QLabel* l = adminShopOpsCaption(zk::tr(QStringLiteral("shopops_cap_200")), 3, QStringLiteral("shopops_cap_200"));
    l->setParent(host);
    l->setAlignment(Qt::AlignHCenter);
    auto* holder = new QWidget(host);
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(0, 4, 0, 0);
    col->addWidget(l);
    return holder;
}

QWidget* minorLine(const QString& minor, const QString& asset, const QString& key) {
    return shopOpsMono(ShopOpsFundController::minorText(minor, asset), 13, 2, key);
}

// A small label above its value, set closer together than the rows of the card around it.
QWidget* captioned(const char* labelKey, QWidget* value) {
    QWidget* w = column(2);
    w->layout()->addWidget(adminShopOpsCaption(zk::tr(QString::fromLatin1(labelKey))));
    w->layout()->addWidget(value);
    return w;
}

// State 1 is drawn as success and 2 as critical; any other number is neutral, so an unknown state
// does not look like a result.
BadgeTone reconTone(qint64 state) {
    if (state == 1) return BadgeTone::success;
    if (state == 2) return BadgeTone::critical;
    return BadgeTone::neutral;
}

// The numbers do not mean the same as in reconTone(): 0 is a warning here but neutral there, and
// critical is 3, not 2. The two mappings cannot be merged.
BadgeTone debtTone(qint64 state) {
    if (state == 0) return BadgeTone::warn;
    if (state == 3) return BadgeTone::critical;
    return BadgeTone::neutral;
}

// The object names use the row's place in the list, so they shift when the list changes, while the
// opened state goes by expandKey() and stays with its row. The callbacks of this and the other
// cards hold a plain controller pointer, so the controller has to outlive the view;
// shopOpsFundPage() arranges that by the order of the children.
QWidget* reconCard(ShopOpsFundController* c, const AdminShopRecon& r, int index) {
    const QString i = QString::number(index);
    QWidget* content = column(4);
    auto* col = static_cast<QVBoxLayout*>(content->layout());
    col->addLayout(badgeRow(shopOpsBold(tr1("shopops_recon_day", "day", r.day), 14, 1),
                            badge(adminShopReconStateText(r.state), reconTone(r.state),
                                  QStringLiteral("shopops_recon_state_") + i)));
    col->addSpacing(2);
    col->addWidget(captioned("shopops_f_merchantid", shopOpsMono(r.merchantid, 14, 1)));
    col->addWidget(captioned("shopops_recon_shop_sum", minorLine(r.shopSum, r.asset, QStringLiteral("shopops_recon_shop_") + i)));
    col->addWidget(captioned("shopops_recon_pay_sum", minorLine(r.paySum, r.asset, QStringLiteral("shopops_recon_pay_") + i)));
    // Without differences there is no row to open.
    if (!r.diffs.isEmpty()) {
        const QString key = r.expandKey();
        // Read from the controller, since this card is thrown away with each rebuild and could not
        // remember it.
        const bool open = c->recon().expanded.contains(key);
        const QString title = zk::trCountOf(adminShopReconDiffsKey(r.diffs.size()), {{QStringLiteral("n"), QString::number(r.diffs.size())}});
        col->addWidget(actionRow(QStringLiteral("shopops_recon_diffs_") + i, title,
                                 open ? AppIcon::dropDown : AppIcon::chevronRight, [c, key] { c->toggleRecon(key); }));
        if (open) {
            // Both sides of a difference are formatted with the asset of the reconciliation; a
            // difference is drawn with its transaction id and the two amounts.
            for (const AdminShopReconDiff& diff : r.diffs) {
                QWidget* one = column(2);
                one->layout()->addWidget(shopOpsMono(diff.txnid, 13, 1));
                one->layout()->addWidget(adminShopOpsCaption(
                    tr1("shopops_recon_diff_shop", "v", ShopOpsFundController::minorText(diff.shop, r.asset))));
                one->layout()->addWidget(adminShopOpsCaption(
                    tr1("shopops_recon_diff_pay", "v", ShopOpsFundController::minorText(diff.pay, r.asset))));
                col->addWidget(one);
            }
        }
    }
    return shopOpsCard(QStringLiteral("shopops_recon_") + i, content);
}

// A card for one hold, named by its id. Optional parts (the release time, the linked flow, the
// note, the release button) are left out when there is nothing to show or the controller does not
// offer the action.
QWidget* holdCard(ShopOpsFundController* c, const AdminShopHold& h, QWidget* context) {
    const QString id = h.holdid;
    QWidget* content = column(4);
    auto* col = static_cast<QVBoxLayout*>(content->layout());
    col->addLayout(badgeRow(shopOpsMono(h.merchantid, 14, 1),
                            badge(zk::tr(h.active() ? QStringLiteral("shopops_hold_active") : QStringLiteral("shopops_hold_released")),
                                  h.active() ? BadgeTone::warn : BadgeTone::neutral,
                                  QStringLiteral("shopops_hold_state_") + id)));
    col->addSpacing(2);
    // The order of the tests matters: an asset marked bad gets its own text even if it is empty,
    // and only then does an empty asset mean that the hold covers all of them.
    const QString asset = h.assetBad       ? tr1("shopops_hold_asset_bad", "asset", h.asset)
                          : h.asset.isEmpty() ? zk::tr(QStringLiteral("shopops_hold_scope_all"))
                                              : tr1("shopops_hold_asset_v", "asset", h.asset);
    col->addWidget(adminShopOpsCaption(asset, 2, QStringLiteral("shopops_hold_asset_") + id));
    col->addWidget(shopOpsLine(adminShopHoldCauseText(h.cause), "", 13, 3, QStringLiteral("shopops_hold_cause_") + id));
    // The start is always shown, as "-" when it is not set; the end below gets a line only when
    // there is one.
    col->addWidget(adminShopOpsCaption(tr1("shopops_hold_since", "time", timeOr(h.createMs, QStringLiteral("-"))), 2));
    if (h.releaseMs > 0) col->addWidget(adminShopOpsCaption(tr1("shopops_hold_until", "time", localTimeText(h.releaseMs)), 2));
    const QString inst = h.refInst();
    if (!inst.isEmpty())
        col->addWidget(actionRow(QStringLiteral("shopops_hold_ref_") + id, tr1("shopops_hold_ref", "id", inst),
                                 AppIcon::accountTree, [c, inst] { c->openFlow(inst); }));
    if (!h.note.isEmpty()) {
        // A line limit of 0 is passed for an opened note and 2 for a closed one. Which notes are
        // open is kept in the controller by hold id, so it survives a rebuild.
        const bool whole = c->holds().expandedNotes.contains(id);
        QLabel* note = adminShopOpsCaption(h.note, whole ? 0 : 2, QStringLiteral("shopops_hold_note_") + id);
        note->setWordWrap(true);
        if (!whole) {
            // The label has no layout yet and its real width is not known, so the cut is made at 2
            // * 360 = 720 pixels, as if for two lines of 360.
            note->setText(note->fontMetrics().elidedText(h.note, Qt::ElideRight, 2 * 360));
        }
        auto* tap = new TapTarget;
        tap->setCursor(Qt::PointingHandCursor);
        auto* box = new QVBoxLayout(tap);
        box->setContentsMargins(0, 4, 0, 4);
        box->addWidget(note);
        // The whole padded area reacts, not just the text, and the same tap opens and closes the
        // note.
        tap->setOnTap([c, id] { c->toggleNote(id); });
        col->addWidget(tap);
    }
    if (c->offersRelease(h)) {
        // The click may come when the widget is gone; data() then hands the controller a null
        // pointer instead of a dangling one. The hold itself is captured as a copy, because the
        // list it came from can be replaced meanwhile.
        QPointer<QWidget> ctx(context);
        col->addWidget(textButton(QStringLiteral("shopops_hold_release_") + id, zk::tr(QStringLiteral("shopops_hold_release")),
                                  !c->launching(), [c, h, ctx] { c->release(h, ctx.data()); }),
                       0, Qt::AlignRight);
    }
    return shopOpsCard(QStringLiteral("shopops_hold_") + id, content);
}

QWidget* debtCard(ShopOpsFundController* c, const AdminShopDebt& b, QWidget* context) {
    const QString id = b.billid;
    QWidget* content = column(4);
    auto* col = static_cast<QVBoxLayout*>(content->layout());
    // A store without a name is shown by its merchant id.
    col->addLayout(badgeRow(shopOpsBold(b.storeName.isEmpty() ? b.merchantid : b.storeName, 14, 1),
                            badge(adminShopDebtStateText(b.state), debtTone(b.state),
                                  QStringLiteral("shopops_debt_state_") + id)));
    col->addSpacing(2);
    col->addWidget(captioned("shopops_f_billid", shopOpsMono(id, 14, 1)));
    // The last argument is true only for an asset without a colon: "ABC" gives true, "A:B" gives
    // false. The same unit serves the amount and the part paid.
    const ShopOpsUnit unit = ShopOpsUnit::of(b.asset, std::nullopt, !b.asset.contains(QLatin1Char(':')));
    col->addWidget(captioned("shopops_debt_amount", adminShopOpsAmount(unit, b.amount, QStringLiteral("shopops_debt_amount_") + id)));
    // The amount is text and is compared as text: exactly "0" hides the line, any other value is
    // shown.
    if (b.paid != QLatin1String("0")) col->addWidget(captioned("shopops_debt_paid", adminShopOpsAmount(unit, b.paid)));
    if (!b.refundid.isEmpty()) col->addWidget(adminShopOpsCaption(tr1("shopops_debt_refund", "id", b.refundid), 2));
    if (b.createMs > 0) col->addWidget(adminShopOpsCaption(tr1("shopops_hold_since", "time", localTimeText(b.createMs)), 2));
    if (b.dueMs > 0) col->addWidget(adminShopOpsCaption(tr1("shopops_debt_due", "time", localTimeText(b.dueMs)), 2));
    // As with a hold's release, the button appears only when the controller offers it, is disabled
    // while something is being launched, and captures the debt by copy.
    if (c->offersDecide(b)) {
        QPointer<QWidget> ctx(context);
        col->addWidget(textButton(QStringLiteral("shopops_debt_decide_") + id, zk::tr(QStringLiteral("shopops_debt_decide")),
                                  !c->launching(), [c, b, ctx] { c->decide(b, ctx.data()); }),
                       0, Qt::AlignRight);
    }
    return shopOpsCard(QStringLiteral("shopops_debt_") + id, content);
}

// A card for one adjustment, named by the id of its flow. That is why the flow row at the end
// needs no test for a missing id, unlike the one on a hold.
QWidget* adjustCard(ShopOpsFundController* c, const AdminShopFundAdjust& a) {
    const QString id = a.instid;
    QWidget* content = column(4);
    auto* col = static_cast<QVBoxLayout*>(content->layout());
    col->addLayout(badgeRow(adminShopOpsAmount(a.unit(), a.amount, QStringLiteral("shopops_adjust_amount_") + id),
                            badge(adminShopAdjustStateText(a.state), adminShopAdjustStateTone(a.state),
                                  QStringLiteral("shopops_adjust_state_") + id)));
    // Only state 3 has a failure text, made from the code.
    if (a.state == 3)
        col->addWidget(adminShopOpsCaption(adminShopAdjustFailText(a.code), 3, QStringLiteral("shopops_adjust_fail_") + id));
    // Order and fund share one line, and a missing id becomes "-" so that the sentence keeps its
    // form.
    QLabel* ids = adminShopOpsCaption(zk::tr(QStringLiteral("shopops_adjust_ids"),
                                             {{QStringLiteral("order"), a.orderid.isEmpty() ? QStringLiteral("-") : a.orderid},
                                              {QStringLiteral("fund"), a.fundid.isEmpty() ? QStringLiteral("-") : a.fundid}}),
                                      2);
    ids->setFont(monoStyle(12));
    col->addWidget(ids);
    if (a.createMs > 0) col->addWidget(adminShopOpsCaption(tr1("shopops_hold_since", "time", localTimeText(a.createMs)), 2));
    // State 1 shows no update time, even when one is set.
    if (a.updateMs > 0 && a.state != 1)
        col->addWidget(adminShopOpsCaption(tr1("shopops_adjust_updated", "time", localTimeText(a.updateMs)), 2));
    col->addWidget(actionRow(QStringLiteral("shopops_adjust_flow_") + id, tr1("shopops_hold_ref", "id", id), AppIcon::accountTree,
                             [c, id] { c->openFlow(id); }));
    return shopOpsCard(QStringLiteral("shopops_adjust_") + id, content);
}

// The "more" row under a paged list: nothing without a cursor or rows.
void moreRow(ShopOpsFundController* c, QVBoxLayout* body, const char* key, const QString& cursor, bool rows, QWidget* host) {
    if (cursor.isEmpty() || !rows) return;
    // The spinner takes the row's place while the next page loads, so the row cannot be tapped a
    // second time.
    if (c->loadingMore()) {
        body->addWidget(new AppInlineSpinner({}, host), 0, Qt::AlignCenter);
        return;
    }
    body->addWidget(shopOpsTapCard(QString::fromLatin1(key), shopOpsLine(zk::tr(QStringLiteral("shopm_fund_more")), "", 14, 1),
                                   [c] { c->more(); }));
}

}  // namespace shop_ops_fund_view_detail

ShopOpsFundView::ShopOpsFundView(ShopOpsFundController& controller, QWidget* parent) : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("shopops_fund_view"));
    // Set before the closing rebuild() makes the search field, which works on this object and so
    // starts with the controller's text.
    m_query.setText(controller.initialText());
    QPointer<ShopOpsFundController> c = &controller;
    // Holds the add button and its spinner together, so rebuild() can hide both at once or swap
    // one for the other.
    m_addBox = new QWidget;
    auto* addRow = new QHBoxLayout(m_addBox);
    addRow->setContentsMargins(0, 0, 0, 0);
    m_add = new QToolButton(m_addBox);
    m_addSpin = new AppInlineSpinner({}, m_addBox);
    addRow->addWidget(m_add);
    addRow->addWidget(m_addSpin, 0, Qt::AlignCenter);
    m_add->setObjectName(QStringLiteral("shopops_hold_add"));
    m_add->setToolTip(zk::tr(QStringLiteral("shopops_hold_add")));
    m_add->setIcon(AppIcons::themed(AppIcon::plus));
    m_add->setAutoRaise(true);
    QPointer<QWidget> self(this);
    connect(m_add, &QToolButton::clicked, this, [c, self] {
        if (c) c->placeHold(self.data());
    });
    // The list is named for tab 0 here; rebuild() renames it for the tab shown. A refresh loads
    // through the controller, or ends at once if that is gone.
    ShopOpsPageFrame f = shopOpsPageFrame(
        &controller, this, QStringLiteral("shopops_fund_list_0"), [c] { return c ? c->load(false) : readyTask(); }, m_addBox);
    m_list = f.list;
    m_body = f.body;
    // The order of the labels is the tab number: reconciliation is 0, adjustments 4. The switch in
    // rebuild() and the test for tab 3 in rebuildSearch() depend on it.
    m_tabs = new AppTabStrip({zk::tr(QStringLiteral("shopops_tab_recon")), zk::tr(QStringLiteral("shopops_tab_hold")),
                              zk::tr(QStringLiteral("shopops_tab_settle")), zk::tr(QStringLiteral("shopops_tab_debt")),
                              zk::tr(QStringLiteral("shopops_tab_adjust"))},
                             controller.tab(), [c](int i) {
                                 // Only the controller is told; the body follows when its revision
                                 // changes.
                                 if (c) c->setTab(i);
                             });
    m_tabs->setObjectName(QStringLiteral("shopops_fund_tabs"));
    f.top->addWidget(m_tabs);
    // Left empty here, since rebuildSearch() puts in the field that suits the tab.
    m_searchBox = new QWidget;
    auto* box = new QVBoxLayout(m_searchBox);
    box->setContentsMargins(16, 8, 16, 0);
    f.top->addWidget(m_searchBox);
    // The redraw is not put off to a later turn here, so it may run inside a click on a card it
    // replaces. That is why the body is cleared with clearLayoutLater().
    controller.revision().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

// Fits the search field to the tab. It runs on each rebuild but makes a new field only when the
// shape changes.
void ShopOpsFundView::rebuildSearch() {
    const int tab = m_c.tab();
    // 0 is no field, 1 a merchant search with the filter button, 2 a search where the merchant is
    // required and there is no filter. The tests go in that order of weight: a denied page or the
    // debts tab has no field, whatever needMerchant() says.
    const int shape = m_c.denied() || tab == 3 ? 0 : m_c.needMerchant() ? 2 : 1;
    m_searchBox->setVisible(shape != 0);
    // The same field is kept, since a new one on every redraw would take the focus away while the
    // user types. Only the filter count can have changed.
    if (shape == m_searchShape) {
        if (m_search) m_search->setFilterCount(m_c.filtered() ? 1 : 0);
        return;
    }
    m_searchShape = shape;
    if (m_search) {
        // Gone from the page at once; deleted once the event loop is back.
        m_searchBox->layout()->removeWidget(m_search);
        m_search->hide();
        m_search->deleteLater();
    }
    // Cleared before the return below; otherwise a later call would use a field that has been
    // deleted.
    m_search = nullptr;
    if (shape == 0) return;
    QPointer<ShopOpsFundController> c = &m_c;
    QPointer<QWidget> self(this);
    AppSearchFieldArgs a;
    // The text belongs to the view, not to the field, so what was typed carries over from one
    // shape to the next.
    a.controller = &m_query;
    a.hint = zk::tr(shape == 2 ? QStringLiteral("shopops_q_merchant_required") : QStringLiteral("shopops_q_merchant"));
    a.onSubmitted = [c](const QString& text) {
        if (c) c->search(text);
    };
    a.fieldKey = QStringLiteral("shopops_fund_q");
    if (shape == 1) {
        a.onFilter = [c, self] {
            if (c) c->pickFilter(self.data());
        };
        a.filterCount = m_c.filtered() ? 1 : 0;
    }
    m_search = new AppSearchField(std::move(a), m_searchBox);
    m_searchBox->layout()->addWidget(m_search);
}

// Adjusts the fixed parts, then fills the body. Denied and first loading take the whole body and
// return; a failure and the warnings are only put above the rows, so what was loaded before stays
// readable.
void ShopOpsFundView::rebuild() {
    namespace d = shop_ops_fund_view_detail;
    clearLayoutLater(m_body);
    const int tab = m_c.tab();
    m_list->setObjectName(QStringLiteral("shopops_fund_list_") + QString::number(tab));
    m_tabs->setIndex(tab);
    // Hiding the box hides the spinner too, so the lines below need not ask whether adding is
    // offered.
    m_addBox->setVisible(m_c.offersHoldAdd());
    m_add->setVisible(!m_c.launching());
    m_add->setEnabled(!m_c.launching());
    m_addSpin->setVisible(m_c.launching());
    rebuildSearch();
    QWidget* host = m_body->parentWidget();
    ShopOpsFundController* c = &m_c;
    if (m_c.denied()) {
        // No tab can be read without the permission, so the strip goes as well; the show() after
        // this block brings it back once a retry succeeds.
        m_tabs->hide();
        AppLoadFailStateArgs a;
        a.error = m_c.error();
        a.onRetry = [c] { c->reload(); };
        a.deniedKey = QStringLiteral("admin_shop_ops_denied_fund");
        m_body->addWidget(new AppLoadFailState(std::move(a), host));
        m_body->addStretch(1);
        return;
    }
    m_tabs->show();
    // The busy logo is for a tab without rows. A reload with rows present leaves them in place.
    if (m_c.loading() && m_c.rowsEmpty()) {
        AppLogoBusyArgs busy;
        busy.captionKey = QStringLiteral("loading");
        m_body->addStretch(1);
        m_body->addWidget(new AppLogoBusy(std::move(busy), host), 0, Qt::AlignCenter);
        m_body->addStretch(1);
        return;
    }
    // Also used by the tabs below: after a failed load an empty list proves nothing, so the
    // "empty" text is held back.
    const bool failed = m_c.errorText().has_value();
    if (failed) {
        AppLoadFailStateArgs a;
        a.error = m_c.error();
        a.message = *m_c.errorText();
        a.compact = true;
        a.onRetry = [c] { c->reload(); };
        auto* error = new AppLoadFailState(std::move(a), host);
        error->setObjectName(QStringLiteral("shopops_fund_error"));
        m_body->addWidget(error);
    }
    if (m_c.startableUnknown()) {
        m_body->addWidget(appNotice(QStringLiteral("shopops_startable_warn"),
                                    zk::tr(QStringLiteral("shopops_startable_unknown")), NoticeTone::warn)
                              .make(host));
    }
    if (m_c.anyUnsure()) {
        // Said until the tab is read back; the reload is the way out when that read failed.
        m_body->addWidget(appNotice(QStringLiteral("shopops_start_unknown"),
                                    zk::tr(QStringLiteral("flow_request_unknown")), NoticeTone::warn)
                              .icon(AppIcon::error)
                              .action(zk::tr(QStringLiteral("refresh")), QStringLiteral("shopops_start_unknown_reload"),
                                      [c] { c->reload(); })
                              .make(host));
    }
    // The settlements and adjustments tabs ask for a merchant first and draw no rows without one.
    const bool noMerchant = m_c.merchantid().isEmpty();
    switch (tab) {
        case 0: {
            m_body->addWidget(
                appNotice(QStringLiteral("shopops_recon_hint"), zk::tr(QStringLiteral("shopops_recon_hint")))
                    .make(host));
            const QList<AdminShopRecon>& items = m_c.recon().items;
            if (items.isEmpty() && !failed) m_body->addWidget(d::empty(AppIcon::factCheck, "shopops_recon_empty", "shopops_recon_empty", host));
            // The index is passed on because it forms the object names of the card.
            for (int i = 0; i < items.size(); ++i) m_body->addWidget(d::reconCard(c, items[i], i));
            // The note on the cap stands only under actual rows; this tab and the holds have it in
            // place of a "more" row.
            if (!items.isEmpty()) m_body->addWidget(d::capNote(host));
            break;
        }
        case 1: {
            const QList<AdminShopHold>& items = m_c.holds().items;
            if (items.isEmpty() && !failed) m_body->addWidget(d::empty(AppIcon::pause, "shopops_hold_empty", "shopops_hold_empty", host));
            // The view itself is the context for the action's dialogs, since the card is gone
            // after the next rebuild.
            for (const AdminShopHold& h : items) m_body->addWidget(d::holdCard(c, h, this));
            if (!items.isEmpty()) m_body->addWidget(d::capNote(host));
            break;
        }
        case 2: {
            if (noMerchant) {
                m_body->addWidget(d::empty(AppIcon::storefront, "shopops_settle_need_merchant", "shopops_settle_need_merchant", host));
                break;
            }
            const QList<ShopFundSettle>& items = m_c.settles().items;
            if (items.isEmpty() && !failed) m_body->addWidget(d::empty(AppIcon::bill, "shopm_fund_settles_empty", "shopops_settle_empty", host));
            for (const ShopFundSettle& s : items) {
                // The key depends on state, kind and failure code together; an empty key means the
                // card gets no note.
                const QString note = adminShopSettleNoteKey(s.state, s.kind, s.failCode);
                m_body->addWidget(new ShopFundSettleCard(s, note.isEmpty() ? QString() : zk::tr(note), host));
            }
            // Shown only when there are rows and a cursor for the next page, so a last page ends
            // without it.
            d::moreRow(c, m_body, "shopops_settle_more", m_c.settles().next, !items.isEmpty(), host);
            break;
        }
        case 3: {
            const QList<AdminShopDebt>& items = m_c.debts().items;
            if (items.isEmpty() && !failed) m_body->addWidget(d::empty(AppIcon::assignment, "shopops_debt_empty", "shopops_debt_empty", host));
            for (const AdminShopDebt& b : items) m_body->addWidget(d::debtCard(c, b, this));
            d::moreRow(c, m_body, "shopops_debt_more", m_c.debts().next, !items.isEmpty(), host);
            break;
        }
        // Tab 4, and any number without a case of its own.
        default: {
            if (noMerchant) {
                m_body->addWidget(d::empty(AppIcon::storefront, "shopops_settle_need_merchant", "shopops_adjust_need_merchant", host));
                break;
            }
            const QList<AdminShopFundAdjust>& items = m_c.adjusts().items;
            if (items.isEmpty() && !failed) m_body->addWidget(d::empty(AppIcon::bill, "shopops_adjust_empty", "shopops_adjust_empty", host));
            for (const AdminShopFundAdjust& a : items) m_body->addWidget(d::adjustCard(c, a));
            d::moreRow(c, m_body, "shopops_adjust_more", m_c.adjusts().next, !items.isEmpty(), host);
            break;
        }
    }
    // Takes up the space left over, so a few cards stay at the top instead of being spread over
    // the height.
    m_body->addStretch(1);
}

}  // namespace zk
