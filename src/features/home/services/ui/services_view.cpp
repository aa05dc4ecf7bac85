/*
 * Builds the services page: a title bar, the grid of base services, and a tab strip over a stack
 * of two tabs, or three while the apps feature is on. The builders read the controller's
 * catalogue, send taps back to the controller and subscribe to the lists they show. A change does
 * not refill a widget on the spot but on the next turn, with the requests of one turn merged, so a
 * tile or button is not replaced in the middle of its own click. Sheets go the other way: the
 * controller asks ServicesPageSheets, which forwards to the home page ports.
 */
#include "features/home/services/ui/services_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/feature_gate/feature_gate.h"
#include "core/router/router.h"
#include "core/text/count_text.h"
#include "routing/navigation.h"
#include "core/translator.h"
#include "features/home/services/services_rules.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"
#include "features/home/services/ui/service_tiles.h"
#include "layout/ui/appbar_widget.h"
#include "layout/ui/home_page_ports.h"
#include "themes/themes.h"
#include "widgets/badge_tone.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/icon_badges.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/service_box_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace services_view_detail {

const QString kAppsFeature = QStringLiteral("apps");

// A box whose content is built anew (on the next turn) whenever asked.
class RebuildBox : public QWidget {
public:
    using Build = std::function<void(QVBoxLayout* column, QWidget* owner)>;
    // The first build runs inside this constructor, before the caller's variable holds the new
    // box. A build function therefore has to use the owner it is passed and must not capture the
    // box itself.
    RebuildBox(Build build, QWidget* parent = nullptr) : QWidget(parent), m_build(std::move(build)) {
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(0);
        rebuild();
    }
    // Requests made before the timer fires collapse into one rebuild. The timer is bound to this
    // box, so a box destroyed in the meantime is not rebuilt.
    void schedule() {
        if (m_pending) return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before the build, so a request made while building leads to another rebuild
            // and is not swallowed.
            m_pending = false;
            rebuild();
        });
    }
    // The column is emptied before the build function runs, so a builder only adds widgets, and
    // one that returns early leaves the box empty.
    void rebuild() {
        clearLayoutLater(m_column);
        m_build(m_column, this);
    }

private:
    Build m_build;
    QVBoxLayout* m_column;
    bool m_pending = false;
};

// text is a translation key unless translate is false, which is for wording that is already final,
// such as a category name from the catalogue.
QLabel* caption(const QString& text, QWidget* parent, bool translate = true) {
    auto* l = new ScaledLabel(translate ? zk::tr(text) : text, 10, parent);
    l->setProperty("textRole", QStringLiteral("secondary"));
    return l;
}

