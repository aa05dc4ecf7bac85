/*
 * Draws each reported group as a card and keeps it in step with the controller.
 * makeAdminReportPane() joins a controller to the pane, whose paged list makes one ReportRow per
 * group. A row listens for rowChanged, fetches its group again by key and swaps the whole card
 * instead of patching it. Taps and buttons go back to the controller, which answers through the
 * list or the signal. The widgets hold plain controller pointers in their callbacks, so the
 * controller must outlive them.
 */
#include "page_parts/staff/admin_reports/ui/admin_report_pane.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "page_parts/staff/admin_reports/admin_report_rules.h"
#include "page_parts/staff/kit/ui/admin_card.h"
#include "page_parts/staff/kit/ui/admin_paged_list_view.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/plain_tool_tip.h"
#include "widgets/ui/tap_target.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace admin_report_pane_detail {

// The primary colour made translucent: alpha 200 of 255 on a dark theme, 160 on a light one.
QColor mutedOf(const ThemeColor& tc) {
    QColor muted = tc.primary();
    muted.setAlpha(tc.isDark() ? 200 : 160);
    return muted;
}

// Server and reporter texts are plain text, never markup.
QLabel* text(const QString& value, qreal points, QFont::Weight weight, const QString& key, const QColor& colour,
             int lines = 1) {
    auto* l = new QLabel;
    l->setTextFormat(Qt::PlainText);
    l->setText(value);
    l->setFont(KitTextScale::sized(l, points, weight));
    l->setObjectName(key);
    l->setWordWrap(lines > 1);
    // Caps the height so a long text is cut instead of stretching the card: 3 lines at a spacing
    // of 18 give 56 pixels. The 2 extra pixels are slack.
    if (lines > 1) l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 2);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

// Builds the content from a snapshot of the group and of the deciding state. Nothing in it updates
// later, so a change to either needs a new body.
QWidget* cardBody(AdminReportsController* c, const ReportGroup& g) {
    const AdminReportCard card = adminReportCard(g, c->postsOpen());
    const QString key = adminReportObjectName(g);
    const ThemeColor tc = presentThemeColor();
    const QColor muted = mutedOf(tc);
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* head = new QWidget;
    auto* wrap = new WrapLayout(head, 8, 4);
    auto* chip = new AppBadge(card.chip, BadgeTone::primary);
    // Named by target type alone, so cards of the same type share this name; the other names carry
    // the target id.
    chip->setObjectName(QStringLiteral("admin_report_type_") + QString::number(g.targettype));
    wrap->addWidget(chip);
    wrap->addWidget(text(card.count, 12, QFont::DemiBold, key + QStringLiteral("_count"), tc.dangerAction()));
    col->addWidget(head);

    if (!card.host.isEmpty()) {
        col->addSpacing(6);
        col->addWidget(text(card.host, 12, QFont::Normal, QStringLiteral("admin_report_host_") + g.targetid, muted));
    }
    col->addSpacing(8);
    // A group this admin may not decide shows the lock line in place of the preview. Its reasons,
    // details and links still follow.
    if (card.canHandle) {
        col->addWidget(text(card.preview, 14, QFont::Normal, key + QStringLiteral("_preview"), tc.primary(), 3));
    } else {
        auto* denied = new QWidget;
        denied->setObjectName(QStringLiteral("admin_report_denied_") + QString::number(g.targettype) + QLatin1Char('_') +
                              g.targetid);
        auto* row = new QHBoxLayout(denied);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        auto* lock = new QLabel;
        lock->setPixmap(AppIcons::pixmap(AppIcon::lock, muted, 16, lock->devicePixelRatioF()));
        row->addWidget(lock, 0, Qt::AlignTop);
        row->addWidget(text(zk::tr(QStringLiteral("admin_report_cannot_handle")), 13, QFont::Normal,
                            key + QStringLiteral("_cannot"), muted, 2),
                       1);
        col->addWidget(denied);
    }

    if (!card.reasons.isEmpty()) {
        col->addSpacing(8);
        auto* reasons = new QWidget;
        auto* rw = new WrapLayout(reasons, 6, 6);
        for (int i = 0; i < card.reasons.size(); ++i) {
            auto* r = new AppBadge(card.reasons[i], BadgeTone::neutral);
            r->setLabelPoints(12);
            r->setObjectName(key + QStringLiteral("_reason_") + QString::number(i));
            rw->addWidget(r);
        }
        col->addWidget(reasons);
    }

    // One gap opens the whole block. Details then stand 4 apart and each link adds 4 of its own,
    // so a first link without details sits 8 + 4 = 12 below.
    if (!card.details.isEmpty() || !card.links.isEmpty()) col->addSpacing(8);
    for (int i = 0; i < card.details.size(); ++i) {
        if (i > 0) col->addSpacing(4);
        col->addWidget(text(card.details[i], 12, QFont::Normal, key + QStringLiteral("_detail_") + QString::number(i), muted, 2));
    }
    for (int i = 0; i < card.links.size(); ++i) {
        const AdminReportLink& link = card.links[i];
        col->addSpacing(4);
        const QString name = key + QStringLiteral("_evidence_") + QString::number(i);
        // Only a web address reads as a link; anything else stays text and never reaches the desktop.
        QLabel* label = text(link.url, 12, QFont::Normal, name, link.opens ? tc.link() : muted);
        // The label is a single line without wrapping, so the tooltip is where a long address can
        // be read whole.
        setPlainToolTip(label, link.url);
        if (!link.opens) {
            col->addWidget(label);
            continue;
        }
        auto* tap = new TapTarget;
        auto* t = new QVBoxLayout(tap);
        t->setContentsMargins(0, 0, 0, 0);
        t->addWidget(label);
        tap->setObjectName(name + QStringLiteral("_link"));
        tap->setCursor(Qt::PointingHandCursor);
        // Copied because card ends with this function, while the tap comes later.
        const QString url = link.url;
        tap->setOnTap([c, url] { c->open(url); });
        col->addWidget(tap);
    }

    // While a decision runs or the group is denied, both handlers stay unset, but the bar is still
    // built, so the buttons and their names exist in each state.
    const bool live = card.canHandle && !c->deciding(adminReportKey(g));
    ApproveRejectBarArgs bar;
    // Upholding sits on the bar's reject side and dismissing on its approve side: the pair judges
    // the reported content, not the report. decide() likewise offers the reject presets for an
    // uphold.
    bar.rejectText = zk::tr(QStringLiteral("admin_report_uphold"));
    bar.approveText = zk::tr(QStringLiteral("admin_report_dismiss"));
    if (live) {
        bar.onReject = [c, g] { c->uphold(g); };
        bar.onApprove = [c, g] { c->dismiss(g); };
    }
    auto* decide = new ApproveRejectBar(std::move(bar));
    decide->rejectButton()->setObjectName(key + QStringLiteral("_uphold"));
    decide->approveButton()->setObjectName(key + QStringLiteral("_dismiss"));
    col->addWidget(decide);
    return box;
}

