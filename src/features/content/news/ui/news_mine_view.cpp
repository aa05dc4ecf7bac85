/*
 * Puts an app bar and one scrolling list on the page and fills them from the controller. The
 * constructor builds the fixed parts once and wires the callbacks; rebuild() then runs at the end
 * of construction and again on each change of the controller's revision. It discards the widgets
 * in m_headerBox, makes the score card, the chips and a busy or empty notice anew, and turns the
 * visible articles into NewsRow values for the list. Input goes the other way: chips, scrolling
 * and pull-to-refresh call the controller. m_headerBox and m_list must exist before the first
 * rebuild().
 */
#include "features/content/news/ui/news_mine_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/content/news/news_mine_controller.h"
#include "features/content/news/news_open.h"
#include "features/content/news/ui/news_row_list.h"
#include "layout/ui/appbar_widget.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace news_mine_view_detail {

// The chips pass the values 0 to 4 here and to setFilter(). 1 to 4 use the same text keys as the
// state badges in the rows, so a chip and its badges read alike; 0 falls to the default and reads
// as all.
QString filterLabel(int value) {
    switch (value) {
        case 1:
            return zk::tr(QStringLiteral("news_state_pending_short"));
        case 2:
            return zk::tr(QStringLiteral("news_state_published_short"));
        case 3:
            return zk::tr(QStringLiteral("news_state_rejected_short"));
        case 4:
            return zk::tr(QStringLiteral("news_state_hidden_short"));
        default:
            return zk::tr(QStringLiteral("news_filter_all"));
    }
}

// An invalid color, passed as {}, leaves the label's own palette untouched, which is how the large
// figures keep the normal text colour.
QLabel* text(const QString& s, double points, bool bold, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(s, parent);
    // QLabel guesses the format by default and would render a string that looks like HTML as
    // markup.
    l->setTextFormat(Qt::PlainText);
    QFont f = KitTextScale::sized(l->font(), points);
    if (bold) f.setWeight(QFont::Bold);
    l->setFont(f);
    if (color.isValid()) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, color);
        l->setPalette(pal);
    }
    return l;
}

// The thin bar filled to score / 100.
class ScoreBar : public QWidget {
public:
    // Clamping here keeps the fill inside the track whatever the score: 130 is held as 100 and -5
    // as 0.
    ScoreBar(qint64 score, QWidget* parent) : QWidget(parent), m_score(std::clamp<qint64>(score, 0, 100)) {
        setFixedHeight(6);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeColor& theme = presentThemeColor();
        p.setPen(Qt::NoPen);
        p.setBrush(theme.fieldFill());
        p.drawRoundedRect(rect(), 3, 3);
        p.setBrush(theme.primary());
        // Multiplying before dividing keeps the fraction: 300 pixels at score 75 give 22500 / 100
        // = 225. The radius of 3 is half the fixed height of 6, so the ends are fully round.
        p.drawRoundedRect(QRect(0, 0, int(width() * m_score / 100), height()), 3, 3);
    }

private:
    qint64 m_score;
};

}  // namespace news_mine_view_detail

