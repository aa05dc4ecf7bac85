/*
 * Shows one public app with its rating and lets the user rate it. The constructor lays out the
 * fixed facts once from the app it is given, while the score, the stars and the last line are left
 * blank and filled by sync(). A tap on the stars goes to the AppDetailState, whose observable
 * values then call sync() again, so data runs one way from the state to the widgets.
 */
#include "features/home/apps/ui/app_info_panel.h"

#include "core/translator.h"
#include "features/home/apps/app_detail_state.h"
#include "widgets/ui/app_icon_view.h"
#include "features/home/apps/ui/apps_ui_util.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_star_rating.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zk {

namespace app_info_panel_detail {

// A statistic: the value over its translated label, right-aligned.
QWidget* stat(const QString& key, const QString& value, QLabel** valueLabel, QWidget* parent) {
    // The key does three jobs: object name of the box, translation key of the caption and, with
    // "_value" added, object name of the value label.
    auto* box = new QWidget(parent);
    box->setObjectName(key);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QLabel* v = appsLabel(value, 14, false, false, box);
    v->setObjectName(key + QStringLiteral("_value"));
    QFont f = v->font();
    f.setWeight(QFont::DemiBold);
    v->setFont(f);
    v->setAlignment(Qt::AlignRight);
    QLabel* l = appsLabel(zk::tr(key), 11, true, false, box);
    l->setAlignment(Qt::AlignRight);
    col->addWidget(v);
    col->addWidget(l);
    // Handed out only for a value that changes later. The score asks for it; rank and clicks pass
    // null and stay as built.
    if (valueLabel) *valueLabel = v;
    return box;
}

}  // namespace app_info_panel_detail

// The state gets a copy of app, because the layout below still reads it, and has the panel as its
// parent, so it is deleted with the panel.
AppInfoPanel::AppInfoPanel(PublicApp app, AppsActions actions, QWidget* parent)
    : QWidget(parent), m_state(new AppDetailState(app, std::move(actions), this)) {
    namespace d = app_info_panel_detail;
    setObjectName(QStringLiteral("app_info_panel"));
    // Maximum makes the height hint an upper limit, so spare room in the surrounding layout does
    // not stretch the card.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 0, 20, 12);
    col->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    header->addWidget(new AppIconView({app.icon, app.name, 56, app.verified, {}}, this), 0, Qt::AlignTop);
    header->addSpacing(12);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    QLabel* name = appsLabel(app.name, 16, false, true, this);
    name->setObjectName(QStringLiteral("apps_info_name"));
    // Lets a long name be cut off instead of squeezing the statistics on the right.
    name->setMinimumWidth(1);
    names->addWidget(name);
    if (!app.category.isEmpty()) {
        QLabel* category = appsLabel(app.category, 12, true, false, this);
        category->setObjectName(QStringLiteral("apps_info_category"));
        names->addWidget(category);
    }
    header->addLayout(names, 1);
    header->setAlignment(names, Qt::AlignTop);
    header->addSpacing(8);
    auto* stats = new QVBoxLayout;
    stats->setSpacing(0);
    // An app with rank 0 or below is treated as unranked, and the score moves up to the top.
    if (app.rank > 0) {
        stats->addWidget(d::stat(QStringLiteral("apps_rank"), QString::number(app.rank), nullptr, this));
        stats->addSpacing(4);
    }
    stats->addWidget(d::stat(QStringLiteral("apps_score"), QString(), &m_score, this));
    header->addLayout(stats);
    header->setAlignment(stats, Qt::AlignTop);
    col->addLayout(header);

    if (!app.remark.isEmpty()) {
        col->addSpacing(10);
        QLabel* remark = appsLabel(app.remark, 13, true, false, this);
        remark->setObjectName(QStringLiteral("apps_info_remark"));
        remark->setWordWrap(true);
        col->addWidget(remark);
    }

    col->addSpacing(12);
    auto* rateRow = new QHBoxLayout;
    rateRow->setSpacing(0);
    AppDetailState* state = m_state;
    // Built with value 0 and only reporting taps; the value shown is set by sync() from the state.
    m_stars = new AppStarRating({0, [state](int score) { state->rate(score); }, 32, 5}, this);
    m_stars->setObjectName(QStringLiteral("apps_stars"));
    m_stars->setMaximumWidth(m_stars->sizeHint().width());
    rateRow->addWidget(m_stars, 1, Qt::AlignLeft | Qt::AlignBottom);
    rateRow->addSpacing(8);
    rateRow->addWidget(d::stat(QStringLiteral("apps_clicks"), QString::number(app.clicks), nullptr, this), 0,
                       Qt::AlignBottom);
    col->addLayout(rateRow);

    m_last = appsLabel(QString(), 11, true, false, this);
    m_last->setObjectName(QStringLiteral("apps_last_line"));
    col->addWidget(m_last);

    // Takes auto because the four observables hold different types. The value is ignored, as
    // sync() reads everything afresh.
    auto refresh = [this](const auto&) { sync(); };
    m_state->avg().changes(this, refresh);
    m_state->count().changes(this, refresh);
    m_state->mine().changes(this, refresh);
    m_state->shownScore().changes(this, refresh);
    // The subscriptions above report changes only, so the first state has to be drawn by hand.
    sync();
}

AppInfoPanel::~AppInfoPanel() = default;

// Redraws every changing part from the state and keeps nothing of its own, so calling it several
// times for one rating does no harm.
void AppInfoPanel::sync() {
    const std::optional<QString> score = m_state->scoreText();
    m_score->setText(score ? *score : zk::tr(QStringLiteral("apps_no_score")));
    m_stars->setValue(m_state->stars());
    const auto last = m_state->lastLine();
    m_last->setVisible(bool(last));
    // The pair holds a translation key and the number for its placeholder n: a second value of 4
    // puts "4" in the text. Without a pair the line is hidden.
    if (last) m_last->setText(zk::tr(last->first, {{QStringLiteral("n"), QString::number(last->second)}}));
}

}  // namespace zk