// key serves twice, as the translation key of the label and as the button's object name, so
// renaming it changes both.
QPushButton* textButton(const QString& key, AppIcon icon, QWidget* parent) {
    auto* b = new QPushButton(zk::tr(key), parent);
    b->setObjectName(key);
    b->setProperty("variant", QStringLiteral("text"));
    b->setProperty("compact", true);
    b->setIcon(AppIcons::icon(icon, presentThemeColor().primary()));
    b->setIconSize(QSize(16, 16));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace services_view_detail

using services_view_detail::RebuildBox;

// ------------------------------------------------------------------ sheets

ServicesPageSheets::ServicesPageSheets(QWidget* context, const HomePagePorts* ports)
    : ServicesSheets(context), m_context(context), m_ports(ports) {}

// The three forwarders share one pattern: a missing port or context gives the overlay's "no
// answer" result, so the controller can await them without asking first what is available.
QCoro::Task<> ServicesPageSheets::addToHomeBar(ServiceEntry entry) {
    if (!m_ports || !m_ports->addToHomeBar || !m_context) return overlayNoAnswer();
    return m_ports->addToHomeBar(m_context, std::move(entry));
}

QCoro::Task<std::optional<QList<qint64>>> ServicesPageSheets::editMine(QList<ServiceEntry> entries) {
    if (!m_ports || !m_ports->editMine || !m_context) return overlayNoAnswer<std::optional<QList<qint64>>>();
    return m_ports->editMine(m_context, std::move(entries));
}

// The apps tab asks this before it offers creating or editing, and editApp uses it as its own
// guard, so the buttons and the call follow the same condition.
bool ServicesPageSheets::canEditApps() const { return m_ports && m_ports->editApp; }

QCoro::Task<std::optional<AppSheetValues>> ServicesPageSheets::editApp(std::optional<MiniApp> app) {
    if (!canEditApps() || !m_context) return overlayNoAnswer<std::optional<AppSheetValues>>();
    return m_ports->editApp(m_context, std::move(app));
}

// ------------------------------------------------------------------ view

ServicesView::ServicesView(ServicesController& controller, const HomePagePorts* ports, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_ports(ports) {
    setObjectName(QStringLiteral("services_view"));
    // Has to exist before buildContent runs, because building the apps tab asks it whether apps
    // can be edited.
    m_sheets = new ServicesPageSheets(this, ports);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The shell's own bar, as on the other home tabs: centred title, no back.
    auto* title = new Rx<QString>(zk::tr(QStringLiteral("services")));
    AppbarArgs barArgs;
    barArgs.title = title;
    auto* bar = new AppbarWidget(std::move(barArgs), this);
    bar->setObjectName(QStringLiteral("services_appbar"));
    if (bar->backButton()) bar->backButton()->hide();
    // The title value is a plain heap object with no owner of its own. The bar is given its
    // address, so it is deleted when the bar is destroyed and not earlier.
    connect(bar, &QObject::destroyed, [title] { delete title; });
    outer->addWidget(bar);

    // The bar stays for the life of the view; what buildContent replaces later sits in m_root,
    // inside this body.
    auto* body = new QWidget;
    m_root = new QVBoxLayout(body);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_root->setSpacing(0);
    outer->addWidget(new ViewScope(&controller, body, this), 1);

    buildContent();
    // Switching mini-apps on or off rebuilds the whole tab set.
    FeatureGate::watch(this, [this] {
        // buildContent gives the content this same name, so comparing the two shows whether the
        // tabs on screen match the gate. A gate report that leaves the apps feature as it was
        // rebuilds nothing. Both places must spell the name alike, or each report would rebuild
        // the page.
        const QString key = QStringLiteral("services_tabs_") +
                            (FeatureGate::isOn(services_view_detail::kAppsFeature) ? QStringLiteral("true") : QStringLiteral("false"));
        if (!m_content || m_content->objectName() != key) later(this, "zkRebuildTabs", [this] { buildContent(); });
    });
}

// Runs fn on the next turn, once for each owner and key; a dynamic property on the owner marks the
// call as pending. Of several calls in one turn the first fn runs and the others are dropped, so
// calls that share a key must pass functions doing the same work. The key is kept as a bare
// pointer until the timer fires, so it should be a string literal.
void ServicesView::later(QWidget* owner, const char* key, std::function<void()> fn) {
    if (owner->property(key).toBool()) return;
    owner->setProperty(key, true);
    QPointer<QWidget> guard = owner;
    QTimer::singleShot(0, owner, [guard, key, fn = std::move(fn)] {
        if (!guard) return;
        // Cleared before fn runs, so a change reported during the refill can queue another one.
        guard->setProperty(key, false);
        fn();
    });
}

// An index without a page is ignored: while the apps feature is off there are two pages, and index
// 2 changes nothing. Taps on the strip come through here as well as calls from code, which keeps
// m_tab, stack and strip on the same index.
void ServicesView::selectTab(int index) {
    if (!m_stack || index < 0 || index >= m_stack->count()) return;
    m_tab = index;
    m_stack->setCurrentIndex(index);
    if (m_strip) m_strip->setIndex(index);
}

// Replaces everything below the bar. The new tab set starts on the first tab whatever was open
// before, since an index from the old set may have no page in the new one.
void ServicesView::buildContent() {
    if (m_content) {
        // The old content leaves the layout now, before the new one is added, but is deleted from
        // the event loop, after the code that is still running has returned.
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    const bool appsOn = FeatureGate::isOn(services_view_detail::kAppsFeature);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("services_tabs_") + (appsOn ? QStringLiteral("true") : QStringLiteral("false")));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* base = new AppPageFrame(buildBase(), QMargins(16, 0, 16, 0));
    col->addWidget(base);
    // The frame places its box by hand, so a base grid that fills later reaches the
    // page's layout only when the frame says its size changed (after the grid's own turn).
    m_controller.catalog().sorts().changes(
        base, [this, base](const auto&) { later(base, "zkRelayout", [base] { base->updateGeometry(); }); });

    // The labels, the badge index 1 used below and the order in which pages join the stack must
    // agree: mine is 0, system is 1 and apps is 2. A tab put in the middle has to move in all
    // three places.
    QStringList labels{zk::tr(QStringLiteral("services_tab_mine")), zk::tr(QStringLiteral("services_tab_system"))};
    if (appsOn) labels << zk::tr(QStringLiteral("services_tab_apps"));
    m_tab = 0;
    auto* strip = new AppTabStrip(labels, 0, [this](int i) { selectTab(i); });
    strip->setObjectName(QStringLiteral("services_tab_strip"));
    m_strip = strip;
    // A null pending means there are no staff counts to show; the strip then gets no badge and no
    // subscription.
    if (const ServicePendingCounts* pending = m_controller.pending()) {
        // The system tab's count of pending work, after its label.
        strip->countBadge(1)->setObjectName(QStringLiteral("services_tab_system_badge"));
        pending->counts().subscribe(strip, [strip, pending](const QMap<QString, int>&) {
            strip->setCount(1, pending->total());
        });
    }
    col->addWidget(new AppPageFrame(strip));

    auto* stack = new QStackedWidget;
    m_stack = stack;
    stack->addWidget(buildMineTab());
    stack->addWidget(buildSystemTab());
    if (appsOn) stack->addWidget(buildAppsTab());
    // The stack has the stretch, so it takes the height that the base grid and the strip leave
    // over.
    col->addWidget(stack, 1);

    m_content = content;
    m_root->addWidget(content);
}

QWidget* ServicesView::buildBase() {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 4, 0, 8);
    col->setSpacing(8);
    col->addWidget(services_view_detail::caption(QStringLiteral("services_base"), box));
    ServicesController& c = m_controller;
    auto* grid = new ServiceGrid(
        QStringLiteral("services_mine_empty"), [&c](const ServiceEntry& e) { c.open(e); },
        [this](const ServiceEntry& e) { m_controller.longPress(m_sheets, e); }, c.pending(), box);
    grid->setObjectName(QStringLiteral("services_base_grid"));
    grid->setTilePrefix(QStringLiteral("services_base_"));
    grid->setNotices(c.notices());
    col->addWidget(grid);
    const ServicesCatalog& apps = c.catalog();
    // Holds a reference to the controller's catalogue, so the controller has to outlive the grid.
    // The same function serves the first fill and the later ones.
    auto update = [grid, &apps] { grid->setEntries(services_rules::withoutSelf(apps.fixedEntries())); };
    // The first fill happens at once, so the page does not open with the empty text; later ones
    // wait a turn.
    update();
    // The catalogue and the gate use the same key and the same function, so when both change in
    // one turn the grid is filled once.
    apps.sorts().changes(grid, [this, grid, update](const auto&) { later(grid, "zkRebuild", update); });
    FeatureGate::watch(grid, [this, grid, update] { later(grid, "zkRebuild", update); });
    return box;
}

// Wraps a tab's body in a vertical scroll area with pull to refresh. The body must already have
// its layout, because the margin callback holds on to that layout and writes to it whenever it is
// given new margins.
QWidget* ServicesView::scrolled(QWidget* body, const QString& name, QMargins inner) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    auto* layout = body->layout();
    // The frame's margins count at the sides only: a frame margin of 20 and an inner one of 16
    // give 36 on the left, while top and bottom come from inner alone. The builders therefore
    // leave their layout's margins unset and pass them as inner.
    AppPageFrame::scroll(body, [layout, inner](QMargins m) {
        layout->setContentsMargins(m.left() + inner.left(), inner.top(), m.right() + inner.right(), inner.bottom());
    });
    // The route page removes the view, and with it this pull, before its controller.
    ServicesController* c = &m_controller;
    new PullRefresh(scroll, [c] { return c->reload(true); });
    return scroll;
}

