/*
 * Shows the pick page and turns its closing into an awaitable id. The view keeps no list state of
 * its own: each change the controller signals redraws the list from the controller's rows and
 * flags, while submits, taps and the more button only call the controller. A tapped row goes
 * through pick() to the picked callback, which pops the page with the id, and the waiting caller
 * gets it as an optional.
 */
#include "page_parts/staff/shop_catalog_pick/ui/shop_catalog_pick_page.h"

#include "core/controller/ui/view_scope.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace shop_catalog_pick_page_detail {

// The pick's filter asks for state 2, so success is the tone to expect here; a value outside 2 to
// 4 is drawn neutral.
BadgeTone toneOf(qint64 state) {
    switch (state) {
        case 2: return BadgeTone::success;
        case 3: return BadgeTone::critical;
        case 4: return BadgeTone::warn;
        default: return BadgeTone::neutral;
    }
}

}  // namespace shop_catalog_pick_page_detail

ShopCatalogPickView::ShopCatalogPickView(ShopCatalogPickController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("shoplib_pick_page"));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The bar below takes a pointer to this title, so the controller must outlive the bar.
    controller->title().set(zk::tr(QStringLiteral("shoplib_prod_from_catalog")));
    AppbarArgs bar;
    bar.title = &controller->title();
    col->addWidget(new AppbarWidget(std::move(bar)));
    AppSearchFieldArgs s;
    s.hint = zk::tr(QStringLiteral("shoplib_catalog_search"));
    s.fieldKey = QStringLiteral("shoplib_pick_search");
    s.onSubmitted = [controller](const QString& text) { controller->launch(controller->search(text)); };
    auto* search = new AppSearchField(std::move(s));
    auto* searchBox = new QWidget;
    auto* sb = new QVBoxLayout(searchBox);
    sb->setContentsMargins(16, 8, 16, 8);
    sb->addWidget(search);
    col->addWidget(searchBox);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("shoplib_pick_list"));
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(0, 0, 0, 16);
    m_list->setSpacing(0);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(controller, page, this));
    controller->changes().changes(this, [this](const int&) { rebuild(); });
    // The first load may have signalled before this view subscribed, so the present state is drawn
    // once by hand.
    rebuild();
}

// Draws the list anew from the controller: the logo or the failure until a first page has landed,
// from then on the rows with either the empty text or the more button.
void ShopCatalogPickView::rebuild() {
    namespace d = shop_catalog_pick_page_detail;
    ShopCatalogPickController* c = m_controller;
    // A click on retry or more starts a load that signals a change before it waits, so this can
    // run while the clicked button is still in its handler.
    clearLayoutLater(m_list);
    QWidget* host = m_list->parentWidget();
    // loaded() does not go back to false, so a later search keeps the old rows on screen until its
    // reply.
    if (!c->loaded()) {
        if (!c->errorText().isEmpty() && !c->loading()) {
            AppErrorStateArgs e;
            e.message = c->errorText();
            e.onRetry = [c] { c->launch(c->load(true)); };
            m_list->addWidget(new AppErrorState(std::move(e), host), 1);
        } else {
            AppLogoBusyArgs b;
            b.caption = zk::tr(QStringLiteral("loading"));
            m_list->addWidget(new AppLogoBusy(std::move(b), host), 1);
        }
        return;
    }
    const QList<AdminCatalogRow>& rows = c->rows();
    for (int i = 0; i < rows.size(); ++i) {
        // Dividers stand between rows only: three rows get two.
        if (i > 0) {
            m_list->addWidget(new AppDivider(1, 16, 16, host));
        }
        const AdminCatalogRow& r = rows.at(i);
        auto* row = new QPushButton(host);
        row->setObjectName(QStringLiteral("shoplib_pick_row_") + r.item.catalogid);
        row->setFlat(true);
        row->setMinimumHeight(56);
        auto* inner = new QVBoxLayout(row);
        inner->setContentsMargins(16, 8, 16, 8);
        auto* title = new QLabel(r.item.title, row);
        // Markup in a title is shown as typed, not rendered.
        title->setTextFormat(Qt::PlainText);
        // The label and the badge lie on top of the button; letting the mouse through makes the
        // whole row one click target.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(title);
        auto* badge = new AppBadge(zk::tr(QStringLiteral("shoplib_state_") + QString::number(r.state)), d::toneOf(r.state),
                                   std::nullopt, row);
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(badge, 0, Qt::AlignLeft);
        // Copied, since r points into the controller's list, which a reset empties while this row
        // may still exist.
        const QString id = r.item.catalogid;
        QObject::connect(row, &QPushButton::clicked, c, [c, id] { c->pick(id); });
        m_list->addWidget(row);
    }
    if (rows.isEmpty()) {
        auto* empty = new QLabel(zk::tr(QStringLiteral("shoplib_catalog_empty")), host);
        empty->setObjectName(QStringLiteral("shoplib_pick_empty"));
        empty->setTextFormat(Qt::PlainText);
        empty->setAlignment(Qt::AlignCenter);
        empty->setStyleSheet(QStringLiteral("color:gray;padding:24px"));
        m_list->addWidget(empty);
    } else if (c->hasMore()) {
        auto* more = new QPushButton(zk::tr(QStringLiteral("shopm_oplog_more")), host);
        more->setObjectName(QStringLiteral("shoplib_pick_more"));
        more->setFlat(true);
        // A next page asked for during a load would be ignored by load(false), so the button shows
        // that by being disabled.
        more->setEnabled(!c->loading());
        QObject::connect(more, &QPushButton::clicked, c, [c] { c->launch(c->load(false)); });
        m_list->addWidget(more);
    }
    m_list->addStretch(1);
}

// Without a navigator or an api it answers none at once and pushes nothing. Otherwise the task
// completes with what the page is popped with.
QCoro::Task<std::optional<QString>> pickShopCatalogEntry(std::shared_ptr<ShopLibraryAdminApi> api) {
    RootNavigator* nav = rootNavigator();
    if (!nav || !api) return readyTask(std::optional<QString>());
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("shoplib_pick"));
    QPointer<QWidget> shown = page;
    ShopCatalogPickDeps deps;
    deps.api = std::move(api);
    deps.picked = [nav, shown](QString id) {
        // Only a page still alive and visible may pop; otherwise a late second tap could close
        // whatever lies on top by then.
        if (shown && shown->isVisible()) nav->pop(std::any(id));
    };
    auto* controller = new ShopCatalogPickController(std::move(deps));
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    // Starts the first load before the view exists; the view picks the state up when it is built.
    controller->onInit();
    box->addWidget(new ShopCatalogPickView(controller, page));
    // The controller has no parent, so the page's end is what closes it; the deletion itself waits
    // for the event loop.
    QObject::connect(page, &QObject::destroyed, controller, [controller] {
        controller->onClose();
        controller->deleteLater();
    });
    return mapTask(nav->pushPlain(QStringLiteral("shoplib_pick"), {}, page, {}), [](std::any answer) {
        // The pointer form of any_cast gives null instead of throwing when the answer is empty or
        // of another type; an empty id counts as none too.
        const QString* id = std::any_cast<QString>(&answer);
        return id && !id->isEmpty() ? std::optional<QString>(*id) : std::nullopt;
    });
}

}  // namespace zk
