/*
 * Draws the favourites page from the controller's state and sends the user's actions back to it;
 * apart from mode flags and widget pointers the view keeps no data of its own. A change of the
 * page state or of the selection queues one rebuild, which syncs the app bar, throws the old
 * content widget away and builds tabs, notice and rows anew. The app bar and the bottom selection
 * row live as long as the view and are only updated. Rows call the controller to delete or toggle,
 * and the state change that follows brings the next rebuild.
 */
#include "features/shop/fav/ui/shop_fav_view.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "layout/ui/shell_outlet.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/shop/kit/ui/shop_select_bar.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/plain_tool_tip.h"
#include "widgets/ui/text_scale.h"

#include <QAction>
#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_fav_view_detail {

// The key becomes the object name. The text format is fixed to plain because QLabel would
// otherwise guess, and a text holding "<b>" would be shown as markup. With a null parent the
// caller has to put the label into a layout, which then takes it over.
QLabel* faintLine(const QString& text, const QString& key, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(KitTextScale::pixels(12));
    l->setFont(f);
    l->setProperty("textRole", QStringLiteral("faint"));
    return l;
}

QPushButton* textButton(const QString& text, const QString& key, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(key);
    b->setProperty("variant", QStringLiteral("text"));
    return b;
}

}  // namespace shop_fav_view_detail

// The bar and the bottom row must be in place before the first rebuild: syncBar writes to both,
// and the content is inserted at index 1, between them. The controller is held by reference and so
// has to outlive the view.
ShopFavView::ShopFavView(ShopFavController& controller, ShopFavCardBuilder card, TimeSource time, QWidget* parent)
    : QWidget(parent), m_c(controller), m_card(std::move(card)), m_time(std::move(time)) {
    setObjectName(QStringLiteral("shopfav_view"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_select = new ShopSelectAction(&m_c.selection(), QStringLiteral("shopfav_"), m_c.pageIds());
    AppbarArgs bar;
    bar.title = &m_title;
    bar.homeRoute = routePath(RouteId::shopHome);
    bar.backAction = [this] { back(); };
    bar.trailing = m_select;
    m_bar = new AppbarWidget(std::move(bar), this);
    m_column->addWidget(m_bar);
    m_bottom = new ShopSelectBottom(
        &m_c.selection(), [](int n) { return zk::tr(QStringLiteral("shopfav_delete_n"), {{QStringLiteral("n"), QString::number(n)}}); },
        QStringLiteral("shopfav_"), [this] { m_c.deleteSelected(); }, this, m_time);
    m_column->addWidget(m_bottom);
    // Several changes of one turn draw once.
    auto later = [this](const auto&) {
        // The flag is raised by the first change and dropped just before rebuild runs. A tab
        // switch that changes both states thus costs one rebuild, while a change made during the
        // rebuild itself queues another one and is not lost. The timer also lets the click handler
        // of a widget return before that widget is replaced.
        if (m_pending) return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            rebuild();
        });
    };
    // Both sources share the handler; it takes a generic argument since their states are of
    // different types, and it reads the current values in rebuild instead.
    m_c.state().changes(this, later);
    m_c.selection().state().changes(this, later);
    // The first draw is made at once, without waiting for a change.
    rebuild();
}

