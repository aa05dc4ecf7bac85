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
#include "widgets/ui/app_row_column.h"
#include "widgets/ui/first_screen.h"
#include "widgets/ui/kept_height_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zk {

namespace flow_detail_view_detail {

QLabel* text(const QString& s, const QString& key, double points, QWidget* parent, const QString& role = {}) {
    auto* l = new KeptHeightLabel(s, parent);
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

// A part added to a page already shown shows in the same turn, not on the
// turn after as a layout would show it; its layout stays off meanwhile, as a
// widget shown runs the layouts around it at their old heights.
void showIn(QWidget* w, const QWidget* parent) {
    if (!parent->isVisible() || !w->isHidden() || w->testAttribute(Qt::WA_WState_ExplicitShowHide)) return;
    QLayout* layout = parent->layout();
    if (layout) layout->setEnabled(false);
    w->show();
    if (layout) layout->setEnabled(true);
}

// The height w asks for in a column of that spacing; 0 unless measuring (the
// first turn), as later turns leave the measuring to the layout.
int heightIn(const QWidget* w, int spacing, bool measuring) {
    if (!measuring || (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))) return 0;
    return w->sizeHint().height() + spacing;
}

// A long history freed a row at a time over the turns after its page, its
// column deleted with the last row.
void freeLater(AppRowColumn* history) {
    PartBuilder::startWhileOn(
        history,
        [history] {
            history->removeRows(history->count() - 1);
            return history->count() > 1;
        },
        {}, [history] { history->deleteLater(); });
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
        names->changes(this, [this](const auto&) { renameZone(); });
    rebuild();
}

FlowDetailView::~FlowDetailView() {
    // A long history goes a few pieces a turn after the page, hidden under the
    // page's parent: freed with the page, its hundreds of rows would hold the
    // turn that leaves it.
    QWidget* host = parentWidget();
    AppRowColumn* history = m_history;
    if (!host || !history || history->count() <= 1) return;
    history->hide();
    history->setParent(host);
    flow_detail_view_detail::freeLater(history);
}

void FlowDetailView::rebuild() {
    namespace d = flow_detail_view_detail;
    FlowDetailController* c = &m_controller;
    m_turn.stop();
    m_later.clear();
    m_header = nullptr;
    // The history shown before goes over later turns too, not with the body it leaves.
    if (AppRowColumn* old = m_history; old && old->count() > 1) {
        old->hide();
        old->setParent(this);
        d::freeLater(old);
    }
    m_history = nullptr;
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
        replaceScrollContent(m_scroll, content);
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
        replaceScrollContent(m_scroll, content);
        return;
    }
    col->addStretch(1);
    m_later = partsOf(content, col);
    // The first screen, down to the place scrolled to, at once: parts until
    // their heights (as they ask for them) reach it.
    const int keep = m_scroll->verticalScrollBar()->value();
    const int first = firstScreenHeight(m_scroll->viewport()) + keep;
    m_measuring = true;
    for (int height = 0; height < first && !m_later.empty();) {
        const Part part = std::move(m_later.front());
        m_later.pop_front();
        height += part();
    }
    m_measuring = false;
    replaceScrollContent(m_scroll, content);
    // The heights parts ask for are but estimates (a wrapped text's, a column's
    // before it has its width): the range laid out, and parts made until it
    // reaches the place scrolled to.
    QScrollBar* bar = m_scroll->verticalScrollBar();
    for (bool more = keep > 0; more;) {
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(m_scroll, &request);
        more = keep > bar->maximum() && !m_later.empty();
        if (more) {
            const Part part = std::move(m_later.front());
            m_later.pop_front();
            part();
            layOutFromTop();
        }
    }
    bar->setValue(keep);
    if (m_later.empty())
        Q_EMIT completed();
    else
        m_turn.startWhile([this] { return nextPart(); }, {}, [this] { Q_EMIT completed(); });
}

