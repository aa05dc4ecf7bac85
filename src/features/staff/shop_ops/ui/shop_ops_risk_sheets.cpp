/*
 * Builds the two sheets of the risk page: the case filter and the form that closes a case. The
 * filter sheet works on a draft and hands each choice back as a changed copy. The close sheet
 * keeps its input in the controller: widgets report to it, its revision asks for a redraw, and its
 * signals finish the sheet. A redraw makes all fields anew, while the note's text lives in the
 * sheet's own text controller and so survives it.
 */
#include "features/staff/shop_ops/ui/shop_ops_risk_sheets.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "features/staff/shop_ops/shop_ops_risk_close.h"
#include "features/staff/shop_ops/ui/shop_ops_claim_parts.h"
#include "features/staff/shop_ops/ui/shop_ops_claim_sheets.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "services/staff/shop_ops/shop_ops_texts.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_answer.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

// The builder makes both chip groups from the draft it is given. Each choice goes out through
// update() as a whole filter, not as a single field.
QCoro::Task<std::optional<AdminShopRiskFilter>> shopOpsRiskFilterSheet(QWidget* context, AdminShopRiskFilter current) {
    AppFilterBuilder<AdminShopRiskFilter> builder = [](QWidget*, const AdminShopRiskFilter& draft,
                                                       std::function<void(AdminShopRiskFilter)> update) {
        QList<QWidget*> groups;
        {
            AppFilterChoice<qint64>::Args a;
            a.title = zk::tr(QStringLiteral("shopops_risk_f_state"));
            // The value 0 stands for all, in this group and in the kind group below; real states
            // run from 1 to 3 and kinds from 1 to 5.
            a.options.append({0, zk::tr(QStringLiteral("shopops_all"))});
            for (qint64 s = 1; s <= 3; ++s) a.options.append({s, adminShopRiskStateText(s)});
            a.keyPrefix = QStringLiteral("shopops_risk_state_");
            a.first = true;
            a.value = draft.state;
            // The draft is copied into the callback and only one field is changed, so the other
            // group's choice is kept: with state 2 and kind 0, picking kind 4 gives state 2 and
            // kind 4.
            a.onSelect = [draft, update](qint64 s) {
                AdminShopRiskFilter next = draft;
                next.state = s;
                update(next);
            };
            groups << new AppFilterChoice<qint64>(std::move(a));
        }
        {
            AppFilterChoice<qint64>::Args a;
            a.title = zk::tr(QStringLiteral("shopops_risk_f_kind"));
            a.options.append({0, zk::tr(QStringLiteral("shopops_all"))});
            for (qint64 k = 1; k <= 5; ++k) a.options.append({k, adminShopRiskKindText(k)});
            a.keyPrefix = QStringLiteral("shopops_risk_kind_");
            a.value = draft.kind;
            a.onSelect = [draft, update](qint64 k) {
                AdminShopRiskFilter next = draft;
                next.kind = k;
                update(next);
            };
            groups << new AppFilterChoice<qint64>(std::move(a));
        }
        return groups;
    };
    return showAppFilterSheet<AdminShopRiskFilter>(context, std::move(builder), QStringLiteral("shopops_risk_filter"),
                                                   AdminShopRiskFilter{}, current);
}

namespace shop_ops_risk_sheets_detail {

// Makes the submit button with an empty layout of its own, which redraw() later fills with the
// spinner while sending. The label is set there too.
QPushButton* submitButton() {
    auto* ok = new QPushButton;
    ok->setObjectName(QStringLiteral("shopops_risk_close_submit"));
    ok->setProperty("variant", QStringLiteral("filled"));
    ok->setMinimumHeight(44);
    new QHBoxLayout(ok);
    ok->layout()->setContentsMargins(0, 0, 0, 0);
    return ok;
}

}  // namespace shop_ops_risk_sheets_detail

// The fields widget and the button must exist before the base sheet is constructed, as its
// arguments take them. This constructor makes them and passes them on to the private one, which
// can then keep pointers to both.
ShopOpsRiskCloseSheet::ShopOpsRiskCloseSheet(ShopOpsRiskCloseController& controller, QWidget* parent)
    : ShopOpsRiskCloseSheet(controller, new QWidget, shop_ops_risk_sheets_detail::submitButton(), parent) {}

ShopOpsRiskCloseSheet::ShopOpsRiskCloseSheet(ShopOpsRiskCloseController& controller, QWidget* fields, QPushButton* ok,
                                             QWidget* parent)
    : AppFormSheet(AppFormSheetArgs{zk::tr(QStringLiteral("shopops_risk_close")),
                                    adminShopRiskKindText(controller.riskCase().kind), {fields}, ok},
                   parent),
      m_c(controller),
      m_note(controller.note()),
      m_ok(ok) {
    setObjectName(QStringLiteral("shopops_risk_close_sheet"));
    m_column = new QVBoxLayout(fields);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
    ShopOpsRiskCloseController* c = &controller;
    QObject::connect(m_ok, &QPushButton::clicked, this, [c] { c->submitNow(); });
    // The sheet's answer tells the two endings apart: true when the case was closed, false when
    // the penalty was asked for instead.
    QObject::connect(&controller, &ShopOpsRiskCloseController::done, this, [this] { finish(std::any(true)); });
    QObject::connect(&controller, &ShopOpsRiskCloseController::penaltyAsked, this, [this] { finish(std::any(false)); });
    // The note is stored first, so that errors() is read after the new text has been taken in. An
    // error that is gone is cleared on the field in place, without waiting for a redraw.
    m_note.text().changes(this, [this, c](const QString& text) {
        c->setNote(text);
        if (m_noteField && !c->errors().contains(QStringLiteral("note"))) m_noteField->setErrorText(QString());
    });
    // Several changes in one turn lead to one redraw: the first sets m_pending and queues the
    // call, the others return at once. Queuing also keeps a field from being replaced while its
    // own callback is still running.
    controller.revision().changes(this, [this](const int&) {
        if (std::exchange(m_pending, true)) return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Reset before the redraw, so that a change raised during it queues another one.
                m_pending = false;
                redraw();
            },
            Qt::QueuedConnection);
    });
    redraw();
}

