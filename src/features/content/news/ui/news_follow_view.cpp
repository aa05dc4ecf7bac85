/*
 * Builds a page of three tabs, followed authors, liked articles and ranted articles, each with its
 * own row list in a stack. The constructor wires everything once; after that rebuild turns one
 * tab's paged list into rows whenever that list's revision changes. Taps, cancel actions,
 * scrolling and pull-to-refresh travel the other way, through callbacks into the controller or the
 * author page. The tab number 0, 1 or 2 indexes the strip, the stack, m_lists and m_states alike,
 * so their order must stay the same.
 */
#include "features/content/news/ui/news_follow_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/content/news/news_follow_controller.h"
#include "features/content/news/news_open.h"
#include "features/content/news/ui/news_row_list.h"
#include "layout/ui/appbar_widget.h"
#include "widgets/dict_service.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"

#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zk {

namespace news_follow_view_detail {

// The last row under a filled list. Busy comes before error, error before the end text, and with
// none of them the footer text is empty.
template <typename T>
NewsRow footerOf(const NewsPagedList<T>& list) {
    NewsRow f;
    f.kind = NewsRow::Kind::footer;
    f.footerBusy = list.loadingMore().get();
    // The error is masked while a page loads. With loadingMore and moreFailed both true the footer
    // says loading, and a tap on it starts no second retry, since onTap checks this flag.
    f.footerError = !f.footerBusy && list.moreFailed().get();
    f.footer = f.footerBusy          ? zk::tr(QStringLiteral("loading"))
               : f.footerError       ? zk::tr(QStringLiteral("msg_load_failed"))
               : list.noMore().get() ? zk::tr(QStringLiteral("news_no_more"))
                                     : QString();
    f.key = f.footerError ? QStringLiteral("news_follow_page_error") : QStringLiteral("news_follow_footer");
    return f;
}

// The busy logo, the error state or the empty state of a list without entries.
template <typename T>
QWidget* stateOf(NewsPagedList<T>& list, AppIcon icon, const QString& empty, const TimeSource& time, QWidget* parent) {
    // Loading is tested before failure, so with both flags set the logo shows instead of the
    // error. The function doesn't check that the list is empty; the caller does.
    if (list.loading().get()) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.time = time;
        auto* w = new AppLogoBusy(std::move(busy), parent);
        w->setObjectName(QStringLiteral("news_follow_loading"));
        return w;
    }
    if (list.failed().get()) {
        AppErrorStateArgs args;
        args.message = zk::tr(QStringLiteral("msg_load_failed"));
        // The retry callback keeps this plain pointer, so the list must outlive the error widget.
        NewsPagedList<T>* l = &list;
        args.onRetry = [l] { l->load(); };
        auto* w = new AppErrorState(std::move(args), parent);
        w->setObjectName(QStringLiteral("news_follow_error"));
        return w;
    }
    // Reached when the list is neither loading nor failed. The argument is a translation key, not
    // finished text.
    auto* w = new AppEmptyState(icon, zk::tr(empty), parent);
    w->setObjectName(QStringLiteral("news_follow_empty"));
    return w;
}

}  // namespace news_follow_view_detail