QWidget* ServicesView::buildMineTab() {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setSpacing(4);
    // Without the port there is nothing to open, so the whole edit row is left out and not merely
    // disabled.
    if (m_ports && m_ports->editMine) {
        auto* editRow = new QHBoxLayout;
        editRow->addStretch(1);
        auto* edit = services_view_detail::textButton(QStringLiteral("services_edit"), AppIcon::edit, body);
        connect(edit, &QPushButton::clicked, this, [this] { m_controller.edit(m_sheets); });
        editRow->addWidget(edit);
        col->addLayout(editRow);
    }

    ServicesController& c = m_controller;
    auto* grid = new ServiceGrid(
        QStringLiteral("services_mine_empty"), [&c](const ServiceEntry& e) { c.open(e); },
        [this](const ServiceEntry& e) { m_controller.longPress(m_sheets, e); }, c.pending(), body);
    grid->setObjectName(QStringLiteral("services_mine_grid"));
    grid->setTilePrefix(QStringLiteral("services_mine_"));
    grid->setNotices(c.notices());
    col->addWidget(grid);

    // Entries of the list this device does not show, or the server hid.
    auto* hidden = new ScaledLabel(QString(), 9, body, false);
    hidden->setObjectName(QStringLiteral("services_mine_hidden"));
    hidden->setProperty("textRole", QStringLiteral("secondary"));
    hidden->setWordWrap(true);
    hidden->setAlignment(Qt::AlignCenter);
    col->addWidget(hidden);
    col->addStretch(1);

    const ServicesCatalog& apps = c.catalog();
    // Refills the grid and the line about hidden entries together, so that the tiles and the
    // number under them come from the same state of the catalogue.
    auto update = [grid, hidden, &apps] {
        grid->setEntries(services_rules::withoutSelf(apps.mineEntries()));
        // Two separate numbers add up: 2 from the observed value and 1 worked out by the catalogue
        // show as 3. The second is asked for again at each refill, so it follows the sources
        // subscribed to below.
        const int h = apps.hiddenCount().get() + apps.hiddenMineCount();
        hidden->setFullText(h > 0 ? zk::trCount(QStringLiteral("services_mine_hidden"), h, {}, QStringLiteral("h"))
                                  : QString());
        // Hidden at 0, so that the layout gives an empty line no room.
        hidden->setVisible(h > 0);
    };
    update();
    // Four catalogue values and the feature gate end here. They share the grid's key, so however
    // many of them report in one turn, the tab is filled once.
    auto again = [this, grid, update] { later(grid, "zkRebuild", update); };
    apps.mine().changes(grid, [again](const auto&) { again(); });
    apps.sorts().changes(grid, [again](const auto&) { again(); });
    apps.apps().changes(grid, [again](const auto&) { again(); });
    apps.hiddenCount().changes(grid, [again](const auto&) { again(); });
    FeatureGate::watch(grid, again);
    return scrolled(body, QStringLiteral("services_mine_list"), QMargins(16, 4, 16, 24));
}

