/*
 * Builds the contents of two sheets and hands back what the user picked. The zone sheet's body is
 * one widget that redraws itself on each load state of the desk's zones: chips when ready, a retry
 * panel when failed, a spinner otherwise; a picked chip goes out through the update callback. The
 * start sheet is a fixed title over a scrolling list, and a tapped row closes the overlay with a
 * copy of its flow, which sheetAnswer turns into the task's result. The desk is held through
 * QPointer, so the callbacks that run later check that it still exists.
 */
#include "features/flow/pages/ui/flow_todo_sheets.h"

#include "core/translator.h"
#include "features/flow/pages/flow_todo_controller.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/text_scale.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace flow_todo_sheets_detail {

// The group of the zone sheet, drawn anew as the zones load.
class ZoneGroup : public QWidget {
public:
    ZoneGroup(FlowTodoController& desk, QString draft, std::function<void(QString)> update)
        : m_desk(&desk), m_draft(std::move(draft)), m_update(std::move(update)) {
        m_col = new QVBoxLayout(this);
        m_col->setContentsMargins(0, 0, 0, 0);
        m_col->setSpacing(8);
        // No separate first fill() follows, so the first drawing comes from this subscription as
        // well. The state value passed in is ignored because fill() reads the present one itself.
        desk.zonesState().subscribe(this, [this](LoadState) { fill(); });
    }

private:
    void fill() {
        // The old widgets go first in every case, as each state draws a different set. Retry calls
        // reloadZones() from inside one of these widgets, so they must outlive the handler that is
        // still running.
        clearLayoutLater(m_col);
        if (!m_desk) return;
        const QString title = zk::tr(QStringLiteral("flow_zone_group"));
        const LoadState state = m_desk->zonesState().get();
        if (state == LoadState::ready) {
            AppFilterChoice<QString>::Args args;
            args.title = title;
            args.keyPrefix = QStringLiteral("flow_zone_chip_");
            args.first = true;
            // The empty string stands for all zones, both as a chip's value and as the draft. Zone
            // chips carry their count: a zone named "North" with 3 to do reads "North 3".
            args.options.append({QString(), zk::tr(QStringLiteral("flow_zone_all"))});
            for (const FlowZone& z : m_desk->zoneChoices())
                args.options.append({z.zone, z.name + QLatin1Char(' ') + QString::number(z.todo)});
            args.value = m_draft;
            args.onSelect = m_update;
            m_col->addWidget(new AppFilterChoice<QString>(std::move(args), this));
            const QList<FlowZone> zones = m_desk->zones().get();
            // any_of over an empty list is false, so the note shows when no zones came at all as
            // well as when every zone has 0 to do.
            const bool anyTodo = std::any_of(zones.begin(), zones.end(), [](const FlowZone& z) { return z.todo > 0; });
            if (!anyTodo) {
                auto* none = new QLabel(zk::tr(QStringLiteral("flow_zone_none")), this);
                none->setObjectName(QStringLiteral("flow_zone_none"));
                none->setTextFormat(Qt::PlainText);
                none->setWordWrap(true);
                none->setFont(KitTextScale::sized(none->font(), 12));
                none->setProperty("textRole", QStringLiteral("muted"));
                m_col->addWidget(none);
            }
            // AppFilterChoice brings its own title; the group below gives the same title to the
            // other two cases.
            return;
        }
        AppFilterGroupArgs group;
        group.title = title;
        group.first = true;
        if (state == LoadState::failed) {
            AppLoadFailStateArgs fail;
            if (m_desk->zonesError()) fail.result = *m_desk->zonesError();
            fail.message = zk::tr(QStringLiteral("flow_zones_failed"));
            fail.compact = true;
            fail.messageKey = QStringLiteral("flow_zones_failed");
            fail.retryKey = QStringLiteral("flow_zones_retry");
            // The callback takes its own guarded pointer rather than this, so it depends on
            // neither the group nor the desk still being there.
            QPointer<FlowTodoController> desk = m_desk;
            fail.onRetry = [desk] {
                if (desk) desk->reloadZones();
            };
            group.child = new AppLoadFailState(fail);
        } else {
            auto* box = new QWidget;
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(0, 8, 0, 8);
            auto* spinner = new AppInlineSpinner({}, box);
            spinner->setObjectName(QStringLiteral("flow_zone_loading"));
            row->addWidget(spinner, 0, Qt::AlignHCenter);
            group.child = box;
        }
        m_col->addWidget(new AppFilterGroup(group, this));
    }

    QPointer<FlowTodoController> m_desk;
    // Only read by fill(); a new pick is reported through m_update and is not stored here.
    QString m_draft;
    std::function<void(QString)> m_update;
    QVBoxLayout* m_col;
};

}  // namespace flow_todo_sheets_detail

QCoro::Task<std::optional<QString>> showFlowZoneFilter(QWidget* context, FlowTodoController& desk) {
    // The builder runs when the sheet asks for its content, possibly after the desk is gone; it
    // then gives an empty list.
    QPointer<FlowTodoController> guard(&desk);
    AppFilterBuilder<QString> builder = [guard](QWidget*, const QString& draft,
                                                std::function<void(QString)> update) -> QList<QWidget*> {
        if (!guard) return {};
        return {new flow_todo_sheets_detail::ZoneGroup(*guard, draft, std::move(update))};
    };
    // An answer holding an empty string means all zones were chosen, which is not the same as no
    // answer.
    return showAppFilterSheet<QString>(context, std::move(builder), QStringLiteral("flow_zone"), QString(),
                                       desk.zone().get(), zk::tr(QStringLiteral("flow_zone_title")));
}

QWidget* flowStartSheet(const QList<FlowStartItem>& flows) {
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("flow_start_sheet"));
    auto* col = new QVBoxLayout(sheet);
    col->setContentsMargins(0, 0, 0, 16);
    col->setSpacing(0);
    AppSheetTitleArgs title;
    title.title = zk::tr(QStringLiteral("flow_start"));
    col->addWidget(new AppSheetTitle(title, sheet));
    auto* scroll = new QScrollArea(sheet);
    scroll->setObjectName(QStringLiteral("flow_start_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    auto* rows = new QVBoxLayout(inner);
    rows->setContentsMargins(16, 0, 16, 0);
    rows->setSpacing(0);
    for (const FlowStartItem& f : flows) {
        AppRecordRowArgs a;
        a.titleText = f.bizname;
        a.subtitleText = f.nodeName + QStringLiteral(" · ") + f.formName;
        a.chevron = true;
        // The tap handler is made before its row exists, so it shares a holder that is filled once
        // the row is there. closeOverlay needs the row, and a destroyed row reads as null.
        auto self = std::make_shared<QPointer<QWidget>>();
        // Copied, since the list passed in can be gone by the time of the tap. The any holds
        // exactly a FlowStartItem, the type showFlowStartSheet asks sheetAnswer for.
        const FlowStartItem picked = f;
        a.onTap = [self, picked] {
            if (*self) closeOverlay(*self, std::any(picked));
        };
        auto* row = new AppRecordRow(a, inner);
        row->setObjectName(QStringLiteral("flow_start_") + f.biztype);
        *self = row;
        rows->addWidget(row);
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    rows->addStretch(1);
    scroll->setWidget(inner);
    col->addWidget(scroll, 1);
    return sheet;
}

QCoro::Task<std::optional<FlowStartItem>> showFlowStartSheet(QList<FlowStartItem> flows) {
    return sheetAnswer<FlowStartItem>(flowStartSheet(flows));
}

}  // namespace zk
