/*
 * Shows the controller's rows as a scrolling page and redraws when the load state, shown or
 * restoring changes. Each change runs rebuild, which refills the strip above the rows with a busy
 * logo, a failure, an empty text or the banner, and with rows to show asks showRows for at least
 * as many as stood before. showRows reuses widgets through m_built, splices the differing stretch
 * into the column and then replaces the map. Scrolling goes through moreIfNear, which calls
 * showRows with a larger count. The map and the column must describe the same rows, so they are
 * emptied and refilled together.
 */
#include "features/staff/shop_admin/ui/shop_admin_list_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_row_column.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/tap_target.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>

#include <algorithm>
#include <QVBoxLayout>

namespace zk {

namespace shop_admin_list_view_detail {

// The format is set before the text, so a title holding something like "<b>" is shown literally
// instead of being read as rich text.
QLabel* plain(const QString& text, QWidget* parent, const QString& style = {}) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    if (!style.isEmpty()) l->setStyleSheet(style);
    // Long paths and subtitles wrap instead of widening the list.
    l->setWordWrap(true);
    return l;
}

// Compares the four values that row() draws from. The id is left out because rowWidget has already
// looked the row up by it. A further value drawn by row() must be compared here as well, or kept
// rows go on showing the old one.
bool sameLook(const ShopAdminRow& a, const ShopAdminRow& b) {
    return a.title == b.title && a.subtitle == b.subtitle && a.indent == b.indent && a.muted == b.muted;
}

// The divider above a row is the row's own, hidden on the first row.
QWidget* row(const ShopAdminRow& r, std::function<void()> onTap, QWidget* parent) {
    auto* tap = new TapTarget(parent);
    tap->setObjectName(QStringLiteral("shop_admin_row_") + r.node.id);
    auto* outer = new QVBoxLayout(tap);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* divider = new AppDivider(1, 16, 16, tap);
    divider->setObjectName(QStringLiteral("shop_admin_row_divider"));
    outer->addWidget(divider);
    auto* line = new QHBoxLayout;
    // The indent is the left margin of the text line only. The divider sits in the outer layout
    // and does not move with it.
    line->setContentsMargins(r.indent, 10, 12, 10);
    outer->addLayout(line);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    QLabel* title = plain(r.title, tap, r.muted ? QStringLiteral("color:gray") : QString());
    title->setObjectName(QStringLiteral("shop_admin_row_title"));
    col->addWidget(title);
    QLabel* sub = plain(r.subtitle, tap, QStringLiteral("font-size:12px;color:gray"));
    sub->setObjectName(QStringLiteral("shop_admin_row_sub"));
    col->addWidget(sub);
    line->addLayout(col, 1);
    line->addWidget(plain(QStringLiteral("\u203a"), tap, QStringLiteral("color:gray")));
    tap->setOnTap(std::move(onTap));
    return tap;
}

// The divider's parent is the tap target itself, so direct children are enough to find it. A
// widget without one is left as it is.
void showDivider(QWidget* row, bool shown) {
    if (auto* divider = row->findChild<AppDivider*>(QStringLiteral("shop_admin_row_divider"), Qt::FindDirectChildrenOnly))
        divider->setVisible(shown);
}

}  // namespace shop_admin_list_view_detail

ShopAdminListView::ShopAdminListView(ShopAdminListController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("shop_admin_list_view"));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    // Passed by address, so the controller has to live for as long as the bar reads the title.
    bar.title = &controller->title();
    col->addWidget(new AppbarWidget(std::move(bar)));
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("shop_admin_list"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 32);
    body->setSpacing(0);
    // The strip has its own layout, so rebuild can empty it without touching the rows below.
    m_top = new QVBoxLayout;
    m_top->setContentsMargins(0, 0, 0, 0);
    m_top->setSpacing(0);
    body->addLayout(m_top);
    m_rows = new AppRowColumn(content);
    m_rows->setObjectName(QStringLiteral("shop_admin_rows"));
    body->addWidget(m_rows);
    body->addStretch(1);
    m_scroll->setWidget(content);
    col->addWidget(m_scroll, 1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(controller, page, this));
    QScrollBar* scrollBar = m_scroll->verticalScrollBar();
    connect(scrollBar, &QScrollBar::valueChanged, this, [this] { moreIfNear(); });
    // Queued: the range changes inside the list's own layout pass.
    connect(scrollBar, &QScrollBar::rangeChanged, this, [this] { moreIfNear(); }, Qt::QueuedConnection);
    // All three lead to the same redraw. The restoring one is needed because the banner takes its
    // busy flag when it is built and does not follow it afterwards.
    controller->loadState().changes(this, [this](const LoadState&) { rebuild(); });
    controller->shown().changes(this, [this](const int&) { rebuild(); });
    controller->restoring().changes(this, [this](const bool&) { rebuild(); });
    // The first draw, for whatever state the controller already has; m_top and m_rows must exist
    // by now.
    rebuild();
}

