/*
 * Builds two bottom sheets over state objects the caller owns, one to reject and one to terminate.
 * Each show function turns its state into fields and a submit button, wraps them in an
 * AppFormSheet and hands that to present(), which pushes it on the overlay host and returns a task
 * for its closing. Control runs in a loop: a click calls submit() on the state, the state's busy
 * and error values flow back into the widgets, and its finished signal closes the sheet. The
 * callbacks hold plain pointers to the state, so it has to outlive the sheet.
 */
#include "features/flow/pages/ui/flow_detail_sheet_views.h"

#include "core/translator.h"
#include "features/flow/pages/flow_detail_sheets.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace zk {

namespace flow_detail_sheet_views_detail {

// Keeps a sending sheet's entry open: Escape and the back button do nothing.
// It keeps its own copy of the flag: the entry outlives the sheet that owns it.
class HoldWhileBusy : public QObject {
public:
    // Parented to the entry it filters, so it is freed together with it. The busy pointer is used
    // only here, to subscribe; afterwards the filter reads its own m_busy.
    HoldWhileBusy(QObject* entry, const Rx<bool>* busy) : QObject(entry) {
        busy->subscribe(this, [this](bool on) { m_busy = on; });
    }

protected:
    // Returning true swallows the event before the entry sees it. That happens for an Escape key
    // press while busy; every other event, and Escape when idle, goes through.
    bool eventFilter(QObject*, QEvent* e) override {
        if (!m_busy) return false;
        if (e->type() == QEvent::KeyPress) return static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
        return false;
    }

private:
    bool m_busy = false;
};

// The button follows busy by itself: while it is on, the button is disabled, so a second click
// can't submit again, and its text gives way to the spinner. The raw label is captured so that the
// text can be put back when busy goes off, as after a failed submit.
QPushButton* submitButton(const QString& label, const QString& key, const Rx<bool>& busy, QWidget* owner,
                          std::function<void()> onClick) {
    auto* b = new QPushButton(plainButtonText(label), owner);
    b->setObjectName(key);
    b->setProperty("variant", QStringLiteral("dangerFilled"));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setCursor(Qt::PointingHandCursor);
    // A layout inside the button keeps the spinner centred at whatever width the expanding button
    // gets.
    auto* inner = new QHBoxLayout(b);
    inner->setContentsMargins(0, 0, 0, 0);
    auto* spin = new AppInlineSpinner({}, b);
    inner->addWidget(spin, 0, Qt::AlignCenter);
    busy.subscribe(b, [b, spin, label](bool on) {
        b->setEnabled(!on);
        b->setText(on ? QString() : plainButtonText(label));
        spin->setVisible(on);
    });
    QObject::connect(b, &QPushButton::clicked, b, std::move(onClick));
    return b;
}

// The error and busy subscriptions have the field as their context, so they end with it. The key
// names the input and, with "_field" added, the widget around it: "flow_reject_comment" gives
// "flow_reject_comment_field".
AppTextField* commentField(TextController& text, const Rx<QString>& error, const Rx<bool>& busy, const QString& label,
                           int maxLength, const QString& key, QWidget* owner) {
    AppTextFieldArgs a;
    a.controller = &text;
    a.label = label;
    a.icon = AppIcons::themed(AppIcon::chatBubble);
    a.maxLength = maxLength;
    a.maxLines = 4;
    a.minLines = 2;
    a.fieldKey = key;
    auto* field = new AppTextField(std::move(a), owner);
    field->setObjectName(key + QStringLiteral("_field"));
    error.subscribe(field, [field](const QString& e) { field->setErrorText(e); });
    busy.subscribe(field, [field](bool on) { field->setEnabled(!on); });
    return field;
}

// Takes over the sheet: with a host it goes into the overlay, without one it is deleted here and
// the task returned carries no answer. Callers must not touch the sheet afterwards.
QCoro::Task<> present(AppFormSheet* sheet, const Rx<bool>& busy) {
    OverlayHost* host = OverlayHost::of(sheet);
    if (!host) {
        delete sheet;
        return overlayNoAnswer();
    }
    OverlayOptions o;
    o.placement = OverlayOptions::Placement::bottom;
    // Off for the sheet's whole life, not just while sending, so an outside click never drops a
    // half-written comment.
    o.barrierDismissible = false;
    OverlayEntry* entry = host->push(sheet, o);
    AppFormSheet::fitToRows(sheet, entry);
    entry->installEventFilter(new flow_detail_sheet_views_detail::HoldWhileBusy(entry, &busy));
    return overlayClosed(overlayEntryAnswer(entry));
}

}  // namespace flow_detail_sheet_views_detail