void ShopFavView::rebuild() {
    // Read before buildBody points m_scroll at a new area; 0 when no list was shown, as after the
    // loading or empty display.
    const int kept = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    if (m_content) {
        // Hidden at once because deleteLater waits for the event loop; until then the old content
        // would share the column with the new one.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    syncBar();
    buildBar(column);
    buildBody(column);
    // Index 1 holds even while the old content still waits for its deletion: the order is then
    // bar, new content, old content, bottom row.
    m_column->insertWidget(1, m_content, 1);  // between the bar and the bottom row
    if (m_scroll) m_scroll->verticalScrollBar()->setValue(kept);
}

// Brings the lasting widgets in line with the state, as they are not rebuilt. With selection on
// and three ids chosen the title counts 3 and the back button turns into a cancel button, object
// name, icon and tip included; with selection off they turn back.
void ShopFavView::syncBar() {
    const ShopSelectState& sel = m_c.selection().state().get();
    m_title.set(sel.on ? zk::tr(QStringLiteral("shopsel_selected_n"), {{QStringLiteral("n"), QString::number(sel.ids.size())}})
                       : zk::tr(QStringLiteral("shopfav_title")));
    if (QToolButton* b = m_bar->backButton()) {
        const QColor fg = presentThemeColor().primary();
        b->setObjectName(sel.on ? QStringLiteral("shopfav_select_cancel") : QStringLiteral("shopfav_back"));
        b->setIcon(AppIcons::icon(sel.on ? AppIcon::close : AppIcon::back, fg));
        setPlainToolTip(b, zk::tr(sel.on ? QStringLiteral("shopsel_cancel") : QStringLiteral("back")));
    }
    // The ids on the page change with the tab and with each loaded page, so the select action is
    // given them afresh on every sync.
    m_select->setPageIds(m_c.pageIds());
    m_select->setEnabledWhenOff(!m_c.state().get().busy);
    // Stays visible during selection even if the tab shows no entries.
    m_select->setVisible(sel.on || m_c.tabShowsEntries());
    m_bottom->setBusy(m_c.state().get().busy);
    // Called on each sync in selection; m_backArmed makes the repeated calls do nothing.
    if (sel.on) armBackStep();
}

void ShopFavView::back() {
    if (!m_c.selection().back()) return;  // it left selection instead
    // Called from button and history callbacks, so a standard exception is logged here and does
    // not travel on into Qt's event handling.
    try {
        safeBack(routePath(RouteId::shopHome));
    } catch (const std::exception& e) {
        qWarning() << "shop fav: back failed:" << e.what();
    }
}

// The window's back (Esc, the mouse's back button) takes the page's own step
// first: one step per selection, armed when selection starts.
void ShopFavView::armBackStep() {
    if (m_backArmed) return;
    // Climbs to the ancestor that sits directly in the outlet, because the history step is
    // registered for that widget: with the view inside a page inside the outlet, the loop stops at
    // the page. Without an outlet above, it ends at the top-level widget, whose parent is null.
    QWidget* page = this;
    while (page->parentWidget() && !qobject_cast<ShellOutlet*>(page->parentWidget())) page = page->parentWidget();
    if (!page->parentWidget()) {
        // Not shown in its outlet yet (built anew in selection): armed once it is.
        QTimer::singleShot(0, this, [this] {
            // Asked again when the timer fires, as selection may have ended in the meantime; if
            // the outlet is still absent, the call queues itself once more.
            if (m_c.selection().on()) armBackStep();
        });
        return;
    }
    m_backArmed = true;
    // The step can still be called after the view is gone, hence the QPointer. The flag is dropped
    // before back() so that a later selection can arm a new step. If selection was already left
    // through the bar's button, the step is still there and back() goes on to leave the page.
    ShellOutlet::addLocalHistory(page, [guard = QPointer<ShopFavView>(this)] {
        if (!guard) return;
        guard->m_backArmed = false;
        guard->back();
    });
}

// Builds what stands above the rows. The strip is new on each rebuild, so its current tab comes
// from the state, and a tap only asks the controller to switch.
void ShopFavView::buildBar(QVBoxLayout* column) {
    namespace d = shop_fav_view_detail;
    const ShopFavState& s = m_c.state().get();
    const ShopSelectState& sel = m_c.selection().state().get();
    auto* tabs = new AppTabStrip({zk::tr(QStringLiteral("shopfav_tab_products")), zk::tr(QStringLiteral("shopfav_tab_stores")),
                                  zk::tr(QStringLiteral("shopfav_tab_trail"))},
                                 int(s.tab), [this](int i) { m_c.switchTab(i); }, true, {}, m_time, m_content);
    tabs->setObjectName(QStringLiteral("shopfav_tabs"));
    column->addWidget(tabs);
    // Offered on the trail tab only, with something to clear and no selection running.
    if (s.tab == ShopFavTab::trail && !s.trail.isEmpty() && !sel.on) {
        auto* clear = d::textButton(zk::tr(QStringLiteral("shopb_history_clear")), QStringLiteral("shopfav_trail_clear"),
                                    m_content);
        connect(clear, &QPushButton::clicked, this, [this] { m_c.clearTrail(); });
        auto* line = new QHBoxLayout;
        line->setContentsMargins(12, 0, 12, 0);
        line->addStretch(1);
        line->addWidget(clear);
        column->addLayout(line);
    }
    if (s.skipped) {
        AppNoticeArgs note;
        note.message = zk::trCount(QStringLiteral("shopfav_merge_skipped"), *s.skipped);
        note.valueKey = QStringLiteral("shopfav_merge_skipped");
        auto* notice = new AppNotice(note, m_content);
        notice->setObjectName(QStringLiteral("shopfav_merge_skipped"));
        // The cap is taken from the view's height at this rebuild, with a floor of 80: a height of
        // 600 allows 180, while 200 would give 60 and so gets 80.
        notice->setMaximumHeight(qMax(80, int(height() * 0.3)));
        column->addWidget(notice);
    }
}

// Wraps a card for the current mode. In selection it gets a check box beside it, otherwise a swipe
// wrapper with deletion. Both carry the same object name, so a row is found by its id in either
// mode. The returned widget has no parent yet; buildBody's list layout gives it one.
QWidget* ShopFavView::row(const QString& id, QWidget* content) {
    const ShopSelectState& sel = m_c.selection().state().get();
    if (sel.on) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("shopfav_row_") + id);
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(8, 0, 0, 0);
        auto* check = new QCheckBox(line);
        check->setObjectName(QStringLiteral("shopfav_check_") + id);
        // The mark is set from the selection at each rebuild. A click only toggles the id there,
        // and a locked selection disables the box.
        check->setChecked(sel.ids.contains(id));
        check->setEnabled(!sel.locked);
        connect(check, &QCheckBox::clicked, this, [this, id] { m_c.selection().toggle(id); });
        content->setAttribute(Qt::WA_TransparentForMouseEvents);  // the row toggles, not the card
        h->addWidget(check);
        h->addWidget(content, 1);
        return line;
    }
    AppSwipeDeleteArgs args;
    args.child = content;
    args.longPress = true;
    args.time = m_time;
    // Deferred by one turn so that the swipe widget's own callback has returned before the
    // deletion starts. With the view as the timer's context, the call is dropped if the view is
    // destroyed first. The id is captured by value, as the list it came from may have changed by
    // then.
    args.onDelete = [this, id] { QTimer::singleShot(0, this, [this, id] { m_c.deleteOne(id); }); };
    auto* swipe = new AppSwipeDelete(args);
    swipe->setObjectName(QStringLiteral("shopfav_row_") + id);
    swipe->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(swipe, &QWidget::customContextMenuRequested, this, [this, swipe, id](const QPoint& at) {
        QMenu menu(swipe);
        QAction* del = menu.addAction(AppIcons::icon(AppIcon::trash, presentThemeColor().dangerAction(), 18),
                                      zk::tr(QStringLiteral("delete")));
        del->setObjectName(QStringLiteral("shopfav_menu_delete"));
        if (menu.exec(swipe->mapToGlobal(at)) == del) m_c.deleteOne(id);
    });
    return swipe;
}