// Returns null when there are no staff counts, and the system tab then adds no card. Otherwise the
// box stays in the layout and hides itself while it has no rows, so that later counts can bring it
// back without the tab being built again.
QWidget* ServicesView::pendingCard() {
    const ServicePendingCounts* pending = m_controller.pending();
    if (!pending) return nullptr;
    auto* box = new RebuildBox([pending](QVBoxLayout* column, QWidget* owner) {
        const QList<services_rules::PendingRow> rows = services_rules::pendingRows(pending->counts().get());
        // Shown only inside the page: never as a window of its own.
        if (rows.isEmpty()) {
            owner->hide();
            return;
        }
        // Skipped in the first build, which runs in the box's constructor before a layout has
        // given it a parent; the box then appears together with the page. The call matters later,
        // when a box hidden for want of rows has some again.
        if (owner->parentWidget()) owner->show();
        column->addWidget(new AppFormSection(zk::tr(QStringLiteral("admin_pending_title")), true, true));
        auto* card = new AppFormCard({}, QMargins(0, 0, 0, 0));
        for (int i = 0; i < rows.size(); ++i) {
            // A copy for the tap handler, which needs the row's route and arguments after this
            // list is gone.
            const services_rules::PendingRow row = rows[i];
            // Dividers go between rows: three rows get two, a single row none.
            if (i > 0) card->addChild(new AppDivider(1, 16, 16));
            auto* target = new TapTarget;
            target->setObjectName(QStringLiteral("admin_pending_") + row.kind);
            auto* h = new QHBoxLayout(target);
            h->setContentsMargins(16, 12, 12, 12);
            h->setSpacing(0);
            auto* icon = new QLabel(target);
            icon->setPixmap(AppIcons::pixmap(serviceIconOf(ServicePendingCounts::icon(row.kind)), presentThemeColor().primary(),
                                             22, icon->devicePixelRatioF()));
            h->addWidget(icon);
            h->addSpacing(12);
            h->addWidget(new ScaledLabel(ServicePendingCounts::label(row.kind), 10.5, target), 1);
            h->addSpacing(8);
            auto* n = new AppBadge(services_rules::countLabel(row.count), BadgeTone::critical, std::nullopt, target);
            n->setObjectName(QStringLiteral("admin_pending_n_") + row.kind);
            h->addWidget(n);
            h->addSpacing(4);
            auto* chevron = new QLabel(target);
            chevron->setPixmap(AppIcons::pixmap(AppIcon::chevronRight, presentThemeColor().muted(), 18,
                                                chevron->devicePixelRatioF()));
            h->addWidget(chevron);
            target->setOnTap([row] {
                // The router is looked up at the tap and may be null; the tap then does nothing.
                if (Router* r = routeNotifier()) {
                    if (row.args.isEmpty())
                        r->open(row.route);
                    else
                        r->open(row.route, row.args);
                }
            });
            card->addChild(target);
        }
        column->addWidget(card);
    });
    box->setObjectName(QStringLiteral("admin_pending_card"));
    box->setContentsMargins(4, 0, 4, 0);
    // Subscribed outside the build function, so the subscription is made once and not again with
    // each rebuild.
    pending->counts().changes(box, [box](const auto&) { box->schedule(); });
    return box;
}

