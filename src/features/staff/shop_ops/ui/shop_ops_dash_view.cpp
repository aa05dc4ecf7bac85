#include "features/staff/shop_ops/ui/shop_ops_dash_view.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/layout_clear.h"

#include <QVBoxLayout>

namespace zk {

ShopOpsDashView::ShopOpsDashView(ShopOpsDashController& controller, ShopOpsDashViewParts parts, QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shopops_dash_page"));
    m_c.title().set(zk::tr(QStringLiteral("shopops_sec_dash")));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &m_c.title();
    col->addWidget(new AppbarWidget(std::move(bar)));
    QStringList labels;
    for (int n : ShopOpsDashController::spans())
        labels << zk::trCount(QStringLiteral("shopops_dash_span"), n);
    ShopOpsDashController* c = &m_c;
    m_tabs = new AppTabStrip(labels, m_c.state().get().span, [c](int i) { c->setSpan(i); });
    m_tabs->setObjectName(QStringLiteral("shopops_dash_tabs"));
    m_tabs->setFixedHeight(AppTabStrip::height(this));
    col->addWidget(m_tabs);
    m_area = new QVBoxLayout;
    m_area->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_area, 1);
    m_c.state().changes(this, [this](const ShopOpsDashState&) { schedule(); });
    redraw();
}

void ShopOpsDashView::schedule() {
    if (std::exchange(m_pending, true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

void ShopOpsDashView::redraw() {
    const ShopOpsDashState& s = m_c.state().get();
    // Denied, the page holds nothing but the refusal: no tabs.
    m_tabs->setVisible(!s.denied);
    m_tabs->setIndex(s.span);
    clearLayoutLater(m_area);
    m_area->addWidget(body(), 1);
}

QWidget* ShopOpsDashView::body() {
    const ShopOpsDashState& s = m_c.state().get();
    ShopOpsDashController* c = &m_c;
    if (s.denied) {
        AppLoadFailStateArgs a;
        a.error = s.error;
        a.deniedKey = QStringLiteral("admin_shop_ops_denied_dash");
        a.onRetry = [c] { c->reload(); };
        return new AppLoadFailState(std::move(a));
    }
    if (s.loading) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        auto* b = new AppLogoBusy(std::move(busy));
        b->setObjectName(QStringLiteral("shopops_dash_busy"));
        return b;
    }
    if (s.errorText) {
        AppLoadFailStateArgs a;
        a.error = s.error;
        a.message = *s.errorText;
        a.onRetry = [c] { c->reload(); };
        a.retryKey = QStringLiteral("shopops_dash_error");
        auto* e = new AppLoadFailState(std::move(a));
        e->setObjectName(QStringLiteral("shopops_dash_error_state"));
        return e;
    }
    std::function<QCoro::Task<>()> refresh = [c] { return c->load(); };
    if (m_parts.body) return m_parts.body(s.stats.value_or(ShopStats{}), std::move(refresh), nullptr);
    return new QWidget;
}

}  // namespace zk
