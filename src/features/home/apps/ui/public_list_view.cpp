/*
 * Draws the public catalogue in two forms: a searchable page of rows and a panel with a grid of
 * tiles. The page renders what its PublicListController holds and sends search text, scroll
 * positions and the chosen category back to it, while the panel reads the app list inside
 * AppsActions. Each change of the app list rebuilds the rows or tiles, but whether an app is in
 * the user's list is followed by each row and tile on its own. Taps open or add an app through the
 * shared AppsActions, of which the widgets keep copies.
 */
#include "features/home/apps/ui/public_list_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/home/apps/public_app_actions.h"
#include "features/home/apps/public_list_controller.h"
#include "widgets/ui/app_icon_view.h"
#include "features/home/apps/ui/apps_ui_util.h"
#include "layout/ui/appbar_widget.h"
#include "routing/app_pages.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_star_rating.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/dict_service.h"
#include "widgets/ui/layout_clear.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace public_list_view_detail {

// A row or tile that runs an action when clicked (pressed and released inside).
class Tappable : public QWidget {
public:
    Tappable(std::function<void()> onTap, QWidget* parent = nullptr) : QWidget(parent), m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Accepting the press makes this widget receive the release; an ignored press would go on to
    // the parent.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        // Letting go outside the widget cancels the tap, as with a button.
        if (rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// The reactive mark of a row: a check while the app is in the user's list, else the add button.
QWidget* rowMark(const AppsActions& actions, qint64 id, QWidget* parent) {
    // Both widgets are built once and only their visibility changes, so adding or removing an app
    // does not rebuild the row.
    auto* box = new QWidget(parent);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    const ThemeColor& tc = presentThemeColor();
    auto* check = new QLabel(box);
    check->setObjectName(QStringLiteral("apps_in_mine_%1").arg(id));
    check->setPixmap(AppIcons::pixmap(AppIcon::check, tc.muted(), 18, box->devicePixelRatioF()));
    auto* add = new QToolButton(box);
    add->setObjectName(QStringLiteral("apps_add_%1").arg(id));
    add->setAutoRaise(true);
    add->setIcon(AppIcons::icon(AppIcon::plus, tc.primary(), 20));
    add->setToolTip(zk::tr(QStringLiteral("apps_add_to_mine")));
    QObject::connect(add, &QToolButton::clicked, box, [actions, id, box] { addPublicApp(actions, id, box); });
    line->addWidget(check);
    line->addWidget(add);
    // The parameter is auto and unused, so the same lambda serves the subscription and the direct
    // call with a dummy 0. It asks inMine() afresh each time.
    auto sync = [check, add, actions, id](const auto&) {
        const bool in = actions.inMine(id);
        check->setVisible(in);
        add->setVisible(!in);
    };
    // Without an observable list there is nothing to follow, so the mark is set once and stays.
    if (actions.mine) {
        actions.mine->subscribe(box, sync);
    } else {
        sync(0);
    }
    return box;
}

QWidget* row(const AppsActions& actions, const PublicApp& app, QWidget* parent) {
    // Captures copies of actions and app, so the tap does not depend on the list the row was built
    // from.
    auto* r = new Tappable([actions, app] { openPublicApp(actions, app); }, parent);
    r->setObjectName(QStringLiteral("apps_public_row_%1").arg(app.id));
    auto* line = new QHBoxLayout(r);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(16);
    line->addWidget(new AppIconView({app.icon, app.name, 40, app.verified, {}}, r));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* name = appsLabel(app.name, 14, false, false, r);
    name->setMinimumWidth(1);
    texts->addWidget(name);
    // The category stands in when the app has no remark, which keeps the second line in use.
    QLabel* sub = appsLabel(app.remark.isEmpty() ? app.category : app.remark, 12, true, false, r);
    sub->setMinimumWidth(1);
    texts->addWidget(sub);
    line->addLayout(texts, 1);
    auto* trailing = new QHBoxLayout;
    trailing->setSpacing(0);
    // One star used as a mark, not as a scale: filled once anyone has rated, empty before. The
    // average itself is in the label beside it.
    auto* star = new AppStarRating({app.count != 0 ? 1.0 : 0.0, {}, 14, 1}, r);
    star->setAccessibleName(QString());  // the score beside it says it
    trailing->addWidget(star);
    trailing->addSpacing(2);
    const QString score = appsScoreText(app);
    QLabel* scoreLabel = appsLabel(score.isEmpty() ? QStringLiteral("—") : score, 12, true, false, r);
    scoreLabel->setObjectName(QStringLiteral("apps_row_score"));
    trailing->addWidget(scoreLabel);
    trailing->addSpacing(4);
    trailing->addWidget(rowMark(actions, app.id, r));
    line->addLayout(trailing);
    return r;
}

// The compact form of row(): here the add button belongs to the icon, so membership is shown by
// setting or clearing the icon's add callback rather than by swapping widgets.
QWidget* tile(const AppsActions& actions, const PublicApp& app, QWidget* parent) {
    auto* t = new Tappable([actions, app] { openPublicApp(actions, app); }, parent);
    t->setObjectName(QStringLiteral("apps_tile_%1").arg(app.id));
    t->setMinimumWidth(72);
    auto* col = new QVBoxLayout(t);
    col->setContentsMargins(4, 8, 4, 8);
    col->setSpacing(4);
    auto* icon = new AppIconView({app.icon, app.name, 44, app.verified, {}, true}, t);
    const qint64 id = app.id;
    // The subscription is tied to the tile, while the icon is a child that is deleted separately,
    // so the callback checks that the icon still exists.
    QPointer<AppIconView> iconGuard(icon);
    auto sync = [iconGuard, actions, id, t](const auto&) {
        if (!iconGuard) return;
        if (actions.inMine(id)) {
            // An empty callback withdraws the add action, as the app is already in the user's
            // list.
            iconGuard->setOnAdd({});
        } else {
            iconGuard->setOnAdd([actions, id, t] { addPublicApp(actions, id, t); });
        }
    };
    if (actions.mine) {
        actions.mine->subscribe(t, sync);
    } else {
        sync(0);
    }
    col->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* name = appsLabel(app.name, 12, false, false, t);
    name->setAlignment(Qt::AlignHCenter);
    name->setMinimumWidth(1);
    col->addWidget(name);
    const QString score = appsScoreText(app);
    QLabel* sub = appsLabel(score.isEmpty() ? zk::tr(QStringLiteral("apps_no_score")) : score, 11, true, false, t);
    sub->setAlignment(Qt::AlignHCenter);
    col->addWidget(sub);
    return t;
}

}  // namespace public_list_view_detail

// The controller is kept by reference and must outlive the view. The search box is built before
// the subscriptions, because they compare against m_filterShown and use m_search.
PublicListView::PublicListView(PublicListController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("apps_public_view"));
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // The app bar gets only a pointer to this value, so it lives on the heap and is deleted when
    // the bar reports its destruction. That connection has no receiver object, so it still runs
    // while the view is being torn down.
    auto* title = new Rx<QString>(zk::tr(QStringLiteral("apps_public_title")));
    AppbarArgs bar;
    bar.title = title;
    bar.homeRoute = routePath(RouteId::homeServices);
    auto* appbar = new AppbarWidget(std::move(bar), content);
    connect(appbar, &QObject::destroyed, [title] { delete title; });
    col->addWidget(appbar);