QWidget* ServicesView::buildSystemTab() {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setSpacing(0);
    if (QWidget* card = pendingCard()) col->addWidget(card);
    ServicesController& c = m_controller;
    const ServicesCatalog& apps = c.catalog();
    // One box holds all the categories, so a change to the catalogue, the user's list or the gate
    // builds every caption and grid of the tab again.
    auto* sorts = new RebuildBox([this, &c, &apps](QVBoxLayout* column, QWidget* owner) {
        const QList<ServiceSort> shown = services_rules::systemSorts(apps.visibleSorts());
        // Every grid of the tab is as wide as the widest word of all the names, so the
        // columns line up from one category to the next.
        QStringList names;
        for (const ServiceSort& sort : shown)
            for (const ServiceItem& item : sort.services) names << ServiceEntry::ofItem(item).name;
        for (const ServiceSort& sort : shown) {
            auto* cap = services_view_detail::caption(sort.name, owner, false);  // the catalogue's own name
            cap->setContentsMargins(4, 12, 4, 0);
            column->addWidget(cap);
            // Captured by value in the tile factory below, which so does not depend on the local
            // list that ends with this build.
            const QList<ServiceItem> items = sort.services;
            auto* grid = new CatalogGrid(
                int(items.size()),
                [this, &c, items](int i, QWidget* parent) -> QWidget* {
                    const ServiceEntry entry = ServiceEntry::ofItem(items[i]);
                    // Wrapped from the inside out: the count goes around the icon, then the add
                    // mark around both, so a tile can carry the two at once. No parent is given
                    // here, as the result is handed straight to IconBadges.
                    QWidget* icon =
                        makeServiceBadged(entry, makeServiceIcon(entry, 44, true), c.pending(), nullptr, c.notices());
                    const qint64 id = entry.id;
                    std::function<void()> onAdd;
                    // A service already in the user's list gets no add action. The tile does not
                    // change itself after a tap: when the list changes, the subscription below
                    // builds the tab again, and inMine is asked anew.
                    if (!c.inMine(id)) onAdd = [&c, id] { c.toggleMine(id); };
                    IconBadgesArgs marks;
                    marks.size = 44;
                    marks.onAdd = std::move(onAdd);
                    marks.keepRoom = true;
                    auto* marked = new IconBadges(icon, std::move(marks));
                    CatalogTile::Args args;
                    args.icon = marked;
                    args.title = entry.name;
                    // Staff service names run long: two lines of whole words.
                    args.titleLines = 2;
                    args.onTap = [&c, entry] { c.open(entry); };
                    args.onLongPress = [this, entry] { m_controller.longPress(m_sheets, entry); };
                    auto* tile = new CatalogTile(std::move(args), parent);
                    tile->setObjectName(QStringLiteral("catalog_tile_") + QString::number(id));
                    return tile;
                },
                false, false, owner);
            grid->setObjectName(QStringLiteral("services_sort_") + QString::number(sort.id));
            grid->setTitleLines(2);
            grid->setFitWords(names);
            column->addWidget(grid);
        }
    });
    col->addWidget(sorts);
    col->addStretch(1);
    // Puts the rebuild off by a turn. The change may come from the add mark of a tile inside this
    // box, and that tile must not be taken away while its click is being handled.
    auto again = [sorts] { sorts->schedule(); };
    apps.sorts().changes(sorts, [again](const auto&) { again(); });
    // The add marks follow the list.
    apps.mine().changes(sorts, [again](const auto&) { again(); });
    FeatureGate::watch(sorts, again);
    return scrolled(body, QStringLiteral("services_system_list"), QMargins(12, 4, 12, 24));
}