// deps is moved into m_deps, so everything below has to read m_deps and not the parameter. The
// list is made before the config subscription and the callbacks, because those work on m_list.
NewsMineView::NewsMineView(NewsMineController& controller, NewsViewDeps deps, QWidget* parent)
    : QWidget(parent), m_c(controller), m_deps(std::move(deps)) {
    namespace d = news_mine_view_detail;
    setObjectName(QStringLiteral("news_mine_view"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller.title();
    if (m_deps.publish) {
        QPushButton* publish = new QPushButton(AppIcons::icon(AppIcon::editNote, presentThemeColor().primary()), {});
        publish->setObjectName(QStringLiteral("news_mine_publish"));
        publish->setToolTip(zk::tr(QStringLiteral("news_publish")));
        publish->setAccessibleName(zk::tr(QStringLiteral("news_publish")));
        publish->setFlat(true);
        // The button holds its own copy of the function, so a click does not reach back into
        // m_deps.
        const std::function<void()> open = m_deps.publish;
        connect(publish, &QPushButton::clicked, this, [open] { open(); });
        bar.trailing = publish;
    }
    column->addWidget(new AppbarWidget(std::move(bar), content));
    m_list = new NewsRowList(content);
    m_list->setObjectName(QStringLiteral("news_mine_list"));
    auto* header = new QWidget;
    // This layout stays for the life of the page; rebuild() only swaps what is in it.
    m_headerBox = new QVBoxLayout(header);
    m_headerBox->setContentsMargins(16, 12, 16, 4);
    m_headerBox->setSpacing(12);
    m_list->setHeader(header);
    column->addWidget(m_list, 1);
    if (m_deps.config) {
        // A new config replaces the list's picture source and repaints it. Without a config the
        // source keeps its empty loader, and covers stay as plain placeholders.
        m_deps.config->subscribe(this, [this](const NewsConfig& config) {
            m_list->setPictures({config, m_deps.thumbs});
        });
    }
    // The scroll callback belongs to the list and could still fire once the controller is
    // destroyed; the QPointer turns null then and the callback returns.
    QPointer<NewsMineController> guard = &controller;
    m_list->onTap = [](const NewsRow& row) {
        // The busy footer is a row of the same list and can be tapped too, so the kind is checked
        // before an article is opened.
        if (row.kind == NewsRow::Kind::mine) openNewsDetail(row.card.newsid);
    };
    m_list->onScrolled = [guard](int offset, int remaining) {
        if (!guard) return;
        guard->onScroll(offset);
        // Asks for the next page before the end is reached: at a maximum of 1000 and an offset of
        // 700, 300 pixels remain and the call is made. It is repeated for each scroll report
        // inside that distance.
        if (remaining < 400) guard->loadMore();
    };
    NewsMineController* c = &controller;
    new PullRefresh(m_list, [c] { return c->reload(); });
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));
    controller.revision().changes(this, [this](int) { rebuild(); });
    rebuild();
}

// Works on one copy of the stats, so all figures on the card come from the same moment. The card
// is not updated in place; rebuild() makes a new one.
QWidget* NewsMineView::scoreCard(QWidget* parent) {
    namespace d = news_mine_view_detail;
    const AuthorStats s = m_c.stats().get();
    const ThemeColor& theme = presentThemeColor();
    auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16), parent);
    card->setObjectName(QStringLiteral("news_score_card"));
    card->addChild(d::text(zk::tr(QStringLiteral("news_reputation")), 13, false, theme.soft(), card));
    auto* scoreRow = new QWidget(card);
    auto* sr = new QHBoxLayout(scoreRow);
    sr->setContentsMargins(0, 0, 0, 0);
    sr->setSpacing(6);
    auto* score = d::text(QString::number(s.score), 32, true, {}, scoreRow);
    score->setObjectName(QStringLiteral("news_score_value"));
    // Both labels are aligned to the bottom, so the small "/ 100" sits at the foot of the large
    // number instead of floating at its middle.
    sr->addWidget(score, 0, Qt::AlignBottom);
    sr->addWidget(d::text(QStringLiteral("/ 100"), 14, false, theme.soft(), scoreRow), 0, Qt::AlignBottom);
    sr->addStretch(1);
    if (s.badge) {
        auto* badge = new AppBadge(zk::tr(QStringLiteral("news_badge")), BadgeTone::primary,
                                   AppIcon::verifiedUserFilled, scoreRow);
        badge->setObjectName(QStringLiteral("news_score_badge"));
        sr->addWidget(badge, 0, Qt::AlignVCenter);
    }
    card->addChild(scoreRow);
    card->addChild(new d::ScoreBar(s.score, card));
    auto* nums = new QWidget(card);
    auto* nr = new QHBoxLayout(nums);
    nr->setContentsMargins(0, 4, 0, 0);
    const QList<QPair<qint64, QString>> figures{{s.submitted, QStringLiteral("news_stat_submitted")},
                                                {s.approved, QStringLiteral("news_stat_approved")},
                                                {s.likes, QStringLiteral("news_stat_likes")}};
    for (const auto& [n, key] : figures) {
        auto* cell = new QWidget(nums);
        auto* c = new QVBoxLayout(cell);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(2);
        c->addWidget(d::text(compactCount(n), 18, true, {}, cell), 0, Qt::AlignHCenter);
        c->addWidget(d::text(zk::tr(key), 12, false, theme.soft(), cell), 0, Qt::AlignHCenter);
        // Equal stretch gives each figure the same share of the width, however long its number or
        // caption is.
        nr->addWidget(cell, 1);
    }
    card->addChild(nums);
    auto* hint = d::text(zk::tr(QStringLiteral("news_reputation_hint")), 11, false, theme.onSurfaceFaint(), card);
    hint->setWordWrap(true);
    card->addChild(hint);
    return card;
}