void ShopAdminListView::rebuild() {
    namespace d = shop_admin_list_view_detail;
    // Emptied before any of the early returns, so one state never stacks on the one before.
    clearLayoutLater(m_top);
    QWidget* host = m_rows->parentWidget();
    ShopAdminListController* c = m_controller;
    // Ready here means loaded and holding a row; asking for one row is enough to tell. A loaded
    // but empty list therefore drops its rows below, passes the switch and ends at the empty text.
    const bool ready = c->loadState().get() == LoadState::ready && !c->rowsUpTo(1).isEmpty();
    if (!ready) {
        // Column and map go together, so rowWidget cannot offer a widget that has left the column.
        // The next draw with rows starts again from one batch.
        m_rows->clear();
        m_built.clear();
        m_rows->hide();
    }
    switch (c->loadState().get()) {
    case LoadState::loading: {
        AppLogoBusyArgs busy;
        busy.captionKey = QStringLiteral("loading");
        m_top->addWidget(new AppLogoBusy(std::move(busy), host), 0, Qt::AlignCenter);
        return;
    }
    case LoadState::failed: {
        AppLoadFailStateArgs args;
        if (c->error()) args.result = *c->error();
        args.message = c->errorText();
        args.onRetry = [c] { c->reload(); };
        auto* fail = new AppLoadFailState(std::move(args), host);
        fail->setObjectName(QStringLiteral("shop_admin_error"));
        m_top->addWidget(fail);
        return;
    }
    case LoadState::ready: break;
    }
    if (!ready) {
        m_top->addSpacing(48);
        QLabel* empty = d::plain(zk::tr(QStringLiteral("shop_admin_empty")), host, QStringLiteral("color:gray"));
        empty->setObjectName(QStringLiteral("shop_admin_empty"));
        empty->setAlignment(Qt::AlignCenter);
        m_top->addWidget(empty);
        return;
    }
    const ShopMallScope& scope = c->scope();
    // The banner belongs to category mode with a root category set. A banned or a missing root
    // turns it into the danger look; the text comes from the controller either way.
    if (!c->templateMode() && !scope.rootCatid.isEmpty()) {
        const bool blocked = scope.rootBanned || scope.rootMissing;
        AppNoticeArgs args;
        args.icon = blocked ? AppIcon::shieldBad : AppIcon::accountTree;
        args.danger = blocked;
        args.message = c->scopeBannerText();
        args.actionLabel = zk::tr(QStringLiteral("shop_scope_restore"));
        args.actionKey = QStringLiteral("shop_scope_restore");
        args.busy = c->restoring().get();
        args.onAction = [c] { c->launch(c->restoreAll()); };
        auto* banner = new AppNotice(std::move(args), host);
        banner->setObjectName(QStringLiteral("shop_scope_banner"));
        auto* pad = new QWidget(host);
        auto* padBox = new QVBoxLayout(pad);
        padBox->setContentsMargins(16, 12, 16, 8);
        padBox->addWidget(banner);
        m_top->addWidget(pad);
    }
    // Undoes the hide of an earlier state. With 180 rows built the call below asks for 180 again;
    // after a clear the count is 0 and it asks for 60.
    m_rows->show();
    // As many rows as were built before, so the place in the list holds.
    showRows(std::max<qsizetype>(kBatch, m_rows->count()));
}

