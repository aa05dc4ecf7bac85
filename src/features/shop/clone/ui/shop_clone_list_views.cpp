/*
 * Builds two paged pages, the issues of one clone job and the list of clone jobs, out of row and
 * placeholder builders they share. The constructors make the parts that stay (bar, scroll area,
 * and on the report an optional filter and publish button), subscribe to the controller's state
 * and then call rebuild() for the first fill. From then on a state change empties the scrolled
 * column and fills it again from the controller, so nothing in that column is updated in place.
 * Taps go back through plain controller pointers, so the controller has to outlive the page.
 */
#include "features/shop/clone/ui/shop_clone_list_views.h"

#include "core/translator.h"
#include "features/shop/clone/shop_clone_list_controllers.h"
#include "page_parts/shop/clone/shop_clone_texts.h"
#include "layout/ui/appbar_widget.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_filter_button.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/pull_refresh.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace shop_clone_list_views_detail {

// A scrolling column under a bar; rows is where the page's rows go.
QScrollArea* scrollInto(QVBoxLayout* column, QVBoxLayout** rows, const QString& key) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(key);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget;
    auto* box = new QVBoxLayout(host);
    box->setSpacing(12);
    // The page's own margins are added to the ones the frame passes in, so a frame of 0, 0, 0, 20
    // gives a bottom margin of 24 + 20 = 44. The callback holds box by pointer, which works
    // because box belongs to host.
    AppPageFrame::scroll(host, [box](QMargins frame) { box->setContentsMargins(QMargins(16, 12, 16, 24) + frame); });
    scroll->setWidget(host);
    // The stretch of 1 gives the list all the height left over, which keeps a bar added to the
    // column afterwards at the bottom edge.
    column->addWidget(scroll, 1);
    *rows = box;
    return scroll;
}

QWidget* busy(const QString& key, TimeSource time) {
    AppLogoBusyArgs a;
    a.caption = zk::tr(QStringLiteral("loading"));
    a.time = std::move(time);
    auto* logo = new AppLogoBusy(std::move(a));
    logo->setObjectName(key);
    return logo;
}

QWidget* error(const QString& key, std::function<void()> retry) {
    AppErrorStateArgs a;
    a.message = zk::tr(QStringLiteral("sys_load_failed"));
    a.onRetry = std::move(retry);
    // The button's key is derived from the state's own: "shop_clone_list_error" gives
    // "shop_clone_list_error_retry".
    a.retryKey = key + QStringLiteral("_retry");
    auto* e = new AppErrorState(std::move(a));
    e->setObjectName(key);
    return e;
}

// The button for the next page. It is disabled while a page is being loaded, so a second tap
// cannot ask again, and it becomes usable when a later rebuild() makes a new one with loading
// false. onTap is called without a check, so it must not be empty.
QWidget* more(const QString& key, bool loading, std::function<void()> onTap) {
    auto* b = new QPushButton(zk::tr(QStringLiteral("shopp_more")));
    b->setObjectName(key);
    b->setProperty("variant", QStringLiteral("text"));
    b->setEnabled(!loading);
    QObject::connect(b, &QPushButton::clicked, b, [onTap = std::move(onTap)] { onTap(); });
    return b;
}

// A row for one issue, with a fallback for both texts: no title shows the text for its etype, no
// text shows its key. index is the position in the loaded items from 0 and serves just for the
// object name, so the first row is "shop_clone_issue_0".
QWidget* issueRow(const ShopCloneIssue& issue, int index) {
    AppRecordRowArgs a;
    a.titleText = issue.title.isEmpty() ? shopCloneEtypeText(issue.etype) : issue.title;
    a.subtitleText = issue.text.isEmpty() ? issue.key : issue.text;
    a.subtitleLines = 2;
    // The level becomes part of the translation key, so level 2 looks up "shopcln_level_2"; a new
    // level needs a text under its own key. The warning tone goes to level 2 alone.
    auto* badge = new AppBadge(zk::tr(QStringLiteral("shopcln_level_") + QString::number(issue.level)),
                               issue.level == 2 ? BadgeTone::warn : BadgeTone::neutral);
    a.trailing = badge;
    a.padding = QMargins(16, 10, 16, 10);
    auto* row = new AppRecordRow(std::move(a));
    row->setObjectName(QStringLiteral("shop_clone_issue_") + QString::number(index));
    return row;
}

