/*
 * Lists the stores held in the controller's state as tappable rows, under an app bar that is built
 * once. Each state change rebuilds the body below it, choosing between a load-state body and the
 * form. Row taps and the retry call the controller directly, so it must outlive the view, while
 * the clone jobs row runs the callback given at construction.
 */
#include "features/shop_editing/ui/shop_mine_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/shop_editing/shop_mine_controller.h"
#include "layout/ui/appbar_widget.h"
#include "services/shop/ui/shop_console.h"
#include "services/shop/ui/shop_feature_off_panel.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_record_row.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zk {

ShopMineView::ShopMineView(ShopMineController& controller, TimeSource time, QWidget* parent,
                           std::function<void()> openCloneJobs)
    : QWidget(parent), m_controller(controller), m_time(std::move(time)), m_openCloneJobs(std::move(openCloneJobs)) {
    setObjectName(QStringLiteral("shop_mine_view"));
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.homeRoute = routePath(RouteId::homeMy);
    m_column->addWidget(new AppbarWidget(std::move(bar), content));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));
    controller.state().changes(this, [this](const ShopMineState&) { rebuild(); });
    // The body is built once here so that the view has content before the first state change.
    rebuild();
}

void ShopMineView::rebuild() {
    // The retry or a row in the old body may be what set off this rebuild, so deletion waits for
    // the event loop. Hiding it first keeps two bodies from showing together until then.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body();
    m_column->addWidget(m_body, 1);
}

QWidget* ShopMineView::body() {
    const ShopMineState& s = m_controller.state().get();
    ShopMineController* c = &m_controller;
    // The test is on loaded and not on an empty list, so an account without stores gets the form
    // with its empty text instead of an endless loading body. Once stores have loaded, a later
    // failure leaves them on screen.
    if (s.featureOff || !s.loaded) {
        ShopLoadStateArgs load;
        load.featureOff = s.featureOff;
        load.failed = s.failed;
        load.key = QStringLiteral("shop_mine");
        load.retry = [c] { c->reload(); };
        load.time = m_time;
        return shopLoadStateBody(load);
    }
    QList<QWidget*> rows;
    for (const ShopMineRow& store : s.stores) {
        AppRecordRowArgs a;
        a.titleText = store.name;
        a.subtitleText = shopStateText(store.state);
        // The id is copied for the tap handler because store refers to a row in the state, which
        // the next answer clears.
        const QString id = store.merchantid;
        a.onTap = [c, id] { c->open(id); };
        auto* row = new AppRecordRow(std::move(a));
        row->setObjectName(QStringLiteral("shop_mine_store_") + store.merchantid);
        rows << row;
    }
    // The text takes the place of the rows inside the same card, so the card is never empty.
    if (rows.isEmpty()) {
        auto* none = new QLabel(zk::tr(QStringLiteral("shopm_mine_empty")));
        none->setObjectName(QStringLiteral("shop_mine_empty"));
        rows << none;
    }
    QList<QWidget*> children{new AppFormCard(rows)};
    // This card does not depend on the stores, so it also appears under the empty text.
    if (m_openCloneJobs) {
        AppActionRowArgs a;
        a.label = zk::tr(QStringLiteral("shopcln_jobs_title"));
        a.icon = AppIcon::copy;
        a.chevron = true;
        a.onTap = m_openCloneJobs;
        auto* jobs = new AppActionRow(std::move(a));
        jobs->setObjectName(QStringLiteral("shop_mine_clone_jobs"));
        children << new AppFormCard({jobs}, QMargins(0, 4, 0, 4));
    }
    auto* form = new AppFormBody(children);
    form->setObjectName(QStringLiteral("shop_mine_body"));
    return form;
}

}  // namespace zk
