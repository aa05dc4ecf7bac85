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
#include "widgets/ui/app_row_column.h"
#include "widgets/ui/app_step_timeline.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/kept_height_label.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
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
    auto* title = new KeptHeightLabel(detail.title, box);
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

// One node: its number and name drawn by the row, the compliance and current
// marks beside the name and the role under it placed by the row itself, as a
// box and a row layout would place them. A card of twenty nodes is made and
// laid out without forty labels measuring themselves through layouts.
class NodeRow : public QWidget {
public:
    // The name in points and weight, over the row's own font as a label in it would be.
    NodeRow(const QString& name, double points, QFont::Weight weight, QWidget* parent = nullptr)
        : QWidget(parent), m_name(name), m_points(points), m_weight(weight) {
        setAccessibleName(name);
    }
    void addMark(QWidget* mark) { m_marks << mark; }
    void setRole(QLabel* role) { m_role = role; }

    QSize sizeHint() const override {
        const Measures& m = measures();
        return {m.marksWidth, m.height};
    }
    QSize minimumSizeHint() const override {
        const Measures& m = measures();
        return {m.marksMinimum, m.height};
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
            m_measured = false;
            m_elidedFor = -1;
            updateGeometry();
        }
    }
    void paintEvent(QPaintEvent*) override {
        const int width = nameWidth();
        const Measures& m = measures();
        if (width != m_elidedFor) {
            m_elidedFor = width;
            m_elided = QFontMetrics(m.font).elidedText(m_name, Qt::ElideRight, width);
        }
        QPainter p(this);
        p.setFont(m.font);
        style()->drawItemText(&p, QRect(0, 0, width, m.head), Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), m_elided,
                              QPalette::WindowText);
    }

private:
    struct Measures {
        QFont font;      // the name's
        int head = 0;    // the name's line with the marks
        int role = 0;    // the role's line
        int height = 0;  // the row's
        int marksWidth = 0, marksMinimum = 0;  // the marks' with the gaps before them
    };
    // A line's height as a label lays out its text.
    static int lineHeight(const QFont& font, const QString& text) {
        return QFontMetrics(font).boundingRect(QRect(0, 0, 0, 2000), Qt::AlignLeft, text).height();
    }
    const Measures& measures() const {
        if (m_measured) return m_measures;
        Measures m;
        m.font = KitTextScale::sized(this, m_points, m_weight);
        m.head = lineHeight(m.font, m_name);
        for (const QWidget* mark : m_marks) {
            const QSize hint = mark->sizeHint();
            m.head = std::max(m.head, hint.height());
            m.marksWidth += kGap + hint.width();
            m.marksMinimum += kGap + mark->minimumSizeHint().width();
        }
        m.height = m.head;
        if (m_role) {
            m.role = lineHeight(m_role->font(), m_role->text());
            m.height += kLineGap + m.role;
        }
        m_measures = m;
        m_measured = true;
        return m_measures;
    }
    int nameWidth() const { return std::max(0, width() - measures().marksWidth); }
    void place() {
        const Measures& m = measures();
        int x = nameWidth();
        for (QWidget* mark : m_marks) {
            const QSize hint = mark->sizeHint();
            x += kGap;
            const int w = std::min(hint.width(), std::max(0, width() - x));
            mark->setGeometry(x, (m.head - hint.height()) / 2, w, hint.height());
            x += w;
        }
        if (m_role) m_role->setGeometry(0, m.head + kLineGap, width(), m.role);
    }

    static constexpr int kGap = 8;      // between the name and each mark
    static constexpr int kLineGap = 2;  // between the name's line and the role's
    QString m_name;
    double m_points;
    QFont::Weight m_weight;
    QList<QWidget*> m_marks;
    QLabel* m_role = nullptr;
    mutable Measures m_measures;
    mutable bool m_measured = false;
    mutable int m_elidedFor = -1;
    mutable QString m_elided;
};