// Gives back the row's present widget if it is still alive and would look the same, else a new
// one. It does not write m_built or the column; showRows does both.
QWidget* ShopAdminListView::rowWidget(const ShopAdminRow& r) {
    namespace d = shop_admin_list_view_detail;
    ShopAdminListController* c = m_controller;
    const QString id = r.node.id;
    auto it = m_built.find(id);
    if (it != m_built.end() && it->widget && d::sameLook(it->row, r)) return it->widget;
    // The tap carries the id rather than the row, so a kept widget still opens the right category
    // when data that sameLook does not compare has changed.
    return d::row(r, [c, id] { c->launch(c->open(id)); }, m_rows);
}

void ShopAdminListView::showRows(qsizetype upTo) {
    namespace d = shop_admin_list_view_detail;
    // The controller reads no further into the tree than these rows need.
    const QList<ShopAdminRow>& rows = m_controller->rowsUpTo(upTo);
    // The list may be shorter than the request: 120 asked with 75 rows there gives 75.
    const int want = int(std::min(upTo, rows.size()));
    QList<QWidget*> next;
    next.reserve(want);
    // A fresh map, so ids that are no longer shown drop out by themselves.
    QHash<QString, Built> built;
    built.reserve(want);
    for (int i = 0; i < want; ++i) {
        QWidget* w = rowWidget(rows.at(i));
        next.append(w);
        built.insert(rows.at(i).node.id, Built{rows.at(i), w});
    }
    // Only the stretch between the rows that kept their places from either end changes.
    const int had = m_rows->count();
    // Old A B C D against new A X C D gives head 1 and tail 2: B is taken out at 1 and X put in
    // there. Adding a batch to 60 unchanged rows gives head 60 and tail 0, and nothing is taken.
    int head = 0;
    while (head < had && head < want && m_rows->rowAt(head) == next.at(head)) ++head;
    // Bounded by what head left over on both sides, so the two kept stretches never overlap when
    // the lists differ in length.
    int tail = 0;
    while (tail < had - head && tail < want - head && m_rows->rowAt(had - 1 - tail) == next.at(want - 1 - tail)) ++tail;
    QWidget* oldFirst = had > 0 ? m_rows->rowAt(0) : nullptr;
    // One side with a middle is enough: a pure removal has it in the old rows, a pure insertion in
    // the new ones.
    if (head + tail < had || head + tail < want) {
        const QList<QWidget*> taken = m_rows->takeRows(head, had - head - tail);
        m_rows->insertRows(head, next.mid(head, want - head - tail));
        // A taken row can come back at another place, as when two rows swap, so only those missing
        // from the new middle are deleted.
        QSet<QWidget*> kept(next.begin() + head, next.begin() + (want - tail));
        for (QWidget* w : taken)
            if (!kept.contains(w)) w->deleteLater();
    }
    // Replaced only after the loop above, since rowWidget reads the old map while the new one is
    // filled.
    m_built = std::move(built);
    // The first row has no divider above it; the one that was first gets its own back.
    if (want > 0) d::showDivider(next.first(), false);
    // The old first row is looked up in the new list before it is touched, since it may just have
    // been given up for deletion. value(0) yields null when there are no rows.
    if (oldFirst && oldFirst != next.value(0) && next.contains(oldFirst)) d::showDivider(oldFirst, true);
}

void ShopAdminListView::moreIfNear() {
    // Not laid out yet: the range it gives is not the rows'.
    if (!m_rows->isVisible() || m_rows->height() == 0) return;
    // Asks for one row more than is built; a list no longer than the count has nothing left to
    // add.
    if (m_controller->rowsUpTo(m_rows->count() + 1).size() <= m_rows->count()) return;
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    // Goes on within one viewport height of the end: with a maximum of 3000 and a viewport of 800,
    // from position 2200.
    if (bar->maximum() - bar->value() > m_scroll->viewport()->height()) return;
    // A longer column changes the scroll range, and the queued handler comes back here, so batches
    // follow until the end is over a screen away or the rows run out.
    showRows(m_rows->count() + kBatch);
}

}  // namespace zk
