#include "features/flow/pages/ui/flow_detail_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/flow/pages/flow_detail_controller.h"
#include "layout/ui/appbar_widget.h"
#include "routing/app_pages.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zk {

namespace flow_detail_view_detail {

QLabel* text(const QString& s, const QString& key, double points, QWidget* parent, const QString& role = {}) {
    auto* l = new QLabel(s, parent);
    if (!key.isEmpty()) l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (!role.isEmpty()) l->setProperty("textRole", role);
    l->setFont(KitTextScale::sized(l->font(), points));
    return l;
}

// Full width; while busy, disabled and a spinner in place of the label.
QPushButton* action(const QString& label, const QString& key, const QString& variant, bool busy, bool enabled,
                    QWidget* parent, std::function<void()> onClick) {
    auto* b = new QPushButton(busy ? QString() : label, parent);
    b->setObjectName(key);
    b->setProperty("variant", variant);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setCursor(Qt::PointingHandCursor);
    b->setEnabled(enabled && !busy);
    if (busy) {
        auto* inner = new QHBoxLayout(b);
        inner->setContentsMargins(0, 0, 0, 0);
        auto* spin = new AppInlineSpinner({}, b);
        spin->setObjectName(key + QStringLiteral("_busy"));
        inner->addWidget(spin, 0, Qt::AlignCenter);
    }
    QObject::connect(b, &QPushButton::clicked, b, std::move(onClick));
    return b;
}

// The business type's own review view, else a section per saved form.
QWidget* dataPart(const FlowDetail& detail, FlowDetailController& c, const FlowDetailViewParts& parts, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const FlowRegistries* reg = c.registries();
    if (const FlowDetailViewSpec* view = reg ? reg->detailViewOf(detail.view) : nullptr; view && view->build) {
        if (QWidget* w = view->build(detail, c, box)) {
            w->setObjectName(QStringLiteral("flow_view_%1_%2").arg(detail.view, detail.instid));
            col->addWidget(w);
        }
        return box;
    }
    if (!parts.form) return box;
    for (const FlowForm& form : detail.forms) {
        if (!detail.data.is_object() || !detail.data.contains(toStd(form.code))) continue;
        col->addWidget(new AppFormSection(form.name, true, false, box));
        col->addWidget(parts.form(detail, form, box));
    }
    return box;
}

}  // namespace flow_detail_view_detail

FlowDetailView::FlowDetailView(FlowDetailController& controller, FlowDetailViewParts parts, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("flow_detail_view"));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.homeRoute = routePath(RouteId::adminFlowTodo);
    col->addWidget(new AppbarWidget(std::move(bar)));
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("flow_detail_scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    col->addWidget(m_scroll, 1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, page, this));
    FlowDetailController* c = &controller;
    new PullRefresh(m_scroll, [c] { return c->load(); });
    controller.state().changes(this, [this](LoadState) { rebuild(); });
    controller.detail().changes(this, [this](const auto&) { rebuild(); });
    controller.busy().changes(this, [this](bool) { rebuildActions(); });
    controller.gate().changes(this, [this](const auto&) { rebuildActions(); });
    if (const Rx<QMap<QString, QString>>* names = controller.zoneNameMap())
        names->changes(this, [this](const auto&) { rebuild(); });
    rebuild();
}

FlowDetailView::~FlowDetailView() = default;