// Makes one checkable button per filter value. Which one is checked is read from the controller on
// each build and not remembered here.
QWidget* NewsMineView::chips(QWidget* parent) {
    namespace d = news_mine_view_detail;
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("news_mine_filters"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    NewsMineController* c = &m_c;
    for (int value : {0, 1, 2, 3, 4}) {
        auto* chip = new QPushButton(d::filterLabel(value), row);
        chip->setObjectName(QStringLiteral("news_mine_filter_") + QString::number(value));
        chip->setCheckable(true);
        chip->setChecked(m_c.filter().get() == value);
        chip->setFixedHeight(32);
        // clicked is emitted by the user's click but not by setChecked(), so marking the current
        // chip above cannot call setFilter().
        connect(chip, &QPushButton::clicked, this, [c, value] { c->setFilter(value); });
        h->addWidget(chip);
    }
    h->addStretch(1);
    return row;
}

// Safe to call repeatedly: the header is emptied first and the list receives its complete new rows
// each time.
void NewsMineView::rebuild() {
    // A rebuild can be set off from a click on one of these very buttons, and deleting the button
    // at once would destroy it while its signal is still being delivered.
    clearLayoutLater(m_headerBox);
    QWidget* host = m_headerBox->parentWidget();
    m_headerBox->addWidget(scoreCard(host));
    m_headerBox->addWidget(chips(host));
    const QList<NewsMineItem> visible = m_c.visible();
    // The busy notice is for a load with nothing held yet. If items() has entries but visible()
    // has none, the empty notice is shown even during a load; if articles are visible, neither
    // appears.
    if (m_c.loading().get() && m_c.items().get().isEmpty()) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.time = m_deps.time;
        auto* w = new AppLogoBusy(std::move(busy), host);
        w->setObjectName(QStringLiteral("news_mine_loading"));
        m_headerBox->addSpacing(24);
        m_headerBox->addWidget(w, 0, Qt::AlignHCenter);
    } else if (visible.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::editNote, zk::tr(QStringLiteral("news_mine_empty")), host);
        empty->setObjectName(QStringLiteral("news_mine_empty"));
        m_headerBox->addSpacing(24);
        m_headerBox->addWidget(empty, 0, Qt::AlignHCenter);
        if (m_deps.publish) {
            auto* publish = new QPushButton(AppIcons::icon(AppIcon::edit, presentThemeColor().onPrimary()),
                                            zk::tr(QStringLiteral("news_publish")), host);
            publish->setObjectName(QStringLiteral("news_mine_empty_publish"));
            publish->setProperty("variant", QStringLiteral("filled"));
            const std::function<void()> open = m_deps.publish;
            connect(publish, &QPushButton::clicked, this, [open] { open(); });
            m_headerBox->addWidget(publish, 0, Qt::AlignHCenter);
        }
        m_headerBox->addSpacing(24);
    }
    QList<NewsRow> rows;
    for (const NewsMineItem& i : visible) {
        NewsRow r;
        r.kind = NewsRow::Kind::mine;
        // The delegate reads title, cover and state from r.card, and the creation time, views and
        // reject reason from r.mine, so both are filled.
        r.card = i.card;
        r.mine = i;
        r.key = QStringLiteral("news_mine_") + i.card.newsid;
        rows << r;
    }
    // Without visible articles the header already carries the busy or empty notice, so no footer
    // is added beneath it.
    if (!visible.isEmpty() && m_c.loadingMore().get()) {
        NewsRow footer;
        footer.kind = NewsRow::Kind::footer;
        footer.footerBusy = true;
        footer.footer = zk::tr(QStringLiteral("loading"));
        rows << footer;
    }
    m_list->setRows(rows);
    // setRows() signals nothing when the rows are equal, so the repaint is asked for here, which
    // also redraws the relative times.
    m_list->viewport()->update();
}

}  // namespace zk
