#include "features/flow/pages/ui/register_flow_detail_page.h"

#include "core/controller/base_binding.h"
#include "core/controller/dialogs.h"
#include "features/flow/pages/ui/flow_detail_sheet_views.h"
#include "features/flow/pages/ui/flow_detail_view.h"
#include "models/staff/admin/sys_role.h"
#include "routing/app_pages.h"
#include "core/ready_task.h"
#include "routing/route_binding.h"
#include "services/flow/engine/flow_detail_pages.h"
#include "services/flow/engine/flow_badges.h"
#include "services/flow/engine/flow_zones.h"
#include "services/flow/engine/ui/flow_fields_card.h"
#include "services/flow/engine/ui/flow_form_page.h"
#include "services/flow/engine/ui/flow_step_entries.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_step_timeline.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace register_flow_detail_page_detail {

QCoro::Task<bool> confirmOnWindow(ConfirmDialogArgs args) {
    Dialogs* dialogs = windowDialogs();
    if (!dialogs) return readyTask(false);
    return dialogs->confirmDialog(std::move(args));
}

QCoro::Task<bool> openForm(FlowFormRequest request) {
    return openFlowForm(nullptr, std::move(request.initial), std::move(request.submit), std::move(request.spec),
                        std::move(request.title));
}

void fillPorts(FlowDetailDeps& d) {
    if (!d.confirm) d.confirm = &confirmOnWindow;
    if (!d.openForm) d.openForm = &openForm;
    if (!d.rejectSheet) d.rejectSheet = &showFlowRejectSheet;
    if (!d.terminateSheet) d.terminateSheet = &showFlowTerminateSheet;
}


ElidedLabel* line(const QString& s, const QString& key, double points, QWidget* parent, const QString& role = {}) {
    auto* l = new ElidedLabel(s, parent);
    if (!key.isEmpty()) l->setObjectName(key);
    if (!role.isEmpty()) l->setProperty("textRole", role);
    l->setFont(KitTextScale::sized(l->font(), points));
    return l;
}

void weight(QLabel* l, QFont::Weight w) {
    QFont f = l->font();
    f.setWeight(w);
    l->setFont(f);
}

AppBadge* badge(const FlowBadge& b, const QString& key, QWidget* parent) {
    auto* w = new AppBadge(zk::tr(b.label), b.tone, std::nullopt, parent);
    w->setObjectName(key);
    return w;
}

QWidget* header(const FlowDetail& detail, const QString& zoneName, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("flow_detail_header"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto* title = new QLabel(detail.title, box);
    title->setObjectName(QStringLiteral("flow_detail_title_text"));
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setFont(KitTextScale::sized(title->font(), 18));
    weight(title, QFont::Bold);
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 2);  // two lines at most
    col->addWidget(title);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(line(detail.bizname, QStringLiteral("flow_detail_bizname"), 13, box, QStringLiteral("muted")), 1);
    row->addWidget(badge(flowStateBadge(detail.state), QStringLiteral("flow_detail_state"), box));
    col->addLayout(row);
    const std::optional<FlowBadge> origin = flowOriginBadge(detail.origin);
    if (!detail.zone.isEmpty() || origin) {
        auto* badges = new QWidget(box);
        auto* wrap = new WrapLayout(badges, 6, 6);
        wrap->setContentsMargins(0, 0, 0, 0);
        if (!detail.zone.isEmpty()) {
            auto* zone = new AppBadge(zoneName, BadgeTone::neutral, std::nullopt, badges);
            zone->setObjectName(QStringLiteral("flow_detail_zone"));
            wrap->addWidget(zone);
        }
        if (origin) wrap->addWidget(badge(*origin, QStringLiteral("flow_detail_origin"), badges));
        col->addWidget(badges);
    }
    if (const std::optional<FlowNode> node = detail.currentNode()) {
        const QString text = zk::tr(QStringLiteral("flow_current_node"),
                                    {{QStringLiteral("name"), flowNodeLabel(*node)},
                                     {QStringLiteral("role"), roleDisplayName(node->roleId, node->roleName)}});
        col->addWidget(line(text, QStringLiteral("flow_detail_current"), 12, box, QStringLiteral("muted")));
    }
    return box;
}