// The state's codes decide the form: with none, the user writes a comment; with at least one, the
// user picks a code instead and no comment field is made.
QCoro::Task<> showFlowRejectSheet(FlowRejectSheet& state) {
    namespace d = flow_detail_sheet_views_detail;
    FlowRejectSheet* s = &state;
    QList<QWidget*> children;
    if (state.codes().isEmpty()) {
        children << d::commentField(state.comment(), state.commentError(), state.busy(),
                                    zk::tr(QStringLiteral("flow_reject_comment")), FlowRejectSheet::kMaxComment,
                                    QStringLiteral("flow_reject_comment"), nullptr);
    } else {
        auto* box = new QWidget;
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(6);
        AppSelectOptions<int> options;
        for (int code : state.codes()) options.push_back(AppSelectOption<int>{code, state.codeLabel(code)});
        // Created with empty arguments, as sync() below supplies the full set each time.
        auto* field = new AppSelectField<int>(AppSelectFieldArgs<int>{}, box);
        auto* hint = new QLabel(box);
        hint->setObjectName(QStringLiteral("flow_reject_code_hint"));
        hint->setWordWrap(true);
        hint->setTextFormat(Qt::PlainText);
        hint->setProperty("textRole", QStringLiteral("muted"));
        hint->setFont(KitTextScale::sized(hint->font(), 12));
        // Rebuilds all of the field's arguments from the state, so selection, error and enabled
        // flag can't drift apart. Say code 2 is picked: onChanged calls pick(2), and once picked()
        // changes, this runs again, selects 2 and shows redoOf(2) as the hint. With nothing
        // picked, or an empty redo text, the hint is hidden and takes no space.
        const auto sync = [s, field, hint, options] {
            AppSelectFieldArgs<int> a;
            a.options = options;
            a.value = s->picked().get();
            a.onChanged = [s](const int& code) { s->pick(code); };
            a.label = zk::tr(QStringLiteral("flow_reject_code_title"));
            a.icon = AppIcon::policy;
            a.enabled = !s->busy().get();
            if (s->missingCode().get()) a.errorText = zk::tr(QStringLiteral("flow_reject_code_pick"));
            a.errorKey = QStringLiteral("flow_reject_code_pick");
            a.keyPrefix = QStringLiteral("flow_reject_code_");
            field->setArgs(std::move(a));
            const QString redo = s->picked().get() ? s->redoOf(*s->picked().get()) : QString();
            hint->setText(redo);
            hint->setVisible(!redo.isEmpty());
        };
        // The box is the context of all three, so no sync() runs after the field and hint are gone
        // with it. The direct call after them fills the field before anything has changed.
        state.picked().changes(box, [sync](const auto&) { sync(); });
        state.missingCode().changes(box, [sync](bool) { sync(); });
        state.busy().changes(box, [sync](bool) { sync(); });
        sync();
        col->addWidget(field);
        col->addWidget(hint);
        children << box;
    }
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("flow_reject"));
    args.subtitle = state.hint();
    args.children = children;
    args.footer = d::submitButton(state.verb(), QStringLiteral("flow_reject_submit"), state.busy(), nullptr,
                                  [s] { s->submit(); });
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("flow_reject_sheet"));
    // With the sheet as context, the connection goes when the sheet does, so a late signal can't
    // reach a deleted one.
    QObject::connect(&state, &FlowRejectSheet::finished, sheet, [sheet] { sheet->finish(); });
    return d::present(sheet, state.busy());
}

// Same flow as the reject sheet, but it always asks for a comment, with its own length limit, and
// its title and subtitle are fixed texts, not taken from the state.
QCoro::Task<> showFlowTerminateSheet(FlowTerminateSheet& state) {
    namespace d = flow_detail_sheet_views_detail;
    FlowTerminateSheet* s = &state;
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("flow_terminate_title"));
    args.subtitle = zk::tr(QStringLiteral("flow_terminate_hint"));
    args.children = {d::commentField(state.comment(), state.commentError(), state.busy(),
                                     zk::tr(QStringLiteral("flow_terminate_comment")), FlowTerminateSheet::kMaxComment,
                                     QStringLiteral("flow_terminate_comment"), nullptr)};
    args.footer = d::submitButton(zk::tr(QStringLiteral("flow_terminate")), QStringLiteral("flow_terminate_submit"),
                                  state.busy(), nullptr, [s] { s->submit(); });
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("flow_terminate_sheet"));
    QObject::connect(&state, &FlowTerminateSheet::finished, sheet, [sheet] { sheet->finish(); });
    return d::present(sheet, state.busy());
}

}  // namespace zk