std::deque<FlowDetailView::Part> FlowDetailView::partsOf(QWidget* content, QVBoxLayout* col) {
    namespace d = flow_detail_view_detail;
    FlowDetailController* c = &m_controller;
    const FlowDetailViewParts* parts = &m_parts;
    const FlowDetail& detail = *c->detail().get();
    // Each part goes below the ones before it, above the closing stretch.
    auto add = [this, col, content](QWidget* w) {
        col->insertWidget(col->count() - 1, w);
        d::showIn(w, content);
        m_grown = content;
        return d::heightIn(w, col->spacing(), m_measuring);
    };
    std::deque<Part> out;
    if (parts->header)
        out.push_back([this, parts, &detail, content, add] {
            m_header = parts->header(detail, content);
            return add(m_header);
        });
    if (detail.hasExtraNodes() && parts->nodes)
        out.push_back([parts, &detail, content, add] {
            const int section = add(new AppFormSection(zk::tr(QStringLiteral("flow_nodes_title")), true, false, content));
            return section + add(parts->nodes(detail, content));
        });
    out.push_back([this, parts, &detail, content, add] {
        const int section = add(new AppFormSection(zk::tr(QStringLiteral("flow_timeline")), true, false, content));
        if (!parts->timeline) return section;
        FlowDetailPiece piece = parts->timeline(detail, nullptr);
        m_history = qobject_cast<AppRowColumn*>(piece.widget);
        auto* card = new AppFormCard({piece.widget}, QMargins(16, 16, 16, 16), content);
        card->setObjectName(QStringLiteral("flow_timeline_card"));
        int height = section + add(card);
        // A history in pieces asks for its height once it has its width: its first piece's meanwhile.
        if (m_history && m_measuring) height += m_history->rowAt(0)->sizeHint().height();
        // The rest of the history after the parts below it: they are what the user acts on.
        if (piece.more)
            for (int i = 0; i < piece.pieces; ++i)
                m_later.push_back([this, more = piece.more, grown = QPointer<QWidget>(card)] {
                    m_grown = grown;
                    return more(m_measuring);
                });
        return height;
    });
    // The business type's own review view, else a section per saved form, in a box of their own.
    auto box = std::make_shared<QPointer<QWidget>>();
    out.push_back([c, &detail, content, add, box] {
        auto* w = new QWidget(content);
        auto* inner = new QVBoxLayout(w);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(0);
        *box = w;
        const FlowRegistries* reg = c->registries();
        const FlowDetailViewSpec* view = reg ? reg->detailViewOf(detail.view) : nullptr;
        if (view && view->build)
            if (QWidget* v = view->build(detail, *c, w)) {
                v->setObjectName(QStringLiteral("flow_view_%1_%2").arg(detail.view, detail.instid));
                inner->addWidget(v);
            }
        return add(w);
    });
    const FlowRegistries* reg = c->registries();
    const bool ownView = reg && reg->detailViewOf(detail.view) && reg->detailViewOf(detail.view)->build;
    if (!ownView && parts->form)
        for (const FlowForm& form : detail.forms) {
            if (!detail.data.is_object() || !detail.data.contains(toStd(form.code))) continue;
            out.push_back([this, parts, &detail, &form, box] {
                QWidget* w = *box;
                if (!w) return 0;
                m_grown = w;
                auto* inner = static_cast<QVBoxLayout*>(w->layout());
                auto* section = new AppFormSection(form.name, true, false, w);
                QWidget* card = parts->form(detail, form, w);
                int height = 0;
                for (QWidget* each : {static_cast<QWidget*>(section), card}) {
                    inner->addWidget(each);
                    d::showIn(each, w);
                    height += d::heightIn(each, 0, m_measuring);
                }
                return height;
            });
        }
    out.push_back([this, content, add] {
        auto* actions = new QWidget(content);
        actions->setObjectName(QStringLiteral("flow_detail_actions"));
        auto* actionCol = new QVBoxLayout(actions);
        actionCol->setContentsMargins(0, 8, 0, 0);
        actionCol->setSpacing(10);
        m_actions = actions;
        rebuildActions();
        return add(actions);
    });
    return out;
}

void FlowDetailView::renameZone() {
    // The zone's name shows in the header alone: the rest of the body stays.
    const std::optional<FlowDetail>& shown = m_controller.detail().get();
    QWidget* content = m_scroll->widget();
    auto* col = content ? qobject_cast<QVBoxLayout*>(content->layout()) : nullptr;
    if (!m_header || !shown || !col || col->indexOf(m_header) < 0) {
        rebuild();
        return;
    }
    QWidget* old = m_header;
    m_header = m_parts.header(*shown, content);
    replaceInLayout(col, old, m_header);
}

void FlowDetailView::layOutFromTop() {
    // Left to their layout requests, the layouts would run from the part up:
    // each at its old height first, squeezing every row below it, then again
    // once the page above had grown. Made current from the page down, each
    // runs once and the rows above the new ones keep their places.
    QWidget* content = m_scroll->widget();
    QWidget* grown = m_grown;
    m_grown = nullptr;
    if (!content || !grown || (grown != content && !content->isAncestorOf(grown))) return;
    QList<QWidget*> chain;
    for (QWidget* w = grown; w != content; w = w->parentWidget()) {
        w->updateGeometry();
        chain.prepend(w);
    }
    chain.prepend(content);
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_scroll, &request);
    for (QWidget* w : chain)
        if (QLayout* l = w->layout()) l->activate();
}

bool FlowDetailView::nextPart() {
    if (m_later.empty()) return false;
    const Part part = std::move(m_later.front());
    m_later.pop_front();
    part();
    layOutFromTop();
    return !m_later.empty();
}

void FlowDetailView::rebuildActions() {
    namespace d = flow_detail_view_detail;
    FlowDetailController* c = &m_controller;
    const std::optional<FlowDetail>& shown = c->detail().get();
    if (!m_actions || !shown || !c->registries()) return;
    auto* col = static_cast<QVBoxLayout*>(m_actions->layout());
    clearLayoutLater(col);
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