QWidget* nodesCard(const FlowDetail& detail, QWidget* parent) {
    const std::optional<FlowNode> current = detail.currentNode();
    QList<QWidget*> rows;
    for (int i = 0; i < detail.nodes.size(); ++i) {
        const FlowNode& n = detail.nodes.at(i);
        const bool isCurrent = current && i == detail.nodeidx;
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("flow_node_") + n.key);
        auto* col = new QVBoxLayout(row);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(2);
        auto* head = new QHBoxLayout;
        head->setSpacing(8);
        ElidedLabel* name = line(QStringLiteral("%1. %2").arg(i + 1).arg(flowNodeLabel(n)), {}, 14, row);
        weight(name, isCurrent ? QFont::DemiBold : QFont::Normal);
        head->addWidget(name, 1);
        if (detail.isExtraNode(i))
            head->addWidget(badge({QStringLiteral("flow_node_compliance"), BadgeTone::warn},
                                  QStringLiteral("flow_node_compliance_") + n.key, row));
        if (isCurrent)
            head->addWidget(badge({QStringLiteral("flow_node_current"), BadgeTone::primary},
                                  QStringLiteral("flow_node_current"), row));
        col->addLayout(head);
        const QString role = roleDisplayName(n.roleId, n.roleName);
        if (!role.isEmpty())
            col->addWidget(line(role, QStringLiteral("flow_node_role_") + n.key, 12, row, QStringLiteral("muted")));
        rows << row;
    }
    auto* card = new AppFormCard(rows, QMargins(16, 16, 16, 16), parent);
    card->column()->setSpacing(12);
    card->setObjectName(QStringLiteral("flow_nodes_card"));
    return card;
}

// A long history shows its first steps with the page and the rest a part per
// turn, so the page's first frame does not wait for hundreds of rows.
constexpr int kStepsPerTurn = 24;

void appendLater(QPointer<AppStepTimeline> timeline, std::shared_ptr<const QList<AppStepEntry>> entries, int from) {
    if (!timeline || from >= entries->size()) return;
    QTimer::singleShot(0, timeline, [timeline, entries, from] {
        if (!timeline) return;
        timeline->append(entries->mid(from, kStepsPerTurn));
        appendLater(timeline, entries, from + kStepsPerTurn);
    });
}

QWidget* timeline(QList<AppStepEntry> entries, QWidget* parent) {
    auto all = std::make_shared<const QList<AppStepEntry>>(std::move(entries));
    auto* t = new AppStepTimeline(all->mid(0, kStepsPerTurn), parent);
    appendLater(t, all, kStepsPerTurn);
    return t;
}

}  // namespace register_flow_detail_page_detail

FlowDetailViewParts flowDetailViewParts(const FlowRegistries* registries, const FlowZoneNames* zoneNames) {
    namespace d = register_flow_detail_page_detail;
    FlowDetailViewParts parts;
    parts.header = [zoneNames](const FlowDetail& detail, QWidget* parent) {
        return d::header(detail, zoneNames ? zoneNames->nameOf(detail.zone) : detail.zone, parent);
    };
    parts.nodes = &d::nodesCard;
    parts.timeline = [registries](const FlowDetail& detail, QWidget* parent) -> QWidget* {
        static const FlowRegistries none;
        return d::timeline(flowStepEntries(detail, registries ? *registries : none), parent);
    };
    parts.form = [registries](const FlowDetail& detail, const FlowForm& form, QWidget* parent) -> QWidget* {
        const Json saved = detail.formData(form.code);
        const FlowFormSpec* spec = registries ? registries->formOf(detail.biztype, form.code) : nullptr;
        auto* card = new FlowFieldsCard(spec && spec->view ? spec->view(saved) : genericFields(saved), parent);
        card->setObjectName(QStringLiteral("flow_form_") + form.code);
        return card;
    };
    return parts;
}

void registerFlowDetailPage(std::function<FlowDetailDeps()> deps, FlowDetailPages* pages) {
    namespace d = register_flow_detail_page_detail;
    QPointer<FlowDetailPages> live(pages);
    PageSpec entry;
    entry.bindings.push_back(RouteBinding{[deps, live](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        const QString id = page.param(QStringLiteral("id"));
        const QString tag = FlowDetailPages::tagOf(id, page.id);
        if (routeScopeHolds<FlowDetailController>(registry, tag)) return;
        BaseBinding<FlowDetailController> binding(
            [deps, live, id, tag] {
                FlowDetailDeps made = deps ? deps() : FlowDetailDeps{};
                d::fillPorts(made);
                auto c = std::make_unique<FlowDetailController>(std::move(made), id);
                if (live) {
                    live->add(id, tag, c.get());
                    QObject::connect(c.get(), &FlowDetailController::closed, live.data(), [live, tag] {
                        if (live) live->remove(tag);
                    });
                }
                return c;
            },
            DepMode::put, tag);
        binding.apply(registry);
    }});
    entry.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        const QString tag = FlowDetailPages::tagOf(page.param(QStringLiteral("id")), page.id);
        FlowDetailController& c = find<FlowDetailController>(tag);
        return new FlowDetailView(c, flowDetailViewParts(c.registries(), c.zoneNames()), parent);
    };
    AppPages::setPage(RouteId::adminFlowDetail, std::move(entry));
}

}  // namespace zk
