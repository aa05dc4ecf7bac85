/*
 * Draws the refund list from the controller's state and patches it in place when it can. A state
 * change goes to keepRows(), which compares the state with the keys in m_seen and replaces or
 * appends just the rows that differ; when it refuses, the body is drawn again through body() and
 * pager(). The rows are lazy places that call back into tile() for their real widget, and
 * scrolling near the end asks the controller for more. m_list, m_seen, m_seenSerial and m_drawnTab
 * have to describe the same drawn list, since keepRows() relies on them.
 */
#include "features/shop/refund/ui/shop_refund_list_view.h"

#include "core/translator.h"
#include "features/shop/refund/shop_refund_list_controller.h"
#include "features/shop/refund/ui/shop_refund_list_tile.h"
#include "models/shop/refund/shop_refund_text.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_lazy_rows.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_row_column.h"
#include "widgets/ui/app_tab_strip.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QPushButton>
#include <QToolButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace shop_refund_list_view_detail {

// The gap between tiles and the list's insets, the tiles' edges measured.
constexpr int kTileGap = 12;
const QMargins kListInsets(16, 12, 16, 24);

// The store's return address page, for staff who may edit it.
QWidget* addrButton(ShopRefundListController& c) {
    if (!c.args().store || !c.args().canEditAddr) return nullptr;
    auto* addr = new QToolButton;
    addr->setIcon(AppIcons::themed(AppIcon::place));
    addr->setToolTip(zk::tr(QStringLiteral("shopmr_addr_title")));
    addr->setObjectName(QStringLiteral("shopmr_return_addr"));
    addr->setAutoRaise(true);
    // The button is the connection's context, so the link ends with it; the controller is held by
    // reference and has to outlive the button.
    QObject::connect(addr, &QToolButton::clicked, addr, [&c] { c.openReturnAddr(); });
    return addr;
}

}  // namespace shop_refund_list_view_detail

// The base is built before the members, so parts.back is read before parts is moved into m_parts.
// The first draw comes last: body() reads those members, and as a virtual it does not resolve to
// this class while the base is under construction.
ShopRefundListView::ShopRefundListView(ShopRefundListController& controller, ShopRefundPageParts parts, QWidget* parent)
    : ShopRefundPageFrame(controller, controller.args().store ? QStringLiteral("shopmr_list_back") : QStringLiteral("shopr_list_back"),
                          parts.back, shop_refund_list_view_detail::addrButton(controller), parent),
      m_controller(controller),
      m_parts(std::move(parts)),
      m_stamps(new ShopRefundTileStamps(this)) {
    setObjectName(controller.args().store ? QStringLiteral("shopmr_list_view") : QStringLiteral("shopr_list_view"));
    controller.state().changes(this, [this](const ShopRefundListState&) {
        // keepRows() does the patching as well as the test. It is not tried while a full redraw is
        // queued, because that redraw would throw the patched rows away.
        if (rebuildPending() || !keepRows()) rebuildSoon();
    });
    rebuild();
}

QWidget* ShopRefundListView::body() {
    const ShopRefundListState& s = m_controller.state().get();
    ShopRefundListController* c = &m_controller;
    const ShopRefundListArgs& args = m_controller.args();
    // Cleared before any early return: a body without tiles (feature off, busy, error, empty)
    // leaves m_list null, and so the next state change draws the body afresh.
    m_list = nullptr;
    m_lazy = nullptr;
    m_more = nullptr;
    m_seen.clear();
    m_drawnTab = s.tab;
    if (s.featureOff) return shopFeatureOffPanel(QStringLiteral("shopr_list_off"));
    if (!args.store) return pager(QStringLiteral("shopr_list"));
    auto* holder = new QWidget;
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QStringList labels;
    // The strip reports positions, so the labels have to stand in the order of tabs() for s.tab
    // and setTab() to mean the same tab.
    for (const QString& name : ShopRefundListController::tabs()) labels << zk::tr(ShopRefundListController::tabLabel(name));
    auto* tabs = new AppTabStrip(labels, s.tab, [c](int i) { c->setTab(i); }, true, QMargins(16, 0, 16, 0), m_parts.time);
    tabs->setObjectName(QStringLiteral("shopmr_tabs"));
    col->addWidget(tabs);
    col->addWidget(pager(QStringLiteral("shopmr_list")), 1);
    return holder;
}