// A row for one job. Without a target name the title falls back to the source name, so a job with
// source "A" and no target shows "A" in the title and again in the line below. A missing source
// name becomes "-" in that line.
QWidget* jobRow(const ShopCloneJob& job, std::function<void()> onTap) {
    AppRecordRowArgs a;
    a.titleText = job.targetName.isEmpty() ? job.sourceName : job.targetName;
    a.subtitleText =
        zk::tr(QStringLiteral("shopcln_job_from"),
               {{QStringLiteral("name"), job.sourceName.isEmpty() ? QStringLiteral("-") : job.sourceName}});
    a.trailing = new AppBadge(shopCloneStateText(job.state), shopCloneStateTone(job.state));
    a.onTap = std::move(onTap);
    a.padding = QMargins(16, 10, 16, 10);
    auto* row = new AppRecordRow(std::move(a));
    row->setObjectName(QStringLiteral("shop_clone_list_") + job.jobid);
    return row;
}

}  // namespace shop_clone_list_views_detail

// Order matters here: scrollInto() sets m_rows and the filter block sets m_filter, and rebuild()
// uses both, so the subscription and the first fill come last.
ShopCloneReportView::ShopCloneReportView(ShopCloneReportController& controller, std::function<void()> onBack,
                                         std::function<void()> onFilter, TimeSource time, QWidget* parent)
    : QWidget(parent), m_c(controller), m_time(std::move(time)) {
    // A page built after a change of language shows the controller's texts in it.
    controller.followLanguage();
    namespace d = shop_clone_list_views_detail;
    setObjectName(QStringLiteral("shop_clone_report_page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.backAction = std::move(onBack);
    // The button is kept in m_filter because it sits in the bar, outside the column rebuild()
    // clears, and its count has to be brought up to date there. With no onFilter, m_filter stays
    // null.
    if (onFilter) {
        auto* filter = new AppFilterButton(controller.level() != 0 ? 1 : 0, std::move(onFilter), true);
        filter->setObjectName(QStringLiteral("shop_clone_report_filter_open"));
        bar.trailing = filter;
        m_filter = filter;
    }
    column->addWidget(new AppbarWidget(std::move(bar), this));
    d::scrollInto(column, &m_rows, QStringLiteral("shop_clone_report_list"));
    // This is asked once, while the page is built; rebuild() neither adds nor removes the publish
    // bar.
    if (controller.canPublish()) {
        auto* publish = new QPushButton(zk::tr(QStringLiteral("shopcln_go_publish")));
        publish->setObjectName(QStringLiteral("shop_clone_report_publish"));
        publish->setProperty("variant", QStringLiteral("filled"));
        ShopCloneReportController* c = &controller;
        connect(publish, &QPushButton::clicked, this, [c] { c->publish(); });
        auto* barBox = new QWidget;
        auto* b = new QVBoxLayout(barBox);
        b->setContentsMargins(16, 8, 16, 12);
        b->addWidget(publish);
        column->addWidget(barBox);
    }
    // The state passed in is ignored, as rebuild() reads the current one from the controller
    // itself.
    controller.state().changes(this, [this](const ShopClonePagedState<ShopCloneIssue>&) { rebuild(); });
    rebuild();
}

// Picks one of four contents, and the order is the rule: loaded items come first, so an error or a
// running load never replaces rows already on show. Error, loading and the empty text are
// considered only when there are no items.
void ShopCloneReportView::rebuild() {
    namespace d = shop_clone_list_views_detail;
    shopFormClear(m_rows);
    // The count tells whether a filter is set, not which one: level 2 shows 1, level 0 shows 0.
    // The cast gives null when the page has no filter button, and the line then does nothing.
    if (auto* filter = qobject_cast<AppFilterButton*>(m_filter)) filter->setCount(m_c.level() != 0 ? 1 : 0);
    const ShopClonePagedState<ShopCloneIssue>& s = m_c.state().get();
    ShopCloneReportController* c = &m_c;
    if (!s.items.isEmpty()) {
        QList<QWidget*> rows;
        for (int i = 0; i < s.items.size(); ++i) rows << d::issueRow(s.items[i], i);
        m_rows->addWidget(appDividedCard(rows, QStringLiteral("shop_clone_report_rows"), QMargins(0, 4, 0, 4), 16));
        // A non-empty next means there is a further page to ask for; on the last page the button
        // is left out.
        if (!s.next.isEmpty())
            m_rows->addWidget(d::more(QStringLiteral("shop_clone_report_more"), s.loadingMore, [c] { c->more(); }));
    } else if (s.error) {
        m_rows->addWidget(d::error(QStringLiteral("shop_clone_report_error"), [c] { c->reload(); }));
    } else if (s.loading) {
        // This stretch and the one at the end of the method share the free height, which centres
        // the logo vertically. In the other cases the end stretch alone pushes the content to the
        // top.
        m_rows->addStretch(1);
        m_rows->addWidget(d::busy(QStringLiteral("shop_clone_report_loading"), m_time), 0, Qt::AlignHCenter);
    } else {
        auto* empty = new AppEmptyState(AppIcon::factCheck, zk::tr(QStringLiteral("shopcln_report_empty")));
        empty->setObjectName(QStringLiteral("shop_clone_report_empty"));
        m_rows->addWidget(empty);
    }
    m_rows->addStretch(1);
}

// The same order as in the report page: scrollInto() has to set m_rows before the subscription and
// the first rebuild().
ShopCloneListView::ShopCloneListView(ShopCloneListController& controller, std::function<void()> onBack, TimeSource time,
                                     QWidget* parent)
    : QWidget(parent), m_c(controller), m_time(std::move(time)) {
    // A page built after a change of language shows the controller's texts in it.
    controller.followLanguage();
    namespace d = shop_clone_list_views_detail;
    setObjectName(QStringLiteral("shop_clone_list_page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.backAction = std::move(onBack);
    column->addWidget(new AppbarWidget(std::move(bar), this));
    QScrollArea* scroll = d::scrollInto(column, &m_rows, QStringLiteral("shop_clone_list"));
    ShopCloneListController* c = &controller;
    // The pull gets the result of load() handed back to it. It is attached to the scroll area, not
    // to the rows, so clearing the rows does not touch it.
    new PullRefresh(scroll, [c] { return c->load(false); });
    controller.state().changes(this, [this](const ShopClonePagedState<ShopCloneJob>&) { rebuild(); });
    rebuild();
}

// Follows the report's order of cases: items, then error, then loading, then the empty text. A
// failed or running load therefore leaves the jobs already shown in place.
void ShopCloneListView::rebuild() {
    namespace d = shop_clone_list_views_detail;
    shopFormClear(m_rows);
    const ShopClonePagedState<ShopCloneJob>& s = m_c.state().get();
    ShopCloneListController* c = &m_c;
    if (!s.items.isEmpty()) {
        QList<QWidget*> rows;
        for (const ShopCloneJob& job : s.items) {
            // The tap comes long after this loop, when the state's list may have been replaced, so
            // the handler keeps its own copy of the id and not a reference to the job.
            const QString id = job.jobid;
            rows << d::jobRow(job, [c, id] { c->open(id); });
        }
        m_rows->addWidget(appDividedCard(rows, QStringLiteral("shop_clone_list_rows"), QMargins(0, 4, 0, 4), 16));
        if (!s.next.isEmpty())
            m_rows->addWidget(d::more(QStringLiteral("shop_clone_list_more"), s.loadingMore, [c] { c->more(); }));
    } else if (s.error) {
        m_rows->addWidget(d::error(QStringLiteral("shop_clone_list_error"), [c] { c->reload(); }));
    } else if (s.loading) {
        m_rows->addStretch(1);
        m_rows->addWidget(d::busy(QStringLiteral("shop_clone_list_loading"), m_time), 0, Qt::AlignHCenter);
    } else {
        auto* empty = new AppEmptyState(AppIcon::copy, zk::tr(QStringLiteral("shopcln_jobs_empty")));
        empty->setObjectName(QStringLiteral("shop_clone_list_empty"));
        m_rows->addWidget(empty);
    }
    m_rows->addStretch(1);
}

}  // namespace zk
