/*
 * Draws a store's console from the controller's state, under an app bar that stays in place. Every
 * state change replaces the whole body: a loading, failed or feature-off body while there is no
 * store to show, otherwise a form with the name card, the contributed rows and any extra cards.
 * Taps go back to the controller, whose next state change draws the body again, so the controller
 * must outlive this view.
 */
#include "features/shop_editing/ui/shop_manage_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/shop_editing/shop_manage_controller.h"
#include "layout/ui/appbar_widget.h"
#include "services/shop/ui/shop_console.h"
#include "services/shop/ui/shop_feature_off_panel.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_record_row.h"

#include <QVBoxLayout>

namespace zk {


ShopManageView::ShopManageView(ShopManageController& controller, ShopManageViewParts parts, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shop_manage_view"));
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.homeRoute = routePath(RouteId::shopMine);
    m_column->addWidget(new AppbarWidget(std::move(bar), content));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));
    controller.state().changes(this, [this](const ShopManageState&) { rebuild(); });
    // Draws the first body from the state as it stands, without waiting for a change.
    rebuild();
}

void ShopManageView::rebuild() {
    // A tap inside the old body can lead to this call, so the widget is deleted later from the
    // event loop and not under its own handler. It is hidden at once because it would otherwise
    // still show beside the new body.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body();
    m_column->addWidget(m_body, 1);
}

QWidget* ShopManageView::body() {
    const ShopManageState& s = m_controller.state().get();
    ShopManageController* c = &m_controller;
    // Feature-off wins even over a store that was read earlier. A failed reload with a store still
    // held passes this test, so the console stays up and the failure is not shown here.
    if (s.featureOff || !s.store) {
        ShopLoadStateArgs load;
        load.featureOff = s.featureOff;
        load.failed = s.failed;
        load.key = QStringLiteral("shop_manage");
        load.retry = [c] { c->reload(); };
        load.time = m_parts.time;
        return shopLoadStateBody(load);
    }
    const ShopManage& store = *s.store;
    AppRecordRowArgs head;
    head.titleText = store.displayName(m_parts.uiLang ? m_parts.uiLang() : QStringLiteral("zh"));
    head.subtitleText = shopStateText(store.state);
    auto* name = new AppRecordRow(std::move(head));
    name->setObjectName(QStringLiteral("shop_manage_name"));
    QList<QWidget*> rows;
    if (m_parts.rows) {
        for (const ShopConsoleRow& r : m_parts.rows(store)) {
            AppActionRowArgs a;
            a.label = r.title;
            a.icon = r.icon;
            a.chevron = true;
            // The tap handler keeps its own copy, since store refers into the state and a later
            // load replaces that value.
            const ShopManage held = store;
            auto open = r.open;
            // The row's page may change the store: read it again once the page is closed.
            a.onTap = [open, held, c] { c->openRow(open, held); };
            auto* row = new AppActionRow(std::move(a));
            row->setObjectName(r.key);
            rows << row;
        }
    }
    QList<QWidget*> children{new AppFormCard({name}), new AppFormCard(rows, QMargins(0, 4, 0, 4))};
    // Cards are given the load coroutine itself, not reload, so they can await the end of the
    // read. A null card is skipped.
    if (m_parts.cards)
        for (QWidget* card : m_parts.cards(store, [c] { return c->load(); }))
            if (card) children << card;
    auto* form = new AppFormBody(children);
    form->setObjectName(QStringLiteral("shop_manage_body"));
    return form;
}

}  // namespace zk