QWidget* ShopRefundListView::pager(const QString& keyPrefix) {
    const ShopRefundListState& s = m_controller.state().get();
    ShopRefundListController* c = &m_controller;
    // Busy and error fill the page only when nothing is listed. With 20 refunds drawn, a reload
    // that fails still leaves the 20 tiles standing.
    if (s.loading && s.items.isEmpty()) return shopRefundBusy(m_parts.time, keyPrefix + QStringLiteral("_loading"));
    if (s.error && s.items.isEmpty()) {
        AppErrorStateArgs args;
        args.message = *s.error;
        args.onRetry = [c] { c->reload(); };
        args.retryKey = keyPrefix + QStringLiteral("_retry");
        auto* error = new AppErrorState(std::move(args));
        error->setObjectName(keyPrefix + QStringLiteral("_error"));
        return error;
    }
    // Set before any row is made, since moreSpinner() builds its name from it.
    m_prefix = keyPrefix;
    QList<QWidget*> rows;
    if (s.items.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::history, zk::tr(QStringLiteral("shopr_list_empty")));
        empty->setObjectName(keyPrefix + QStringLiteral("_empty"));
        rows << empty;
        // Without tiles syncMore() has no column to put a spinner in, so the empty page carries
        // its own.
        if (s.loadingMore) rows << moreSpinner();
    } else {
        auto* tiles = new AppRowColumn;
        // Each holder keeps room for its tile's shadow; the gap and the
        // insets give it back, so the tiles stand where they always did.
        const QMargins room = appFormCardShadowRoom();
        // With a shadow room of 4 above and 6 below, the spacing is 12 - 4 - 6 = 2 and the tiles
        // still look 12 apart. A room above 12 in all would give a negative spacing, hence the
        // floor of 0.
        tiles->setSpacing(std::max(0, shop_refund_list_view_detail::kTileGap - room.top() - room.bottom()));
        tiles->setObjectName(keyPrefix + QStringLiteral("_rows"));
        // Has to exist before place() runs, as each place takes a share of it. A new body starts
        // with no measured heights.
        m_heights = std::make_shared<AppLazyHeights>();
        QList<QWidget*> built;
        built.reserve(s.items.size());
        for (const ShopRefund& refund : s.items) built << place(refund);
        tiles->appendRows(built);
        rows << tiles;
        m_list = tiles;
        m_seen.reserve(s.items.size());
        for (const ShopRefund& refund : s.items) m_seen << ShopRefundTileKey::of(refund);
        m_seenSerial = s.serial;
    }
    // Just the tiles have shadow room to give back; the empty page keeps the full insets.
    const QMargins insets = m_list ? shop_refund_list_view_detail::kListInsets - appFormCardShadowRoom() : shop_refund_list_view_detail::kListInsets;
    QScrollArea* list = shopRefundForm(rows, keyPrefix, [c] { return c->load(false); }, insets, 12);
    if (m_list) {
        m_lazy = new AppLazyRows(list, m_list, m_heights);
        m_lazy->makeFirst();
    }
    QScrollBar* bar = list->verticalScrollBar();
    // With a maximum of 1000, position 801 leaves 199 and asks for more, position 800 does not.
    // This runs at each move within that range, so more() is called repeatedly.
    QObject::connect(bar, &QScrollBar::valueChanged, list, [c, bar](int at) {
        if (bar->maximum() - at < kNearEnd) c->more();
    });
    // Has to follow shopRefundForm(): syncMore() looks for the layout of the tiles' parent, which
    // they get from the form.
    syncMore();
    return list;
}