// Called while the apps feature is on. It needs no gate watch of its own, because the
// constructor's watch replaces the whole tab set when the feature is switched.
QWidget* ServicesView::buildAppsTab() {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(16, 0, 8, 0);
    head->addWidget(services_view_detail::caption(QStringLiteral("apps_mine"), body));
    head->addStretch(1);
    // Creating and editing hang on the same port. Without it the tab still lists the apps and lets
    // them be opened, deleted, and added to or removed from the user's list.
    if (m_sheets->canEditApps()) {
        auto* create = services_view_detail::textButton(QStringLiteral("apps_create"), AppIcon::plus, body);
        connect(create, &QPushButton::clicked, this, [this] { m_controller.create(m_sheets); });
        head->addWidget(create);
    }
    col->addLayout(head);

    ServicesController& c = m_controller;
    const ServicesCatalog& apps = c.catalog();
    auto* rows = new RebuildBox([this, &c, &apps](QVBoxLayout* column, QWidget* owner) {
        const QList<MiniApp> mine = apps.myApps().get();
        // The placeholder is an ordinary part of the build, so it goes away with the next rebuild
        // once there is an app to list.
        if (mine.isEmpty()) {
            auto* empty = new QWidget(owner);
            empty->setObjectName(QStringLiteral("apps_mine_empty"));
            auto* v = new QVBoxLayout(empty);
            v->setContentsMargins(16, 24, 16, 24);
            auto* icon = new QLabel(empty);
            icon->setPixmap(AppIcons::pixmap(AppIcon::apps, presentThemeColor().muted(), 40, icon->devicePixelRatioF()));
            v->addWidget(icon, 0, Qt::AlignHCenter);
            auto* text = new QLabel(zk::tr(QStringLiteral("apps_mine_empty")), empty);
            text->setTextFormat(Qt::PlainText);
            text->setProperty("textRole", QStringLiteral("secondary"));
            text->setAlignment(Qt::AlignCenter);
            text->setWordWrap(true);
            v->addWidget(text);
            column->addWidget(empty);
            return;
        }
        for (const MiniApp& app : mine) {
            // Kept by value in the tap handler, since the app reference belongs to the local list
            // of this build.
            const ServiceEntry entry = ServiceEntry::ofApp(app);
            const QString id = QString::number(app.id);
            auto* row = new TapTarget(owner);
            row->setObjectName(QStringLiteral("apps_row_") + id);
            row->setOnTap([&c, entry] { c.open(entry); });
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(16, 8, 8, 8);
            h->setSpacing(12);
            h->addWidget(makeServiceIcon(entry, 24, false, row));
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            texts->addWidget(new ScaledLabel(app.name, 11, row));
            auto* subRow = new QHBoxLayout;
            subRow->setSpacing(6);
            auto* host = new ScaledLabel(ServicesCatalog::hostOf(app.url), 9, row);
            host->setProperty("textRole", QStringLiteral("secondary"));
            subRow->addWidget(host);
            // An app that is not public shows no state. For a public one, 2 reads as approved and
            // 3 as rejected, and other values fall back to pending in the warning tone.
            if (app.isPublic) {
                const bool approved = app.state == 2;
                const bool rejected = app.state == 3;
                auto* state = new AppBadge(zk::tr(approved   ? QStringLiteral("apps_state_approved")
                                                  : rejected ? QStringLiteral("apps_state_rejected")
                                                             : QStringLiteral("apps_state_pending")),
                                           approved ? BadgeTone::success : rejected ? BadgeTone::critical : BadgeTone::warn,
                                           std::nullopt, row);
                // The name carries the raw number and not the label shown: a state of 1 is
                // labelled pending and named "apps_state_1".
                state->setObjectName(QStringLiteral("apps_state_") + QString::number(app.state));
                subRow->addWidget(state);
            }
            subRow->addStretch(1);
            texts->addLayout(subRow);
            h->addLayout(texts, 1);

            auto* menuButton = new QToolButton(row);
            menuButton->setObjectName(QStringLiteral("apps_menu_") + id);
            menuButton->setAutoRaise(true);
            menuButton->setIcon(AppIcons::icon(AppIcon::more, presentThemeColor().soft()));
            // A child of its button, so each rebuild that drops the row drops its menu too.
            auto* menu = new QMenu(menuButton);
            // The menu is opened by hand instead of being set on the button; the point is the
            // button's lower left corner in screen coordinates.
            connect(menuButton, &QToolButton::clicked, menu, [menuButton, menu] {
                menu->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height())));
            });
            if (m_sheets->canEditApps()) {
                QAction* edit = menu->addAction(zk::tr(QStringLiteral("apps_edit")));
                edit->setObjectName(QStringLiteral("edit"));
                // The app is captured by value, so the action passes on the values it had when the
                // row was built. A changed list brings new rows with new copies.
                connect(edit, &QAction::triggered, this, [this, app] { m_controller.modify(m_sheets, app); });
            }
            QAction* del = menu->addAction(zk::tr(QStringLiteral("apps_delete")));
            del->setObjectName(QStringLiteral("delete"));
            connect(del, &QAction::triggered, this, [this, app] { m_controller.remove(app); });
            h->addWidget(menuButton);

            auto* toggle = new QToolButton(row);
            toggle->setObjectName(QStringLiteral("services_toggle_") + id);
            toggle->setAutoRaise(true);
            // Read once for each build; icon, colour and tooltip follow from it. The button does
            // not flip itself on a click: the subscription to the user's list rebuilds the rows
            // and reads it again.
            const bool in = c.inMine(app.id);
            toggle->setIcon(AppIcons::icon(in ? AppIcon::checkCircle : AppIcon::addCircle,
                                           in ? presentThemeColor().primary() : presentThemeColor().soft()));
            toggle->setIconSize(QSize(24, 24));
            toggle->setToolTip(zk::tr(in ? QStringLiteral("services_remove") : QStringLiteral("services_add")));
            // The button shows an icon without text, so the tooltip's wording also serves as its
            // name for screen readers.
            toggle->setAccessibleName(toggle->toolTip());
            const qint64 appId = app.id;
            connect(toggle, &QToolButton::clicked, this, [&c, appId] { c.toggleMine(appId); });
            h->addWidget(toggle);
            column->addWidget(row);
        }
    });
    col->addWidget(rows);
    // Both subscriptions below schedule the same box: the first for added, changed or deleted
    // apps, the second for the toggles, which depend on the user's list.
    auto again = [rows] { rows->schedule(); };
    apps.myApps().changes(rows, [again](const auto&) { again(); });
    apps.mine().changes(rows, [again](const auto&) { again(); });

    // The public panel sits outside the rebuilt box, so changes to the user's own apps leave it as
    // it is. Without the port the divider and its spacing are left out as well.
    if (m_ports && m_ports->publicPanel) {
        col->addSpacing(8);
        col->addWidget(new AppDivider(1));
        col->addSpacing(8);
        QWidget* panel = m_ports->publicPanel(body);
        // Gives the panel side margins of 12 of its own, while the divider above it runs across
        // the full width of the column.
        auto* inset = new QWidget(body);
        auto* h = new QHBoxLayout(inset);
        h->setContentsMargins(12, 0, 12, 0);
        h->addWidget(panel);
        col->addWidget(inset);
    }
    // Takes the spare height, so a short list stays at the top and its rows are not spread over
    // the page.
    col->addStretch(1);
    return scrolled(body, QStringLiteral("services_apps_list"), QMargins(0, 4, 0, 24));
}

}  // namespace zk
