/*
 * Shows the controller's rows as a column of tappable cards and redraws it on every revision
 * change while reusing the cards whose content is the same. The constructor builds the fixed frame
 * of bar, tabs and scroll area; rebuild() refills the column inside it. Each card is cached in
 * m_cards under a key made of the values it shows, so a changed row gets a new card and the others
 * keep their widgets. Taps, tab changes, scrolling and pulls go back to the controller, whose next
 * revision brings the view up to date.
 */
#include "features/staff/shop_dispute_admin/ui/shop_dispute_queue_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/ready_task.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/shop_dispute_admin/shop_dispute_admin_rules.h"
#include "features/staff/shop_dispute_admin/shop_dispute_queue_controller.h"
#include "layout/ui/appbar_widget.h"
#include "models/shop/refund/shop_refund_text.h"
#include "page_parts/staff/kit/ui/admin_card.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_filter_button.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_dispute_queue_view_detail {

// An invalid colour keeps the label's palette, as card() relies on for the dispute number. Plain
// text keeps ids from being read as markup.
QLabel* line(const QString& text, qreal pointSize, const QColor& color, QWidget* parent = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPointSizeF(KitTextScale::points(pointSize));
    label->setFont(f);
    if (color.isValid()) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, color);
        label->setPalette(p);
    }
    label->setWordWrap(true);
    return label;
}

// Holds every row value that card() draws, so equal keys mean a card that looks the same. Dispute
// 7 of merchant 3 in state 2, unclaimed and with no due time, gives 7|3|2||0. with a closing dot.
// The last sign turns to ! when the due time passes, which renews the card although the row itself
// did not change. A further field drawn by card() has to join the key, or a reused card would go
// on showing its old value.
QString cardKey(const ShopDisputeQueueItem& row, bool overdue) {
    return row.disputeid + u'|' + row.merchantid + u'|' + QString::number(row.state) + u'|' + row.assignee + u'|' +
           QString::number(row.dueMs) + (overdue ? u'!' : u'.');
}

}  // namespace shop_dispute_queue_view_detail

// controller must not be null: its filter, title and tab are read while the frame is built.
ShopDisputeQueueView::ShopDisputeQueueView(ShopDisputeQueueController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("admin_shopd_view"));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QPointer<ShopDisputeQueueController> c = controller;
    m_filter = new AppFilterButton(controller->mine() ? 1 : 0, [c] {
        if (c) c->filter();
    });
    m_filter->setObjectName(QStringLiteral("admin_shopd_filter"));
    m_filter->setToolTip(zk::tr(QStringLiteral("admin_shopd_filter_who")));
    AppbarArgs bar;
    bar.title = &controller->title();
    bar.trailing = m_filter;
    auto* appbar = new AppbarWidget(std::move(bar));
    if (appbar->backButton()) appbar->backButton()->setObjectName(QStringLiteral("admin_shopd_back"));
    col->addWidget(appbar);
    QStringList labels;
    // The strip reports a position, which goes to setTab() as it is, so the labels have to keep
    // the order of adminShopDisputeTabs().
    for (const AdminShopDisputeTab& tab : adminShopDisputeTabs()) labels << zk::tr(QString::fromLatin1(tab.label));
    m_tabs = new AppTabStrip(labels, controller->tab(), [c](int i) {
        if (c) c->setTab(i);
    });
    m_tabs->setObjectName(QStringLiteral("admin_shopd_tabs"));
    col->addWidget(m_tabs);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("admin_shopd_list"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(0, 4, 0, 24);
    m_body->setSpacing(0);
    m_scroll->setWidget(content);
    col->addWidget(m_scroll, 1);
    new PullRefresh(m_scroll, [c] { return c ? c->load() : readyTask(); });
    QScrollBar* scrollBar = m_scroll->verticalScrollBar();
    // Passes on the distance left to the bottom: with a maximum of 2000 and a value of 1700 the
    // controller gets 300. The raw scrollBar pointer holds because the bar is also the sender, so
    // the handler cannot run once it is gone.
    auto near = [c, scrollBar] {
        if (c) c->scrolled(qMax(0, scrollBar->maximum() - scrollBar->value()));
    };
    connect(scrollBar, &QScrollBar::valueChanged, this, near);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(controller, page, this));
    controller->revision().changes(this, [this](const int&) { rebuild(); });
    // Needs m_filter, m_tabs and m_body, so it comes after all of them are made.
    rebuild();
}

