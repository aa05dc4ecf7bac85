#include "features/staff/shop_moderation/ui/shop_store_mod_views.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/staff/shop_moderation/shop_store_mod_controller.h"
#include "layout/ui/appbar_widget.h"
#include "services/shop/kit/ui/shop_console.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/tap_target.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace shop_store_mod_views_detail {

QLabel* plain(const QString& text, QWidget* parent, const QString& style = {}) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(true);
    if (!style.isEmpty()) l->setStyleSheet(style);
    return l;
}

// The page frame: the bar, then a scrolling column whose layout is returned.
QVBoxLayout* frame(QWidget* self, BaseController* controller, const QString& scrollKey, QWidget* top = nullptr) {
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller->title();
    col->addWidget(new AppbarWidget(std::move(bar)));
    if (top) col->addWidget(top);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(scrollKey);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 32);
    body->setSpacing(0);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
    auto* box = new QVBoxLayout(self);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(controller, page, self));
    return body;
}

void busy(QVBoxLayout* body) {
    AppLogoBusyArgs args;
    args.captionKey = QStringLiteral("loading");
    body->addWidget(new AppLogoBusy(std::move(args), body->parentWidget()), 0, Qt::AlignCenter);
    body->addStretch(1);
}

void failed(QVBoxLayout* body, const QString& text, std::function<void()> retry, const QString& key) {
    AppLoadFailStateArgs args;
    args.message = text;
    args.onRetry = std::move(retry);
    auto* fail = new AppLoadFailState(std::move(args), body->parentWidget());
    fail->setObjectName(key);
    body->addWidget(fail);
    body->addStretch(1);
}

QWidget* badges(qint64 kind, qint64 state, qint64 vis, QWidget* parent) {
    auto* wrap = new QWidget(parent);
    auto* line = new QHBoxLayout(wrap);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(new AppBadge(zk::tr(QStringLiteral("shopm_kind_") + QString::number(kind)),
                                 kind == kShopKindOfficial ? BadgeTone::primary : BadgeTone::neutral, std::nullopt, wrap));
    AppBadge* st = shopStateBadge(state, wrap);
    st->setObjectName(QStringLiteral("shop_store_state"));
    line->addWidget(st);
    if (vis == 1) line->addWidget(new AppBadge(zk::tr(QStringLiteral("shopm_vis_restricted")), BadgeTone::warn, std::nullopt, wrap));
    line->addStretch(1);
    return wrap;
}

QString timeText(qint64 ms) {
    return ms < 1 ? QString() : QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

}  // namespace shop_store_mod_views_detail

ShopStoreModListView::ShopStoreModListView(ShopStoreModListController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("shop_store_list_view"));
    AppSearchFieldArgs search;
    search.hint = zk::tr(QStringLiteral("shopm_store_search"));
    search.fieldKey = QStringLiteral("shop_store_search");
    search.initialText = controller->keyword();
    search.onSubmitted = [controller](const QString& text) { controller->search(text); };
    search.onFilter = [controller] { controller->launch(controller->chooseFilter()); };
    search.filterCount = controller->filter().activeCount();
    auto* top = new QWidget;
    auto* topBox = new QVBoxLayout(top);
    topBox->setContentsMargins(16, 8, 16, 8);
    auto* field = new AppSearchField(std::move(search), top);
    field->setObjectName(QStringLiteral("shop_store_search"));
    topBox->addWidget(field);
    m_body = shop_store_mod_views_detail::frame(this, controller, QStringLiteral("shop_store_list"), top);
    controller->shown().changes(this, [this](const int&) { rebuild(); });
    controller->loadState().changes(this, [this](const LoadState&) { rebuild(); });
    rebuild();
}