// Collects the rows of the shown tab, then puts them into one scroll area. The trail is tested
// before the login, so it shows with or without one; the other tabs take the server's lists when
// logged in and the guest lists when not. A first page not yet loaded, or an empty result, ends
// the method early without a scroll area.
void ShopFavView::buildBody(QVBoxLayout* column) {
    namespace d = shop_fav_view_detail;
    const ShopFavState& s = m_c.state().get();
    auto card = [this](ShopFavCardArgs a) -> QWidget* {
        // Without a builder a row shows its ids as plain text, such as "m1:p2" for merchant m1 and
        // product p2.
        if (m_card) return m_card(a, nullptr);
        auto* plain = new QLabel(a.merchantid + QLatin1Char(':') + a.productid);
        plain->setTextFormat(Qt::PlainText);
        return plain;
    };
    QList<QWidget*> rows;
    bool serverList = false;
    const ShopFavServerTab* server = nullptr;
    if (s.tab == ShopFavTab::trail) {
        QString last;
        for (int i = 0; i < s.trail.size(); ++i) {
            const ShopTrailItem& t = s.trail[i];
            const QString label = shopFavDayLabel(t.atMs, m_c.nowMs());
            // A heading goes in wherever the day label differs from the previous item's, so items
            // of one day must be adjacent. Labels A, A, B give headings before items 0 and 2,
            // named "shopfav_day_0" and "shopfav_day_2". The test on i gives the first item a
            // heading even if its label is empty.
            if (i == 0 || label != last) {
                auto* head = d::faintLine(label, QStringLiteral("shopfav_day_") + QString::number(i), nullptr);
                head->setContentsMargins(16, 10, 16, 4);
                rows << head;
            }
            last = label;
            rows << row(shopFavIdOf(ShopFavEntry::kProduct, t.merchantid, t.productid),
                        card({nullptr, ShopFavEntry::kProduct, t.merchantid, t.productid}));
        }
    } else if (s.logged) {
        // Points into the controller's state and is used only while building; the callbacks below
        // capture the view instead.
        server = &s.server(s.tab);
        if (!server->loaded) {
            AppLoadStateArgs load;
            load.failed = server->failed;
            load.onRetry = [this] { m_c.retryFirst(); };
            load.key = server->failed ? QStringLiteral("shopfav_error") : QStringLiteral("shopfav_loading");
            addAppLoadState(column, load);
            return;
        }
        serverList = true;
        for (const ShopFavEntry& e : server->items) {
            QWidget* content = nullptr;
            // A gone entry loses its card but keeps its row, so it can still be selected or
            // deleted.
            if (e.gone()) {
                content = d::faintLine(zk::tr(QStringLiteral("shop_card_gone")), QStringLiteral("shop_card_gone"), nullptr);
                content->setContentsMargins(16, 12, 16, 12);
            } else {
                content = card({&e, e.kind, e.merchantid, e.productid});
            }
            rows << row(e.id(), content);
        }
    } else {
        for (const ShopGuestFavItem& f : s.tab == ShopFavTab::stores ? s.guestStores : s.guestProducts)
            rows << row(shopFavIdOf(f.kind, f.merchantid, f.productid), card({nullptr, f.kind, f.merchantid, f.productid}));
    }
    if (rows.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::storefront, zk::tr(QStringLiteral("shopb_no_result")), m_content);
        empty->setObjectName(QStringLiteral("shopfav_empty"));
        column->addWidget(empty, 1);
        return;
    }
    auto* scroll = new QScrollArea(m_content);
    scroll->setObjectName(QStringLiteral("shopfav_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    auto* list = new QVBoxLayout(inner);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    for (QWidget* w : rows) list->addWidget(w);
    // serverList is tested first because server is null on the trail and for guests. The footer
    // stands for a page being fetched, a failed one or one still to be asked for.
    if (serverList && (server->loading || server->moreFailed || !server->next.isEmpty())) {
        // A failure comes before the automatic request: asking again on each rebuild would repeat
        // a failing read without end, so the next try waits for the retry button.
        if (server->moreFailed) {
            AppErrorStateArgs err;
            err.onRetry = [this] { m_c.retryMore(); };
            err.compact = true;
            auto* footer = new AppErrorState(err, inner);
            footer->setObjectName(QStringLiteral("shopfav_page_error"));
            list->addWidget(footer);
        } else {
            // The request for the next page is put off by a turn, so the state does not change
            // while this method still reads it, and it is left out while a page is already
            // loading.
            auto* more = d::faintLine(zk::tr(QStringLiteral("loading")), QStringLiteral("shopfav_more"), inner);
            more->setAlignment(Qt::AlignCenter);
            list->addWidget(more);
            // The footer asks for the next page, which also fills a list too short to scroll.
            if (!server->loading) QTimer::singleShot(0, this, [this] { m_c.loadMore(); });
        }
    }
    // Takes up the spare height, so a few rows stay at the top instead of spreading out.
    list->addStretch(1);
    scroll->setWidget(inner);
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &ShopFavView::onScroll);
    m_scroll = scroll;
    column->addWidget(scroll, 1);

}

// Asks for the next page from 80 percent of the range on: with a maximum of 1000, from 800. A
// maximum of 0 means nothing to scroll, where the test would hold at once. m_scroll turns null
// when its area is deleted with the old content.
void ShopFavView::onScroll(int value) {
    if (!m_scroll) return;
    const int max = m_scroll->verticalScrollBar()->maximum();
    if (max > 0 && value >= 0.8 * max) m_c.loadMore();
}

}  // namespace zk