// now comes from the caller, so that all cards of one pass, and the overdue sign in their keys,
// are judged by the same instant.
QWidget* ShopDisputeQueueView::card(const ShopDisputeQueueItem& row, qint64 now) {
    namespace d = shop_dispute_queue_view_detail;
    const ThemeColor& theme = presentThemeColor();
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    QLabel* no = d::line(zk::tr(QStringLiteral("admin_shopd_no"), {{QStringLiteral("no"), row.disputeid}}), 13, QColor());
    // The fixed-width font replaces the one line() set, size included, so the size is given again.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(KitTextScale::points(13));
    no->setFont(mono);
    top->addWidget(no, 1);
    auto* badge = new AppBadge(shopDisputeStateText(row.state), adminShopDisputeTone(row.state));
    badge->setObjectName(QStringLiteral("admin_shopd_state_") + row.disputeid);
    top->addWidget(badge, 0, Qt::AlignTop);
    col->addLayout(top);
    col->addWidget(d::line(zk::tr(QStringLiteral("admin_shopd_merchant"), {{QStringLiteral("id"), row.merchantid}}), 12,
                           theme.soft()));
    // A due time of 0 or less means there is none and leaves out the line. Otherwise the line
    // turns to the danger colour once the time lies before now, and the overdue property carries
    // the same answer.
    if (row.dueMs > 0) {
        QLabel* due = d::line(zk::tr(QStringLiteral("admin_shopd_due"), {{QStringLiteral("time"), localTimeText(row.dueMs)}}),
                              12, row.dueMs < now ? theme.dangerAction() : theme.soft());
        due->setObjectName(QStringLiteral("admin_shopd_due_") + row.disputeid);
        due->setProperty("overdue", row.dueMs < now);
        col->addWidget(due);
    }
    col->addWidget(d::line(zk::tr(row.assignee.isEmpty() ? QStringLiteral("admin_shopd_unclaimed")
                                                         : QStringLiteral("admin_shopd_assigned")),
                           12, theme.soft()));
    QPointer<ShopDisputeQueueController> c = m_controller;
    // The row is captured by value, since the controller may replace its list while the card is
    // still on screen.
    auto* tile = new AdminCard(box, [c, row] {
        if (c) c->open(row);
    });
    // rebuild() recognises cards by this prefix; a card named otherwise would be cleared away with
    // the rest of the column.
    tile->setObjectName(QStringLiteral("admin_shopd_row_") + row.disputeid);
    // Its own height, never squeezed to the viewport: the list scrolls instead.
    tile->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return tile;
}

void ShopDisputeQueueView::rebuild() {
    namespace d = shop_dispute_queue_view_detail;
    if (!m_controller) return;
    ShopDisputeQueueController* c = m_controller;
    m_filter->setCount(c->mine() ? 1 : 0);
    m_tabs->setIndex(c->tab());
    // Cards already shown keep their places; the rest of the column is made anew.
    for (int i = m_body->count() - 1; i >= 0; --i) {
        // Runs from the end because takeAt() shifts the items behind the one it removes. Deleting
        // the item frees the layout's entry and not the card, which waits hidden until it is added
        // again or dropped.
        QLayoutItem* item = m_body->itemAt(i);
        QWidget* w = item ? item->widget() : nullptr;
        if (w && w->objectName().startsWith(QLatin1String("admin_shopd_row_"))) {
            m_body->takeAt(i);
            delete item;
            w->hide();
        }
    }
    // With the cards taken out, what is left are stretches, spinners and messages of the last
    // pass.
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    const QList<ShopDisputeQueueItem>& rows = c->rows();
    // The full busy page is for an empty list; a reload with rows on hand keeps them in view. No
    // row can claim a cached card here, so all of them are dropped.
    if (c->busy() && rows.isEmpty()) {
        for (const QPointer<QWidget>& w : std::as_const(m_cards)) {
            if (w) w->deleteLater();
        }
        m_cards.clear();
        AppLogoBusyArgs busy;
        busy.captionKey = QStringLiteral("loading");
        auto* logo = new AppLogoBusy(std::move(busy), host);
        logo->setObjectName(QStringLiteral("admin_shopd_busy"));
        m_body->addStretch(1);
        m_body->addWidget(logo, 0, Qt::AlignCenter);
        m_body->addStretch(1);
        return;
    }
    // A failure with rows on hand does not replace the list. The hidden cards stay in m_cards, and
    // a later pass reuses or drops them.
    if (c->failureText() && rows.isEmpty()) {
        AppLoadFailStateArgs args;
        if (c->failure()) args.error = std::make_exception_ptr(*c->failure());
        args.message = *c->failureText();
        QPointer<ShopDisputeQueueController> g = c;
        args.onRetry = [g] {
            if (g) g->reload();
        };
        auto* fail = new AppLoadFailState(std::move(args), host);
        fail->setObjectName(QStringLiteral("admin_shopd_error"));
        m_body->addWidget(fail, 1);
        return;
    }
    // Does not return: the loop below then adds nothing, and the clean-up after it drops the cards
    // of the former list.
    if (rows.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::gavel, zk::tr(QStringLiteral("admin_shopd_empty")), host);
        empty->setObjectName(QStringLiteral("admin_shopd_empty"));
        m_body->addWidget(empty);
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QHash<QString, QPointer<QWidget>> next;
    for (const ShopDisputeQueueItem& row : rows) {
        const QString key = d::cardKey(row, row.dueMs > 0 && row.dueMs < now);
        // A null result means either an unknown key or a card already destroyed; both cases make a
        // new one.
        QPointer<QWidget> w = m_cards.value(key);
        if (!w) w = card(row, now);
        next.insert(key, w);
        m_body->addWidget(w);
        w->show();
    }
    // Drops the cards no row asked for. If a dispute is claimed, its assignee changes its key, so
    // the new card is in next and the old one goes here. deleteLater() is used because the tap
    // that caused the change may still be running in that card.
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        if (!next.contains(it.key()) && it.value()) it.value()->deleteLater();
    }
    m_cards = std::move(next);
    if (c->loadingMore()) {
        auto* more = new AppInlineSpinner({}, host);
        more->setObjectName(QStringLiteral("admin_shopd_more"));
        m_body->addWidget(more, 0, Qt::AlignHCenter);
    }
    // Takes up the spare height, so that a short list stays at the top.
    m_body->addStretch(1);
}

}  // namespace zk
