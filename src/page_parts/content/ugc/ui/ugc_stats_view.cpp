/*
 * Shows a page of statistics under a bar and a strip of day ranges. A change of the controller's
 * state leads to rebuild(), which empties the column and fills it with a loading mark, a failure
 * notice or the figures, charts and distributions. The figures sit in a grid that placeCells()
 * lays out again when a resize changes how many columns fit. open() creates controller and page,
 * gives the controller to the page, starts it and pushes the page on the navigator.
 */
#include "page_parts/content/ugc/ui/ugc_stats_view.h"

#include "core/ready_task.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/content/ugc/ugc_stats_controller.h"
#include "page_parts/content/ugc/ui/ugc_day_chart.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/content/ugc/ugc_stats_rules.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/scaled_label.h"
#include "widgets/ui/text_scale.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace ugc_stats_view_detail {

// A box in the field-fill colour: its label above its figure.
class Cell : public QWidget {
public:
    // Both labels are plain text, so anything that looks like markup shows as written. The
    // background is left to paintEvent(), which reads the theme colour at each paint.
    Cell(const QString& id, const QString& label, const QString& value) {
        setObjectName(QStringLiteral("ugc_stats_cell-") + id);
        setAttribute(Qt::WA_StyledBackground, false);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(12, 12, 12, 12);
        col->setSpacing(4);
        auto* l = new QLabel(label);
        l->setTextFormat(Qt::PlainText);
        l->setFont(KitTextScale::sized(l->font(), 12));
        l->setProperty("textRole", QStringLiteral("soft"));
        col->addWidget(l);
        auto* v = new QLabel(value);
        v->setTextFormat(Qt::PlainText);
        QFont f = KitTextScale::sized(v->font(), 16);
        f.setWeight(QFont::DemiBold);
        v->setFont(f);
        v->setObjectName(QStringLiteral("ugc_stats_value"));
        col->addWidget(v);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(presentThemeColor().fieldFill());
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

// One bucket: its name, a bar filled to its share of the largest, its count.
class DistBar : public QWidget {
public:
    // fill is a fraction of the width: 0.25 on a bar 120 wide paints 30. At 0 or below only the
    // track is drawn.
    explicit DistBar(double fill) : m_fill(fill) { setFixedHeight(8); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const ThemeColor& theme = presentThemeColor();
        QColor track = theme.divider();
        p.setBrush(track);
        p.drawRoundedRect(QRectF(rect()), 4, 4);
        if (m_fill <= 0) return;
        p.setBrush(theme.primary());
        p.drawRoundedRect(QRectF(0, 0, width() * m_fill, height()), 4, 4);
    }

private:
    double m_fill;
};

// The rows are those ugcStatBars() returns, not the items themselves, so labels and fills are
// settled there. The box comes back without a parent; the caller has to add it to a layout, which
// takes it over.
QWidget* dist(const QString& key, const QList<UgcStatDist>& items) {
    QList<UgcStatBucket> buckets;
    for (const UgcStatDist& d : items) buckets << UgcStatBucket{d.id, d.name, d.count};
    auto* box = new QWidget;
    box->setObjectName(key);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    for (const UgcStatBar& b : ugcStatBars(buckets)) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("ugc_stats_dist-") + b.id);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        auto* name = new QLabel(b.label);
        name->setTextFormat(Qt::PlainText);
        name->setFont(KitTextScale::sized(name->font(), 13));
        // Ignored keeps a long name from widening the row. Name and bar share what the count
        // leaves at 2 to 3, so the bars line up as long as the counts fit in their 28 pixels.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        h->addWidget(name, 2);
        h->addWidget(new DistBar(b.fill), 3, Qt::AlignVCenter);
        auto* count = new QLabel(QString::number(b.count));
        count->setTextFormat(Qt::PlainText);
        count->setFont(KitTextScale::sized(count->font(), 12));
        count->setProperty("textRole", QStringLiteral("soft"));
        count->setMinimumWidth(28);
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        h->addWidget(count);
        col->addWidget(row);
    }
    return box;
}

}  // namespace ugc_stats_view_detail