void FlowDetailView::rebuild() {
    namespace d = flow_detail_view_detail;
    FlowDetailController* c = &m_controller;
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(16, 12, 16, 24);
    col->setSpacing(12);
    const std::optional<FlowDetail>& shown = c->detail().get();
    m_actions = nullptr;
    if (c->state().get() == LoadState::loading) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.captionKey = QStringLiteral("flow_detail_loading");
        col->addStretch(1);
        col->addWidget(new AppLogoBusy(busy, content), 0, Qt::AlignCenter);
        col->addStretch(1);
        m_scroll->setWidget(content);
        return;
    }
    if (c->state().get() == LoadState::failed || !shown) {
        AppLoadFailStateArgs fail;
        if (c->error()) fail.result = *c->error();
        fail.message = zk::tr(QStringLiteral("msg_load_failed"));
        fail.onRetry = [c] { c->reload(); };
        fail.compact = true;
        auto* state = new AppLoadFailState(std::move(fail), content);
        state->setObjectName(QStringLiteral("flow_detail_error"));
        col->addStretch(1);
        col->addWidget(state);
        col->addStretch(1);
        m_scroll->setWidget(content);
        return;
    }
    const FlowDetail& detail = *shown;
    if (m_parts.header) col->addWidget(m_parts.header(detail, content));
    if (detail.hasExtraNodes() && m_parts.nodes) {
        col->addWidget(new AppFormSection(zk::tr(QStringLiteral("flow_nodes_title")), true, false, content));
        col->addWidget(m_parts.nodes(detail, content));
    }
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("flow_timeline")), true, false, content));
    if (m_parts.timeline) {
        auto* card = new AppFormCard({m_parts.timeline(detail, nullptr)}, QMargins(16, 16, 16, 16), content);
        card->setObjectName(QStringLiteral("flow_timeline_card"));
        col->addWidget(card);
    }
    col->addWidget(d::dataPart(detail, *c, m_parts, content));
    auto* actions = new QWidget(content);
    actions->setObjectName(QStringLiteral("flow_detail_actions"));
    auto* actionCol = new QVBoxLayout(actions);
    actionCol->setContentsMargins(0, 8, 0, 0);
    actionCol->setSpacing(10);
    m_actions = actions;
    col->addWidget(actions);
    col->addStretch(1);
    const int keep = m_scroll->verticalScrollBar()->value();
    m_scroll->setWidget(content);
    m_scroll->verticalScrollBar()->setValue(keep);
    rebuildActions();
}

void FlowDetailView::rebuildActions() {
    namespace d = flow_detail_view_detail;
    FlowDetailController* c = &m_controller;
    const std::optional<FlowDetail>& shown = c->detail().get();
    if (!m_actions || !shown || !c->registries()) return;
    auto* col = static_cast<QVBoxLayout*>(m_actions->layout());
    while (QLayoutItem* item = col->takeAt(0)) {
        // Hidden now, freed later: the click that asked for this may come from inside.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    QWidget* owner = m_actions;
    const bool busy = c->busy().get();
    const FlowDetailActions actions = flowDetailActions(*shown, *c->registries());
    switch (actions.kind) {
        case FlowDetailActions::Kind::none: break;
        case FlowDetailActions::Kind::unsupported: {
            auto* notice = new AppEmptyState(AppIcon::info, zk::tr(QStringLiteral("flow_form_unsupported")), owner);
            notice->setObjectName(QStringLiteral("flow_form_unsupported"));
            col->addWidget(notice);
            break;
        }
        case FlowDetailActions::Kind::submit:
            col->addWidget(d::action(zk::tr(actions.submitLabel), QStringLiteral("flow_act_submit"), QStringLiteral("filled"),
                                     busy, true, owner, [c] { c->fill(); }));
            break;
        case FlowDetailActions::Kind::approve: {
            const std::optional<FlowApproveGate>& gate = c->gate().get();
            if (gate)
                col->addWidget(d::text(gate->message, gate->key, 12, owner,
                                       gate->warn ? QStringLiteral("warning") : QStringLiteral("muted")));
            col->addWidget(d::action(zk::tr(QStringLiteral("flow_approve")), QStringLiteral("flow_act_approve"),
                                     QStringLiteral("filled"), busy, !gate, owner, [c] { c->confirmApprove(); }));
            if (actions.reject)
                col->addWidget(d::action(zk::tr(QStringLiteral("flow_reject")), QStringLiteral("flow_act_reject"),
                                         QStringLiteral("dangerOutlined"), false, !busy, owner, [c] { c->openReject(); }));
            break;
        }
        case FlowDetailActions::Kind::retry:
            col->addWidget(d::action(zk::tr(QStringLiteral("flow_retry")), QStringLiteral("flow_act_retry"),
                                     QStringLiteral("filled"), busy, true, owner, [c] { c->runRetry(); }));
            if (actions.terminate)
                col->addWidget(d::action(zk::tr(QStringLiteral("flow_terminate")), QStringLiteral("flow_act_terminate"),
                                         QStringLiteral("dangerOutlined"), false, !busy, owner,
                                         [c] { c->openTerminate(); }));
            break;
    }
    m_actions->setVisible(col->count() > 0);
}

}  // namespace zk