// Tiles alike but for their words share a height: the amount line or none, and
// the deadline's text (its time always of one length) or none.
AppLazyRow* ShopRefundListView::place(const ShopRefund& refund) {
    const bool merchant = m_controller.args().store;
    // A refund of kind 2 with a currency and an empty deadline key gives "1|0|". Whatever else
    // comes to alter a tile's height has to join this key, or the tile would take the height
    // measured for a different one.
    const QString shape = QStringList{QString::number(refund.kind != 3), QString::number(refund.currency.isEmpty()),
                                      shopRefundDeadlineKey(refund.state, refund.deadlineMs, merchant)}
                              .join(QLatin1Char('|'));
    QPointer<ShopRefundListView> self(this);
    // The refund is captured by value because the tile may be made long after the state's list has
    // moved on; the guarded pointer yields no tile once the view is gone.
    auto* slot = new AppLazyRow([self, refund]() -> QWidget* { return self ? self->tile(refund) : nullptr; }, m_heights, shape);
    slot->setObjectName(QStringLiteral("shopr_slot_") + refund.refundid);
    slot->setRoom(appFormCardShadowRoom());
    return slot;
}

QWidget* ShopRefundListView::tile(const ShopRefund& refund) {
    ShopRefundListController* c = &m_controller;
    // The opener keeps its own copy of the refund. keepRows() remakes a tile only when
    // ShopRefundTileKey differs, so a field that opening depends on belongs in that key.
    return new ShopRefundListTile(refund, m_controller.args().store, m_stamps, [c, refund] { c->open(refund); });
}

QWidget* ShopRefundListView::moreSpinner() const {
    auto* spin = new AppInlineSpinner(m_parts.time);
    spin->setObjectName(m_prefix + QStringLiteral("_more"));
    auto* holder = new QWidget;
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(16, 16, 16, 16);
    h->addWidget(spin, 0, Qt::AlignCenter);
    return holder;
}

void ShopRefundListView::syncMore() {
    const bool on = m_controller.state().get().loadingMore;
    auto* column = m_list ? qobject_cast<QVBoxLayout*>(m_list->parentWidget()->layout()) : nullptr;
    // Made at the first need, then just shown and hidden. It stands after m_list in the outer
    // column, so pages appended inside m_list stay above it.
    if (on && !m_more && column) {
        m_more = moreSpinner();
        column->insertWidget(column->indexOf(m_list) + 1, m_more);
    }
    if (m_more) m_more->setVisible(on);
}

// A page appended, a load starting or ending, or a refund changed in place:
// the tiles drawn stay, a changed refund's tile is built again alone and the
// new ones are built after the rest, so a long list costs only what changed.
bool ShopRefundListView::keepRows() {
    const ShopRefundListState& s = m_controller.state().get();
    // m_list is set only for a list with refunds, so m_seen has a first entry to read below. A
    // shorter list cannot be patched, as rows are replaced or added here but not removed.
    if (!m_list || s.featureOff || s.tab != m_drawnTab || s.items.isEmpty() || s.items.size() < m_seen.size()) return false;
    if (s.items.first().refundid != m_seen.first().refundid) return false;  // another list, drawn from its top
    // The same refunds as last time (a load starting or ending): nothing to compare.
    if (s.serial != m_seenSerial) {
        // Changes are collected first and applied after the whole comparison. With A, B, C drawn
        // and A, X, C, D in the state, row 1 returns false before any row has been touched.
        QList<int> changed;
        for (int i = 0; i < m_seen.size(); ++i) {
            const ShopRefund& refund = s.items.at(i);
            if (refund.refundid != m_seen.at(i).refundid) return false;  // the list shifted
            if (!m_seen.at(i).shows(refund)) changed << i;
        }
        for (const int i : std::as_const(changed)) {
            m_list->replaceRow(i, place(s.items.at(i)));
            m_seen[i] = ShopRefundTileKey::of(s.items.at(i));
        }
        QList<QWidget*> built;
        built.reserve(s.items.size() - m_seen.size());
        // Starts at the old length, read once before m_seen grows: with 20 drawn and 40 listed, it
        // adds rows 20 to 39.
        for (qsizetype i = m_seen.size(); i < s.items.size(); ++i) {
            built << place(s.items.at(i));
            m_seen << ShopRefundTileKey::of(s.items.at(i));
        }
        m_list->appendRows(built);
        m_seenSerial = s.serial;
        if (m_lazy) m_lazy->refresh();
    }
    // Runs even when the serial is unchanged, since loadingMore can flip without a change to the
    // refunds.
    syncMore();
    return true;
}

}  // namespace zk