void ShopStoreModListView::rebuild() {
    namespace d = shop_store_mod_views_detail;
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    ShopStoreModListController* c = m_controller;
    switch (c->loadState().get()) {
    case LoadState::loading: d::busy(m_body); return;
    case LoadState::failed: d::failed(m_body, c->errorText(), [c] { c->launch(c->reset()); }, QStringLiteral("shop_store_error")); return;
    case LoadState::ready: break;
    }
    if (c->rows().isEmpty()) {
        m_body->addSpacing(48);
        QLabel* empty = d::plain(zk::tr(QStringLiteral("shopm_store_empty")), host, QStringLiteral("color:gray"));
        empty->setObjectName(QStringLiteral("shop_store_empty"));
        empty->setAlignment(Qt::AlignCenter);
        m_body->addWidget(empty);
        m_body->addStretch(1);
        return;
    }
    for (const ShopStoreRow& r : c->rows()) {
        auto* tap = new TapTarget(host);
        tap->setObjectName(QStringLiteral("shop_store_row_") + r.merchantid);
        auto* col = new QVBoxLayout(tap);
        col->setContentsMargins(16, 10, 16, 10);
        col->setSpacing(4);
        QLabel* name = d::plain(r.name, tap, QStringLiteral("font-weight:600"));
        name->setWordWrap(false);
        col->addWidget(name);
        col->addWidget(d::badges(r.kind, r.state, r.vis, tap));
        QStringList info{zk::tr(QStringLiteral("sn")) + QLatin1Char(' ') + r.ownerSn, r.country, d::timeText(r.createMs)};
        col->addWidget(d::plain(info.join(QStringLiteral(" · ")), tap, QStringLiteral("font-size:12px;color:gray")));
        const QString id = r.merchantid;
        tap->setOnTap([c, id] { c->launch(c->open(id)); });
        m_body->addWidget(tap);
    }
    if (c->hasMore()) {
        auto* more = new QPushButton(zk::tr(c->loadingMore() ? QStringLiteral("loading") : QStringLiteral("shopm_more")), host);
        more->setObjectName(QStringLiteral("shop_store_more"));
        more->setEnabled(!c->loadingMore());
        QObject::connect(more, &QPushButton::clicked, c, [c] { c->launch(c->more()); });
        m_body->addWidget(more, 0, Qt::AlignHCenter);
    }
    m_body->addStretch(1);
}

ShopStoreModDetailView::ShopStoreModDetailView(ShopStoreModDetailController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("shop_store_detail_view"));
    m_body = shop_store_mod_views_detail::frame(this, controller, QStringLiteral("shop_store_detail"));
    controller->shown().changes(this, [this](const int&) { rebuild(); });
    controller->loadState().changes(this, [this](const LoadState&) { rebuild(); });
    controller->busy().changes(this, [this](const bool&) { rebuild(); });
    rebuild();
}

void ShopStoreModDetailView::rebuild() {
    namespace d = shop_store_mod_views_detail;
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    ShopStoreModDetailController* c = m_controller;
    switch (c->loadState().get()) {
    case LoadState::loading: d::busy(m_body); return;
    case LoadState::failed: d::failed(m_body, c->errorText(), [c] { c->launch(c->load()); }, QStringLiteral("shop_store_error")); return;
    case LoadState::ready: break;
    }
    const ShopStoreDetail& s = *c->detail();
    auto* card = new QWidget(host);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(6);
    QLabel* name = d::plain(c->name(), card, QStringLiteral("font-size:18px;font-weight:600"));
    name->setObjectName(QStringLiteral("shop_store_name"));
    col->addWidget(name);
    col->addWidget(d::badges(s.store.kind, s.store.state, s.store.vis, card));
    if (s.banned() && !s.store.stateReason.isEmpty()) {
        QLabel* why = d::plain(zk::tr(QStringLiteral("shopm_ban_") + s.store.stateReason), card, QStringLiteral("color:#c62828"));
        why->setObjectName(QStringLiteral("shop_store_reason"));
        col->addWidget(why);
    }
    const QList<std::pair<QString, QString>> facts = {
        {QStringLiteral("shopm_store_id"), s.store.merchantid},
        {QStringLiteral("shopm_store_owner"), s.ownerSn},
        {QStringLiteral("shopm_country"), s.store.country},
        {QStringLiteral("shopm_currency"), s.store.currency},
        {QStringLiteral("shopm_store_staff"), QString::number(s.staffCount)},
        {QStringLiteral("shopm_store_places"), QString::number(s.locations.size())},
        {QStringLiteral("shopm_store_pays"), QString::number(s.payMethods.size())},
        {QStringLiteral("shopm_store_licenses"), QString::number(s.licenses.size())},
        {QStringLiteral("shopm_store_clones"), QString::number(s.cloneJobs.size())},
    };
    for (const auto& [key, value] : facts) {
        auto* line = new QHBoxLayout;
        line->addWidget(d::plain(zk::tr(key), card, QStringLiteral("color:gray")), 1);
        QLabel* v = d::plain(value, card);
        v->setAlignment(Qt::AlignRight);
        line->addWidget(v, 1);
        col->addLayout(line);
    }
    m_body->addWidget(card);
    const bool banned = s.banned();
    auto* act = new QPushButton(zk::tr(banned ? QStringLiteral("shopm_store_unban") : QStringLiteral("shopm_store_ban")), host);
    act->setObjectName(banned ? QStringLiteral("shop_store_unban") : QStringLiteral("shop_store_ban"));
    act->setEnabled(!c->busy().get());
    if (!banned) act->setStyleSheet(QStringLiteral("color:#c62828"));
    QObject::connect(act, &QPushButton::clicked, c, [c, banned] { c->launch(banned ? c->unban() : c->ban()); });
    auto* pad = new QWidget(host);
    auto* padBox = new QVBoxLayout(pad);
    padBox->setContentsMargins(16, 16, 16, 0);
    padBox->addWidget(act);
    m_body->addWidget(pad);
    m_body->addStretch(1);
}

}  // namespace zk