// The page holds the controller by reference and its callbacks hold a bare pointer, so the
// controller must live as long as the page; open() sees to that by making it the page's child.
UgcStatsView::UgcStatsView(UgcStatsController& controller, TimeSource time, std::function<void()> back,
                           QWidget* parent)
    : QWidget(parent), m_c(controller), m_time(std::move(time)) {
    setObjectName(QStringLiteral("ugc_stats_page"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_title.set(zk::tr(QStringLiteral("ugc_stats_title")));
    AppbarArgs bar;
    // The bar gets the title's address, which is why the title is a member and not a local.
    bar.title = &m_title;
    bar.backAction = std::move(back);
    col->addWidget(new AppbarWidget(std::move(bar), this));
    QStringList labels;
    // A tab's index goes to setRange() as it is, and the state's range is used as a tab index, so
    // the labels have to keep the order of kDays.
    for (const int n : UgcStatsController::kDays)
        labels << zk::trCount(QStringLiteral("ugc_stats_days"), n);
    UgcStatsController* c = &controller;
    m_tabs = new AppTabStrip(labels, controller.state().get().range, [c](int i) { c->setRange(i); }, true, {}, m_time);
    m_tabs->setObjectName(QStringLiteral("ugc_stats_tabs"));
    col->addWidget(new AppPageFrame(m_tabs));
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("ugc_stats_scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget;
    m_rows = new QVBoxLayout(host);
    m_rows->setSpacing(0);
    // The page's own margins are added to the frame's, so the content keeps its 16 at the sides
    // even when the frame passes 0.
    AppPageFrame::scroll(host, [this](QMargins frame) { m_rows->setContentsMargins(QMargins(16, 8, 16, 32) + frame); });
    m_scroll->setWidget(host);
    col->addWidget(m_scroll, 1);
    new PullRefresh(m_scroll, [c] { return c->load(true); });
    controller.state().changes(this, [this](const UgcStatsState&) { rebuild(); });
    rebuild();
}

void UgcStatsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // m_cells is null while no figures are shown. The cells move only when the column count
    // changes; other resizes leave the grid as it is.
    if (m_cells && ugcStatsColumns(m_rows->contentsRect().width()) != m_columns) placeCells();
}

void UgcStatsView::placeCells() {
    if (!m_cells) return;
    takeLayoutWidgets(m_cells);  // the same cells go back in, in as many columns as fit
    // Before the first layout pass the content width can be 0; the page's width less 16 at both
    // sides is used then.
    m_columns = ugcStatsColumns(m_rows->contentsRect().width() > 0 ? m_rows->contentsRect().width() : width() - 32);
    // Fills row by row: with 2 columns, index 3 lands in row 1, column 1.
    for (int i = 0; i < m_cellWidgets.size(); ++i) m_cells->addWidget(m_cellWidgets[i], i / m_columns, i % m_columns);
    // All three columns are set again, because a grid keeps the stretch of a column that no longer
    // holds a cell and would leave room for it.
    for (int c = 0; c < 3; ++c) m_cells->setColumnStretch(c, c < m_columns ? 1 : 0);
}

// Builds the rows anew from the state. Loading is tested first, so it hides an earlier failure or
// earlier figures; past the failure test s.stats is known to be set.
void UgcStatsView::rebuild() {
    namespace d = ugc_stats_view_detail;
    const UgcStatsState& s = m_c.state().get();
    m_tabs->setIndex(s.range);
    clearLayoutLater(m_rows);
    // Both refer to widgets just cleared from the column. Resetting them here keeps resizeEvent()
    // and placeCells() off those, also when the loading or failure branch returns early.
    m_cells = nullptr;
    m_cellWidgets.clear();
    UgcStatsController* c = &m_c;
    if (s.loading) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.time = m_time;
        auto* logo = new AppLogoBusy(std::move(busy));
        logo->setObjectName(QStringLiteral("ugc_stats_loading"));
        m_rows->addStretch(1);
        m_rows->addWidget(logo, 0, Qt::AlignHCenter);
        m_rows->addStretch(1);
        return;
    }
    if (s.failed || !s.stats) {
        AppLoadFailStateArgs args;
        if (s.failure) args.result = s.failure->result();
        args.message = zk::tr(QStringLiteral("msg_load_failed"));
        args.onRetry = [c] { c->refresh(); };
        args.deniedKey = QStringLiteral("ugc_stats_denied");
        auto* fail = new AppLoadFailState(std::move(args));
        fail->setObjectName(QStringLiteral("ugc_stats_failed"));
        m_rows->addWidget(fail);
        m_rows->addStretch(1);
        return;
    }
    const UgcStats& st = *s.stats;
    auto* note = new ClampedLabel(zk::tr(QStringLiteral("ugc_stats_utc")), 2);
    note->setObjectName(QStringLiteral("ugc_stats_utc"));
    note->setFont(KitTextScale::sized(note->font(), 12));
    note->setProperty("textRole", QStringLiteral("soft"));
    m_rows->addWidget(note);
    m_rows->addSpacing(12);
    // Totals, each only when the server reported it.
    const auto add = [this](const char* id, const char* key, const QString& value) {
        // Only collects the cell; it gets its place in the grid from placeCells(), which therefore
        // has to run after the last add().
        m_cellWidgets << new d::Cell(QString::fromLatin1(id), zk::tr(QString::fromLatin1(key)), value);
    };
    // Reads the value without a test, so each call below stands behind a check of the same field.
    const auto plain = [](const std::optional<qint64>& v) { return QString::number(*v); };
    if (st.reviews) add("reviews", "ugc_stats_reviews", plain(st.reviews));
    if (st.comments) add("comments", "ugc_stats_comments", plain(st.comments));
    if (st.notes) add("notes", "ugc_stats_notes", plain(st.notes));
    if (st.rants) add("rants", "ugc_stats_rants", plain(st.rants));
    if (const std::optional<QString> ratio = ugcFollowupRatio(st.reviews, st.followups))
        add("followup", "ugc_stats_followup_ratio", *ratio);
    if (st.windowPosts) add("new_posts", "ugc_stats_new_posts", ugcStatsDelta(*st.windowPosts));
    if (st.windowReviews) add("new_reviews", "ugc_stats_new_reviews", ugcStatsDelta(*st.windowReviews));
    if (st.windowRants) add("new_rants", "ugc_stats_new_rants", ugcStatsDelta(*st.windowRants));
    auto* grid = new QWidget;
    m_cells = new QGridLayout(grid);
    m_cells->setContentsMargins(0, 0, 0, 0);
    m_cells->setHorizontalSpacing(8);
    m_cells->setVerticalSpacing(8);
    placeCells();
    m_rows->addWidget(grid);
    const auto section = [this](const char* key) { m_rows->addWidget(new AppFormSection(zk::tr(QString::fromLatin1(key)))); };
    QList<UgcChartDay> trend, daily;
    bool scored = false;
    // A day without a score keeps its place in the trend with no value, while a day without a post
    // count enters the daily chart as 0. If no day has a score, the trend chart is left out.
    for (const UgcStatPoint& p : st.series) {
        trend << UgcChartDay{p.dayMs, p.score()};
        daily << UgcChartDay{p.dayMs, double(p.posts.value_or(0))};
        scored = scored || p.score().has_value();
    }
    if (scored) {
        section("ugc_stats_rating_trend");
        m_rows->addWidget(new UgcDayChart(QStringLiteral("ugc_stats_trend"), trend, true));
    }
    if (!st.series.isEmpty()) {
        section("ugc_stats_daily");
        m_rows->addWidget(new UgcDayChart(QStringLiteral("ugc_stats_daily"), daily, false));
    }
    if (st.rating && st.rating->n > 0) {
        section("ugc_stats_stars");
        QList<UgcStatDist> stars;
        // Goes from five stars down to one. dist counts from 0, so i = 4 makes the item "5" with
        // dist.value(4); value() gives 0 for an index that dist lacks.
        for (int i = 4; i >= 0; --i) {
            const QString n = QString::number(i + 1);
            stars << UgcStatDist{n, QStringLiteral("★ ") + n, st.rating->dist.value(i)};
        }
        auto* head = new QLabel(st.rating->shown() + QStringLiteral(" · ") + QString::number(st.rating->n));
        head->setTextFormat(Qt::PlainText);
        QFont f = KitTextScale::sized(head->font(), 20);
        f.setWeight(QFont::DemiBold);
        head->setFont(f);
        head->setObjectName(QStringLiteral("ugc_stats_score"));
        m_rows->addWidget(head);
        m_rows->addSpacing(6);
        m_rows->addWidget(d::dist(QStringLiteral("ugc_stats_star_dist"), stars));
    }
    if (!st.tags.isEmpty()) {
        section("ugc_stats_tags");
        m_rows->addWidget(d::dist(QStringLiteral("ugc_stats_tag_dist"), st.tags));
    }
    if (!st.rantReasons.isEmpty()) {
        section("ugc_stats_reasons");
        m_rows->addWidget(d::dist(QStringLiteral("ugc_stats_reason_dist"), st.rantReasons));
    }
    // Takes up the spare height, so a short page keeps its sections at the top.
    m_rows->addStretch(1);
}

QCoro::Task<std::any> UgcStatsView::open(QString target, UgcStatsDeps deps, TimeSource time) {
    RootNavigator* nav = rootNavigator();
    if (!nav) return readyTask(std::any());
    auto* controller = new UgcStatsController(1, std::move(target), std::move(deps));
    auto* page = new UgcStatsView(*controller, std::move(time), [nav] { nav->pop(); });
    // From here the page deletes the controller. start() comes after the page has subscribed, so
    // the changes it causes reach rebuild().
    controller->setParent(page);
    controller->start();
    return nav->pushPlain(QStringLiteral("ugc_stats"), {}, page, {});
}

}  // namespace zk