// The lists and header layouts are created before the change handlers and the first rebuild,
// because rebuild uses m_lists and m_states without a null check.
NewsFollowView::NewsFollowView(NewsFollowController& controller, NewsViewDeps deps, QWidget* parent)
    : QWidget(parent), m_c(controller), m_deps(std::move(deps)) {
    namespace d = news_follow_view_detail;
    setObjectName(QStringLiteral("news_follow_view"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    AppbarArgs bar;
    // The bar receives the title's address, so the controller's title must live as long as the bar
    // uses it.
    bar.title = &controller.title();
    column->addWidget(new AppbarWidget(std::move(bar), content));
    // The callbacks below test this pointer before use; rebuild works through the plain reference
    // m_c instead.
    QPointer<NewsFollowController> guard = &controller;
    m_tabs = new AppTabStrip(
        {zk::tr(QStringLiteral("news_tab_following")), zk::tr(QStringLiteral("news_like")),
         zk::tr(QStringLiteral("news_rant"))},
        controller.tab().get(),
        [guard](int i) {
            if (guard) guard->select(i);
        },
        true, {}, m_deps.time);
    m_tabs->setObjectName(QStringLiteral("news_follow_tabs"));
    column->addWidget(m_tabs);
    m_stack = new QStackedWidget(content);
    column->addWidget(m_stack, 1);
    static const char* const kNames[3] = {"news_follow_authors", "news_follow_liked", "news_follow_ranted"};
    NewsFollowController* c = &controller;
    for (int tab = 0; tab < 3; ++tab) {
        auto* list = new NewsRowList(m_stack);
        list->setObjectName(QString::fromLatin1(kNames[tab]));
        // The header holds the loading, error or empty widget of its tab. Only its layout is
        // stored; rebuild gets back to the header through parentWidget().
        auto* header = new QWidget;
        m_states[tab] = new QVBoxLayout(header);
        m_states[tab]->setContentsMargins(16, 0, 16, 0);
        list->setHeader(header);
        // The configuration may be absent, and then this loop sets no pictures on the list.
        if (const Rx<NewsConfig>* config = controller.configRx()) {
            config->subscribe(list, [list, this](const NewsConfig& cfg) { list->setPictures({cfg, m_deps.thumbs}); });
        }
        // The row's kind decides the tap: an author opens unless marked unavailable, a card opens
        // its article, and a footer reacts only when it shows an error.
        list->onTap = [guard, tab](const NewsRow& row) {
            if (!guard) return;
            if (row.kind == NewsRow::Kind::author && !row.author.unavailable) openNewsAuthor(row.author);
            if (row.kind == NewsRow::Kind::card) guard->openArticle(row.card.newsid);
            if (row.kind == NewsRow::Kind::footer && row.footerError) {
                if (tab == 0) guard->follows().retryMore();
                if (tab == 1) guard->liked().retryMore();
                if (tab == 2) guard->ranted().retryMore();
            }
        };
        list->onAuthor = [](const NewsAuthor& author) { openNewsAuthor(author); };
        // Liked and ranted rows are both cards, so the key prefix tells them apart. A liked
        // article with newsid n42 has the key news_unlike_n42 and goes to unlike. The prefixes
        // must match those written in rebuild.
        list->onAction = [guard](const NewsRow& row) {
            if (!guard) return;
            if (row.kind == NewsRow::Kind::author) guard->unfollow(row.author);
            if (row.kind == NewsRow::Kind::card && row.key.startsWith(QLatin1String("news_unlike_")))
                guard->unlike(row.card);
            if (row.kind == NewsRow::Kind::card && row.key.startsWith(QLatin1String("news_unrant_")))
                guard->unrant(row.card);
        };
        // Every report passes on the offset, then asks for more when under 400 remain: 399 loads,
        // 400 does not. loadMore is called on each such report, not once per approach to the end.
        list->onScrolled = [guard, tab](int offset, int remaining) {
            if (!guard) return;
            // Generic because the three lists hold different entry types: authors, cards and acted
            // cards.
            const auto step = [&](auto& l) {
                l.onScroll(offset);
                if (remaining < 400) l.loadMore();
            };
            if (tab == 0) step(guard->follows());
            if (tab == 1) step(guard->liked());
            if (tab == 2) step(guard->ranted());
        };
        // The returns share one deduced type, so the three reload calls must keep the same return
        // type.
        new PullRefresh(list, [c, tab] {
            if (tab == 1) return c->liked().reload();
            if (tab == 2) return c->ranted().reload();
            return c->follows().reload();
        });
        m_lists[tab] = list;
        // The order of adding makes the stack's page number equal the tab number.
        m_stack->addWidget(list);
    }
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));
    // Each list has its own revision, so a change in one leaves the rows of the other two alone.
    controller.follows().revision().changes(this, [this](int) { rebuild(0); });
    controller.liked().revision().changes(this, [this](int) { rebuild(1); });
    controller.ranted().revision().changes(this, [this](int) { rebuild(2); });
    // The strip's callback only calls select; the visible page changes here, when the controller's
    // tab value does.
    controller.tab().subscribe(this, [this](int t) {
        m_tabs->setIndex(t);
        m_stack->setCurrentIndex(t);
    });
    // Rows carry a copy of the read state taken when they were built, so a change needs new rows.
    if (const Rx<int>* read = controller.readRev()) {
        read->changes(this, [this](int) {
            for (int t = 0; t < 3; ++t) rebuild(t);
        });
    }
    // Only the ranted tab is rebuilt, as its rows alone carry a note text from rantNote.
    if (DictService* dicts = controller.dicts()) dicts->revision().changes(this, [this](quint64) { rebuild(2); });
    // Fills all three tabs at the start, including those not in view.
    for (int t = 0; t < 3; ++t) rebuild(t);
}