// One group's row: its card, made again when the group is replaced or its decision starts or ends.
class ReportRow : public QWidget {
public:
    ReportRow(AdminReportsController* c, const ReportGroup& g) : m_c(c), m_key(adminReportKey(g)) {
        setObjectName(adminReportObjectName(g));
        m_box = new QVBoxLayout(this);
        m_box->setContentsMargins(0, 0, 0, 0);
        build(g);
        // The row is the connection's context, so the connection ends with the row. The signal
        // carries a key and reaches all rows; each one answers only to its own.
        QObject::connect(c, &AdminReportsController::rowChanged, this, [this](const QString& key) {
            if (key != m_key || !m_c) return;
            // If the group has left the list there is nothing to draw, and the old card stays as
            // it is.
            if (const std::optional<ReportGroup> now = m_c->group(key)) build(*now);
        });
    }

private:
    void build(const ReportGroup& g) {
        if (m_card) {
            m_box->removeWidget(m_card);
            m_card->hide();
            // Not deleted at once: decide() emits rowChanged before its first wait, so this can
            // run inside a click on a button of the very card being replaced.
            m_card->deleteLater();
        }
        AdminReportsController* c = m_c;
        // postsOpen() is asked again at each build, so a card becomes tappable or stops being so
        // only when its row is rebuilt.
        const bool tappable = adminReportCard(g, c->postsOpen()).tappable;
        std::function<void()> onTap;
        if (tappable) onTap = [c, g] { c->tap(g); };
        m_card = new AdminCard(cardBody(c, g), std::move(onTap));
        m_card->setObjectName(objectName() + QStringLiteral("_card"));
        m_box->addWidget(m_card);
        m_card->show();  // at once, not on the layout's next turn: the old card is already hidden
    }

    QPointer<AdminReportsController> m_c;
    QString m_key;
    QVBoxLayout* m_box = nullptr;
    QPointer<AdminCard> m_card;
};

}  // namespace admin_report_pane_detail

AdminReportPane::AdminReportPane(AdminReportsController& controller, QWidget* parent) : QWidget(parent) {
    namespace d = admin_report_pane_detail;
    setObjectName(QStringLiteral("admin_report_pane"));
    AdminPagedListArgs args;
    args.emptyIcon = AppIcon::checkCircle;
    auto* list = new AdminPagedListView(std::move(args));
    list->setObjectName(QStringLiteral("admin_report_list"));
    AdminReportsController* c = &controller;
    // The list knows rows by the same key that rowChanged and m_deciding use, so the three must
    // keep to keyOf().
    bindAdminPagedList<ReportGroup>(
        list, controller.paged(), [c](const ReportGroup& g) -> QWidget* { return new d::ReportRow(c, g); },
        &AdminReportsController::keyOf);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(list);
}

QWidget* makeAdminReportPane(AdminReportsDeps deps, QWidget* parent) {
    // The controller has no parent; the destroyed handler below is what ends it.
    auto* controller = new AdminReportsController(std::move(deps));
    controller->onInit();
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("admin_report_tab"));
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(0, 0, 0, 0);
    auto* pane = new AdminReportPane(*controller);
    box->addWidget(new ViewScope(controller, pane, holder));
    // A QWidget deletes its children before QObject emits destroyed, so the pane and its rows are
    // gone by the time the controller closes.
    QObject::connect(holder, &QObject::destroyed, controller, [controller] {
        controller->onClose();
        controller->deleteLater();
    });
    return holder;
}

}  // namespace zk