QWidget* nodesCard(const FlowDetail& detail, QWidget* parent) {
    const std::optional<FlowNode> current = detail.currentNode();
    QList<QWidget*> rows;
    for (int i = 0; i < detail.nodes.size(); ++i) {
        const FlowNode& n = detail.nodes.at(i);
        const bool isCurrent = current && i == detail.nodeidx;
        auto* row = new NodeRow(QStringLiteral("%1. %2").arg(i + 1).arg(flowNodeLabel(n)), 14,
                                isCurrent ? QFont::DemiBold : QFont::Normal);
        row->setObjectName(QStringLiteral("flow_node_") + n.key);
        if (detail.isExtraNode(i))
            row->addMark(badge({QStringLiteral("flow_node_compliance"), BadgeTone::warn},
                               QStringLiteral("flow_node_compliance_") + n.key, row));
        if (isCurrent)
            row->addMark(badge({QStringLiteral("flow_node_current"), BadgeTone::primary}, QStringLiteral("flow_node_current"), row));
        const QString role = roleDisplayName(n.roleId, n.roleName);
        if (!role.isEmpty())
            row->setRole(line(role, QStringLiteral("flow_node_role_") + n.key, 12, row, QStringLiteral("muted")));
        rows << row;
    }
    auto* card = new AppFormCard(rows, QMargins(16, 16, 16, 16), parent);
    card->column()->setSpacing(12);
    card->setObjectName(QStringLiteral("flow_nodes_card"));
    return card;
}

// A long history shows its first steps with the page and the rest a piece a
// later part, so no frame waits for hundreds of rows. Each piece is a
// timeline of its own in a row column under the one before it: a piece added
// is measured and placed alone, where steps added to one long timeline are
// all measured again, by every layout around it, on every turn. A piece is a
// part of its own, so it stays well within a turn's budget; the first screen
// takes as many as fill it.
constexpr int kStepsPerPiece = 4;
// The gap under a step that runs on to the next, as the timeline's own.
constexpr int kStepGap = 16;

// The last step of a piece runs on to the first of the next: its rail's line
// and the gap under it, as AppStepTimeline::append makes them.
void runOn(AppStepTimeline* piece) {
    if (piece->rows().isEmpty()) return;
    QWidget* last = piece->rows().last();
    if (auto* rail = last->findChild<AppStepRail*>()) rail->setLine(true);
    if (QLayout* line = last->layout(); line && line->count() > 1)
        if (QLayout* content = line->itemAt(1)->layout()) {
            content->setContentsMargins(0, 0, 0, kStepGap);
            // Measured anew at once, not on the layout's next request.
            line->invalidate();
            last->updateGeometry();
        }
}

FlowDetailPiece timeline(QList<AppStepEntry> entries, QWidget* parent) {
    auto all = std::make_shared<const QList<AppStepEntry>>(std::move(entries));
    auto* first = new AppStepTimeline(all->mid(0, kStepsPerPiece), parent);
    FlowDetailPiece piece;
    piece.widget = first;
    const qsizetype left = std::max<qsizetype>(0, all->size() - kStepsPerPiece);
    if (left == 0) return piece;
    auto* history = new AppRowColumn(parent);
    history->setObjectName(QStringLiteral("flow_timeline_pieces"));
    history->appendRows({first});
    piece.widget = history;
    piece.pieces = int((left + kStepsPerPiece - 1) / kStepsPerPiece);
    auto next = std::make_shared<qsizetype>(kStepsPerPiece);
    QPointer<AppRowColumn> live(history);
    piece.more = [all, next, live](bool measure) -> int {
        if (!live || live->count() == 0 || *next >= all->size()) return 0;
        auto* t = new AppStepTimeline(all->mid(*next, kStepsPerPiece));
        *next += t->rows().size();
        // The piece before runs on to this one: taken out and put back, it is measured with its new gap.
        QWidget* before = live->takeRows(live->count() - 1).value(0);
        runOn(static_cast<AppStepTimeline*>(before));
        live->appendRows({before, t});
        return measure ? t->sizeHint().height() : 0;
    };
    return piece;
}

}  // namespace register_flow_detail_page_detail

FlowDetailViewParts flowDetailViewParts(const FlowRegistries* registries, const FlowZoneNames* zoneNames) {
    namespace d = register_flow_detail_page_detail;
    FlowDetailViewParts parts;
    parts.header = [zoneNames](const FlowDetail& detail, QWidget* parent) {
        return d::header(detail, zoneNames ? zoneNames->nameOf(detail.zone) : detail.zone, parent);
    };
    parts.nodes = &d::nodesCard;
    parts.timeline = [registries](const FlowDetail& detail, QWidget* parent) {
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
