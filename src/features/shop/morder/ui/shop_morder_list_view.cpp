#include "features/shop/morder/ui/shop_morder_list_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/shop/morder/shop_morder_list_controller.h"
#include "layout/ui/appbar_widget.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/pull_refresh.h"

#include <QHBoxLayout>
#include <QLayoutItem>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zk {

ShopMOrderListView::ShopMOrderListView(ShopMOrderListController& controller, ShopMOrderListViewParts parts,
                                       QWidget* parent)
    : QWidget(parent), m_controller(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shopm_ord_view"));
    ShopMOrderListController* c = &controller;
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.homeRoute = routePath(RouteId::home);
    m_column->addWidget(new AppbarWidget(std::move(bar), content));

    auto* headBody = new QWidget;
    auto* head = new QVBoxLayout(headBody);
    head->setContentsMargins(0, 8, 0, 0);
    head->setSpacing(8);
    AppSearchFieldArgs search;
    search.controller = &controller.searchText();
    search.hint = zk::tr(controller.buyerSearch() ? QStringLiteral("shopm_ord_search_hint_sn")
                                                  : QStringLiteral("shopm_ord_search_hint"));
    search.onSubmitted = [c](const QString& text) { c->search(text); };
    search.onChanged = [c](const QString& text) { c->searchEdited(text); };
    search.onFilter = [c] { c->openFilter(); };
    search.filterCount = controller.filter().get().count();
    search.fieldKey = QStringLiteral("shopm_ord_search");
    m_field = new AppSearchField(std::move(search));
    m_field->setObjectName(QStringLiteral("shopm_ord_search_box"));
    head->addWidget(m_field);
    m_tabsBox = new QVBoxLayout;
    m_tabsBox->setContentsMargins(0, 0, 0, 0);
    head->addLayout(m_tabsBox);
    m_head = new AppPageFrame(headBody);
    m_column->addWidget(m_head);

    m_scroll = new QScrollArea(content);
    m_scroll->setObjectName(QStringLiteral("shopm_ord_list"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* rowsHost = new QWidget;
    m_rows = new QVBoxLayout(rowsHost);
    m_rows->setSpacing(12);
    AppPageFrame::scroll(rowsHost, [this](QMargins frame) { m_rows->setContentsMargins(QMargins(16, 8, 16, 16) + frame); });
    m_scroll->setWidget(rowsHost);
    m_column->addWidget(m_scroll, 1);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { nearEnd(); });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int) { nearEnd(); });
    new PullRefresh(m_scroll, [c] { return c->load(false); });

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));

    controller.filter().changes(this, [this](const ShopMOrderFilter& f) { m_field->setFilterCount(f.count()); });
    controller.state().changes(this, [this](const ShopMOrderListState&) { rebuild(); });
    controller.accepting().changes(this, [this](const QSet<QString>&) { rebuild(); });
    controller.tab().changes(this, [this](int) { relabel(); });
    rebuild();
}

void ShopMOrderListView::relabel() {
    const QStringList labels = m_controller.labels();
    const int index = m_controller.tab().get();
    if (m_tabs && labels == m_labels) {
        m_tabs->setIndex(index);
        return;
    }
    m_labels = labels;
    if (m_tabs) {
        m_tabs->hide();
        m_tabs->deleteLater();
    }
    ShopMOrderListController* c = &m_controller;
    m_tabs = new AppTabStrip(labels, index, [c](int i) { c->setTab(i); }, true, {}, m_parts.time);
    m_tabs->setObjectName(QStringLiteral("shopm_ord_tabs"));
    m_tabsBox->addWidget(m_tabs);
}

void ShopMOrderListView::nearEnd() {
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    if (bar->maximum() - bar->value() >= kMoreDistance) return;
    if (m_built < m_controller.state().get().items.size()) {
        grow(m_built + kBatch);
        return;
    }
    m_controller.more();
}

void ShopMOrderListView::grow(int shown) {
    const ShopMOrderListState& s = m_controller.state().get();
    if (!m_parts.row) return;
    m_shown = std::max(m_shown, shown);
    ShopMOrderListController* c = &m_controller;
    const QSet<QString>& accepting = c->accepting().get();
    const int end = std::min<int>(m_shown, int(s.items.size()));
    for (; m_built < end; ++m_built) {
        const ShopOrderCard order = s.items.at(m_built);
        m_rows->insertWidget(m_rowsAt + m_built,
                             m_parts.row(order, accepting.contains(order.orderid), [c, order] { c->open(order); },
                                         [c, order](const QString& action) { c->act(order, action); }, nullptr));
    }
}

void ShopMOrderListView::rebuild() {
    const ShopMOrderListState& s = m_controller.state().get();
    if (s.featureOff) {
        if (!m_off) {
            m_head->hide();
            m_scroll->hide();
            m_off = shopFeatureOffPanel(QStringLiteral("shopm_ord_off"));
            m_column->addWidget(m_off, 1);
        }
        return;
    }
    relabel();
    m_built = 0;
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    ShopMOrderListController* c = &m_controller;
    const auto retry = [c] { c->reload(); };
    if (s.loading && s.items.isEmpty()) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.time = m_parts.time;
        auto* logo = new AppLogoBusy(std::move(busy));
        logo->setObjectName(QStringLiteral("shopm_ord_loading"));
        m_rows->addStretch(1);
        m_rows->addWidget(logo, 0, Qt::AlignHCenter);
        m_rows->addStretch(1);
        return;
    }
    if (s.error && s.items.isEmpty()) {
        AppErrorStateArgs args;
        args.message = *s.error;
        args.onRetry = retry;
        args.retryKey = QStringLiteral("shopm_ord_retry");
        auto* error = new AppErrorState(std::move(args));
        error->setObjectName(QStringLiteral("shopm_ord_error"));
        m_rows->addWidget(error);
        m_rows->addStretch(1);
        return;
    }
    if (s.error) {
        AppErrorStateArgs args;
        args.message = *s.error;
        args.onRetry = retry;
        args.compact = true;
        args.retryKey = QStringLiteral("shopm_ord_retry_inline");
        auto* error = new AppErrorState(std::move(args));
        error->setObjectName(QStringLiteral("shopm_ord_error_inline"));
        m_rows->addWidget(error);
    } else if (s.items.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::bill, zk::tr(QStringLiteral("shopm_ord_empty")));
        empty->setObjectName(QStringLiteral("shopm_ord_empty"));
        m_rows->addWidget(empty);
    }
    const QString first = s.items.isEmpty() ? QString() : s.items.first().orderid;
    if (first != m_firstId) m_shown = kBatch;
    m_firstId = first;
    m_rowsAt = m_rows->count();
    m_built = 0;
    grow(m_shown);
    if (s.loadingMore) {
        auto* more = new AppInlineSpinner(m_parts.time);
        more->setObjectName(QStringLiteral("shopm_ord_more"));
        m_rows->addWidget(more, 0, Qt::AlignHCenter);
    }
    m_rows->addStretch(1);
}

}  // namespace zk