// Takes over the controller, which must be made with new: as the sheet's child it is deleted with
// it. The returned task ends when the overlay closes.
QCoro::Task<> ShopOpsRiskCloseSheet::open(ShopOpsRiskCloseController* controller) {
    auto* sheet = new ShopOpsRiskCloseSheet(*controller);
    controller->setParent(sheet);
    OverlayEntry* entry = shopOpsPresentSheet(sheet);
    // With no overlay entry there is nothing to wait for, so the caller gets a finished task.
    if (!entry) return readyTask();
    AppFormSheet::fitToRows(sheet, entry);
    return overlayClosed(overlayEntryAnswer(entry));
}

void ShopOpsRiskCloseSheet::redraw() {
    clearLayoutLater(m_column);
    ShopOpsRiskCloseController* c = &m_c;
    const bool busy = m_c.inFlight();
    {
        AppSelectFieldArgs<qint64> a;
        // Only 2 and 3 can be picked as an outcome; state 1, which the filter also offers, is left
        // out.
        for (qint64 s : {2, 3}) a.options.push_back({s, adminShopRiskStateText(s)});
        a.value = m_c.outcome();
        a.label = zk::tr(QStringLiteral("shopops_risk_f_state"));
        a.icon = AppIcon::factCheck;
        a.key = QStringLiteral("shopops_risk_close_state");
        a.keyPrefix = QStringLiteral("shopops_risk_close_state_");
        a.enabled = !busy;
        if (m_c.errors().contains(QStringLiteral("state"))) a.errorText = zk::tr(QStringLiteral("shopops_err_pick"));
        a.onChanged = [c](const qint64& s) { c->pickOutcome(s); };
        m_column->addWidget(new AppSelectField<qint64>(std::move(a)));
    }
    {
        AppTextFieldArgs a;
        a.controller = &m_note;
        a.label = zk::tr(QStringLiteral("shopops_note_required"));
        a.icon = AppIcons::themed(AppIcon::assignment);
        a.maxLength = ShopOpsRiskCloseController::kNoteMax;
        // Counted in code points, so a character outside the basic plane counts as one and not as
        // two UTF-16 units.
        a.lengthUnit = TextUnit::codePoints;
        a.minLines = 2;
        a.maxLines = 4;
        a.enabled = !busy;
        // Any error on the note other than the one for length is shown as the note being required.
        const QString noteError = m_c.errors().value(QStringLiteral("note"));
        if (noteError == QLatin1String("shopops_err_note_long")) {
            a.errorText = zk::tr(QStringLiteral("shopops_err_note_long"));
        } else if (!noteError.isEmpty()) {
            a.errorText = zk::tr(QStringLiteral("shopops_err_note_required"));
        }
        a.fieldKey = QStringLiteral("shopops_risk_close_note_input");
        auto* note = new AppTextField(std::move(a));
        note->setObjectName(QStringLiteral("shopops_risk_close_note"));
        // Points the text handler at the field just made; the guarded pointer covers the time when
        // the old one is already deleted.
        m_noteField = note;
        m_column->addWidget(note);
    }
    m_column->addWidget(shopOpsLine(zk::tr(QStringLiteral("shopops_risk_no_auto_penalty")), "faint", 12, 3));
    if (m_c.hasPenalty()) {
        QWidget* row = shopFormRow(QStringLiteral("shopops_risk_penalty"), AppIcon::gavel,
                                   zk::tr(QStringLiteral("shopops_risk_penalty")), QString(), nullptr,
                                   [c] { c->penaltyNow(); });
        row->setEnabled(!busy);
        m_column->addWidget(row);
    }
    // Takes away the spinner of the last redraw; without this each redraw while sending would add
    // one more.
    clearLayoutLater(m_ok->layout());
    m_ok->setText(busy ? QString() : zk::tr(QStringLiteral("shopops_risk_close")));
    if (busy) m_ok->layout()->addWidget(new AppInlineSpinner);
    m_ok->layout()->setAlignment(Qt::AlignCenter);
    m_ok->setEnabled(!busy);
    // The close button belongs to the base sheet and is found by its name. It is locked while
    // sending, so the sheet stays open until the controller has its answer.
    if (auto* close = findChild<QAbstractButton*>(QStringLiteral("app_form_sheet_close"))) close->setEnabled(!busy);
}

}  // namespace zk