    // Seeds the field from the controller, so a view built over a running search shows its text.
    // It comes before buildSearch(), which hands the text controller to the field.
    m_queryText.setText(controller.query().get());
    m_searchBox = new QWidget;
    auto* searchCol = new QVBoxLayout(m_searchBox);
    searchCol->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new AppPageFrame(m_searchBox, QMargins(16, 8, 16, 8)));
    buildSearch();
    // The filter button shows once the category dictionary has arrived.
    if (DictService* dict = controller.dict()) {
        dict->revision().changes(this, [this](const quint64&) {
            // Replacing the field interrupts typing, so it happens only when the availability of
            // categories differs from what the present field was built for.
            if (m_controller.hasCategories() != m_filterShown) buildSearch();
        });
    }

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("apps_public_list"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    m_rows = new QVBoxLayout(body);
    m_rows->setSpacing(0);
    AppPageFrame::scroll(body, [this](QMargins m) { m_rows->setContentsMargins(m.left(), 4, m.right(), 24); });
    m_scroll->setWidget(body);
    col->addWidget(m_scroll, 1);
    // The view reports the raw position and leaves the decision to the controller: at 850 of 1000,
    // 150 are left, which is within kMoreDistance of 200.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { m_controller.onScrolled(value, m_scroll->verticalScrollBar()->maximum()); });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
        // A first page that does not fill the list: nothing scrolls, so ask at once.
        if (max == 0 && !m_controller.apps().get().isEmpty()) m_controller.onScrolled(0, 0);
    });

    m_empty = appsLabel(QString(), 13, true, false);
    m_empty->setObjectName(QStringLiteral("apps_public_empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    col->addWidget(m_empty, 1);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));

    // This subscription also draws the first list, and rebuild() ends in syncEmpty(). The two
    // below need later changes only, since the first state is already set by rebuild() and
    // buildSearch().
    controller.apps().subscribe(this, [this](const QList<PublicApp>&) { rebuild(); });
    controller.loading().changes(this, [this](const bool&) { syncEmpty(); });
    controller.category().changes(this, [this](const QString& code) {
        // A field built without the filter button has no count to show; buildSearch() sets the
        // count when the button is added.
        if (m_filterShown) m_search->setFilterCount(code.isEmpty() ? 0 : 1);
    });
}

// Builds the search field anew, as the filter button is fixed by the arguments it is created with.
// The typed text survives because m_queryText belongs to the view and not to the field.
void PublicListView::buildSearch() {
    PublicListController* c = &m_controller;
    AppSearchFieldArgs sa;
    sa.controller = &m_queryText;
    sa.fieldKey = QStringLiteral("apps_search");
    sa.hint = zk::tr(QStringLiteral("apps_search_hint"));
    sa.onChanged = [c](const QString& t) { c->onQuery(t); };
    // Remembers which form the field was built in; the dictionary and category callbacks rely on
    // it.
    m_filterShown = c->hasCategories();
    if (m_filterShown) {
        sa.onFilter = [this, c] { openPublicFilter(this, *c); };
        sa.filterCount = c->category().get().isEmpty() ? 0 : 1;
    }
    // Null on the first call, where delete does nothing. Later, Qt takes the deleted field out of
    // the layout, so the new one takes its place.
    delete m_search;
    m_search = new AppSearchField(std::move(sa), m_searchBox);
    m_searchBox->layout()->addWidget(m_search);
}

// Draws the complete list again, also when the controller has only appended a page.
void PublicListView::rebuild() {
    namespace d = public_list_view_detail;
    clearLayoutLater(m_rows);
    const QList<PublicApp>& apps = m_controller.apps().get();
    QWidget* body = m_scroll->widget();
    for (int i = 0; i < apps.size(); ++i) {
        // The indent of 72 is the row's left margin of 16, its icon of 40 and the gap of 16, so
        // the divider starts under the text. Change it together with row().
        if (i > 0) m_rows->addWidget(new AppDivider(1, 72, 0, body));
        m_rows->addWidget(d::row(m_controller.actions(), apps[i], body));
    }
    m_rows->addStretch();
    syncEmpty();
}

// Exactly one of the list and the message is visible, and each has stretch 1, so they take the
// same space in turn. While a load runs the message is blank, so an unfinished search does not
// claim there are no apps.
void PublicListView::syncEmpty() {
    const bool none = m_controller.apps().get().isEmpty();
    m_scroll->setVisible(!none);
    m_empty->setVisible(none);
    m_empty->setText(m_controller.loading().get() ? QString() : zk::tr(QStringLiteral("apps_public_empty")));
}

OverlayEntry* openPublicFilter(QWidget* context, PublicListController& controller) {
    if (!context) return nullptr;
    // The sheet may still be open when the page's controller is gone, so the result is applied
    // through a guarded pointer.
    QPointer<PublicListController> c(&controller);
    // Read once on opening, so the groups stay the same while the sheet is open even if the
    // dictionary arrives meanwhile.
    const bool categories = controller.hasCategories();
    AppFilterBuilder<QString> groups = [categories](QWidget*, const QString& draft, std::function<void(QString)> update) {
        QList<QWidget*> out;
        if (!categories) return out;
        AppFilterGroupArgs group;
        group.title = zk::tr(QStringLiteral("apps_filter_category"));
        group.summary = zk::tr(QStringLiteral("filter_single"));
        // The picker works on the sheet's draft through update; the controller hears of a category
        // only through the callback given to openAppFilterSheet.
        group.child = new AppDictPicker({PublicListController::kCategoryDict, draft, std::move(update)});
        group.first = true;
        out << new AppFilterGroup(std::move(group));
        return out;
    };
    return openAppFilterSheet<QString>(context, std::move(groups), QStringLiteral("apps_filter"), QString(),
                                       controller.category().get(), std::nullopt, [c](const QString& code) {
                                           if (c) c->pickCategory(code);
                                       });
}

// Follows the shared list when there is one. Without it the panel is drawn once, and rebuild()
// then shows the empty notice.
PublicPanel::PublicPanel(AppsActions actions, std::function<void()> more, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("apps_public_panel"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(4, 0, 0, 0);
    head->addWidget(appsLabel(zk::tr(QStringLiteral("apps_public_title")), 13, true, false, this), 1);
    auto* moreButton = new QPushButton(zk::tr(QStringLiteral("apps_more")), this);
    moreButton->setObjectName(QStringLiteral("apps_more"));
    moreButton->setProperty("variant", QStringLiteral("text"));
    // Keeps its own copy of the callback; an empty one makes the button do nothing.
    connect(moreButton, &QPushButton::clicked, this, [more] {
        if (more) more();
    });
    head->addWidget(moreButton);
    col->addLayout(head);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_body);
    if (m_actions.publicApps) {
        m_actions.publicApps->subscribe(this, [this](const QList<PublicApp>&) { rebuild(); });
    } else {
        rebuild();
    }
}

void PublicPanel::rebuild() {
    clearLayoutLater(m_body);
    // A missing list is treated like an empty one. Copying a QList only shares its data, so this
    // costs little.
    const QList<PublicApp> apps = m_actions.publicApps ? m_actions.publicApps->get() : QList<PublicApp>();
    if (apps.isEmpty()) {
        AppStatusPanelArgs empty;
        empty.icon = AppIcons::icon(AppIcon::apps, presentThemeColor().muted(), AppStatusPanel::kIconSize);
        empty.iconColor = presentThemeColor().muted();
        empty.title = zk::tr(QStringLiteral("apps_public_empty"));
        empty.valueKey = QStringLiteral("apps_public_empty");
        m_body->addWidget(new AppStatusPanel(std::move(empty), this));
        return;
    }
    m_body->addWidget(buildPublicGrid(m_actions, apps, this));
}

QWidget* buildPublicGrid(const AppsActions& actions, const QList<PublicApp>& apps, QWidget* parent) {
    auto* grid = new QWidget(parent);
    grid->setObjectName(QStringLiteral("apps_public_grid"));
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(4);
    constexpr int kColumns = 4;
    // Fills row by row: with four columns, index 5 goes to row 5 / 4 = 1, column 5 % 4 = 1.
    for (int i = 0; i < apps.size(); ++i)
        layout->addWidget(public_list_view_detail::tile(actions, apps[i], grid), i / kColumns, i % kColumns);
    // Stretches the unused columns too, so two apps take a quarter of the width each instead of
    // half.
    for (int c = 0; c < kColumns; ++c) layout->setColumnStretch(c, 1);
    return grid;
}

}  // namespace zk