// Rebuilds one tab from scratch, ending in one of two shapes: entries plus a footer with the
// header hidden, or no rows and a state widget in the header. Three followed authors give four
// rows; none give zero rows and a state.
void NewsFollowView::rebuild(int tab) {
    namespace d = news_follow_view_detail;
    QVBoxLayout* states = m_states[tab];
    // The previous state is cleared first, otherwise a second one would be stacked under it.
    clearLayoutLater(states);
    QWidget* host = states->parentWidget();
    QList<NewsRow> rows;
    bool empty = true;
    QWidget* state = nullptr;
    if (tab == 0) {
        NewsPagedList<NewsAuthor>& l = m_c.follows();
        empty = l.items().get().isEmpty();
        for (const NewsAuthor& a : l.items().get()) {
            NewsRow r;
            r.kind = NewsRow::Kind::author;
            r.author = a;
            r.action = zk::tr(QStringLiteral("news_unfollow"));
            r.key = QStringLiteral("news_follow_author_") + NewsChange::authorKey(a);
            rows << r;
        }
        // An empty list gets no footer, because the state widget already tells loading, failure
        // and emptiness apart.
        if (empty)
            state = d::stateOf(l, AppIcon::groups, QStringLiteral("news_my_follow_empty"), m_deps.time, host);
        else
            rows << d::footerOf(l);
    } else if (tab == 1) {
        NewsPagedList<NewsCard>& l = m_c.liked();
        empty = l.items().get().isEmpty();
        for (const NewsCard& c : l.items().get()) {
            NewsRow r;
            r.kind = NewsRow::Kind::card;
            r.card = c;
            r.read = m_c.isRead(c.newsid);
            r.action = zk::tr(QStringLiteral("news_unlike"));
            // This prefix is what onAction looks for to cancel a like.
            r.key = QStringLiteral("news_unlike_") + c.newsid;
            rows << r;
        }
        if (empty)
            state = d::stateOf(l, AppIcon::checkCircle, QStringLiteral("news_my_liked_empty"), m_deps.time, host);
        else
            rows << d::footerOf(l);
    } else {
        NewsPagedList<NewsActed>& l = m_c.ranted();
        empty = l.items().get().isEmpty();
        // An entry here wraps a card together with the reason for the rant, which becomes the
        // row's note.
        for (const NewsActed& a : l.items().get()) {
            NewsRow r;
            r.kind = NewsRow::Kind::card;
            r.card = a.card;
            r.read = m_c.isRead(a.card.newsid);
            r.note = m_c.rantNote(a.reason);
            r.action = zk::tr(QStringLiteral("news_rant_cancel"));
            r.key = QStringLiteral("news_unrant_") + a.card.newsid;
            rows << r;
        }
        if (empty)
            state = d::stateOf(l, AppIcon::block, QStringLiteral("news_my_ranted_empty"), m_deps.time, host);
        else
            rows << d::footerOf(l);
    }
    // The spacing belongs to the state widget and is added only with it.
    if (state) {
        states->addSpacing(48);
        states->addWidget(state, 0, Qt::AlignHCenter);
        states->addSpacing(24);
    }
    // With entries present the header is hidden, so the rows start at the top of the list.
    host->setVisible(state != nullptr);
    // Passes the full set of rows even when it is empty, so entries that have left the list don't
    // linger.
    m_lists[tab]->setRows(rows);
    m_lists[tab]->viewport()->update();
}

}  // namespace zk
