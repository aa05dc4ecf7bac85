/*
 * Builds the sheet in which an operator enters a judgement and shows it in an overlay. Each input
 * writes its value to the judge controller, and each change of the controller's revision runs
 * sync(), which brings the widgets in line with it. The form is the controller's parent, so the
 * controller lives no longer than the form. openShopDisputeJudgeSheet() connects the controller's
 * onDone to the sheet's end and returns the task that the dispute page waits on.
 */
#include "features/staff/shop_dispute_admin/ui/shop_dispute_judge_sheet.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "features/staff/shop_dispute_admin/shop_dispute_judge_controller.h"
#include "models/shop/refund/shop_refund_text.h"
#include "services/shop/refund/ui/shop_refund_parts.h"
#include "themes/themes.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace zk {

namespace shop_dispute_judge_sheet_detail {

QPushButton* okButton() {
    auto* ok = new QPushButton(zk::tr(QStringLiteral("admin_shopd_act_judge")));
    ok->setObjectName(QStringLiteral("admin_shopd_judge_ok"));
    ok->setProperty("variant", QStringLiteral("filled"));
    return ok;
}

QLabel* small(const QString& text, const QColor& color) {
    auto* label = new QLabel(text);
    // Plain text stops QLabel from detecting rich text, so characters that look like markup appear
    // as they are.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setPointSizeF(KitTextScale::points(12));
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    return label;
}

}  // namespace shop_dispute_judge_sheet_detail

ShopDisputeJudgeForm::ShopDisputeJudgeForm(ShopDisputeJudgeController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    namespace d = shop_dispute_judge_sheet_detail;
    setObjectName(QStringLiteral("admin_shopd_judge_form"));
    // The form takes ownership here: the controller is destroyed with it, also when the sheet is
    // never shown.
    controller->setParent(this);
    // The button is not laid out in this form. makeShopDisputeJudgeSheet() places it in the
    // sheet's footer, while sync() goes on driving it from here.
    m_ok = d::okButton();
    const ThemeColor& theme = presentThemeColor();
    const ShopDispute& dispute = controller->dispute();
    // The input callbacks below capture this guarded pointer and do nothing once the controller is
    // gone.
    QPointer<ShopDisputeJudgeController> c = controller;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);

    AppSelectFieldArgs<QString> result;
    // The choices depend on the dispute. Each option pairs the code that reaches the controller
    // with the text shown for it.
    for (const QString& r : adminShopJudgeResults(dispute)) result.options.push_back({r, shopVerdictResultText(r)});
    result.label = zk::tr(QStringLiteral("admin_shopd_judge_result"));
    result.icon = AppIcon::gavel;
    result.key = QStringLiteral("admin_shopd_judge_result");
    result.keyPrefix = QStringLiteral("admin_shopd_judge_result_");
    result.onChanged = [c](const QString& v) {
        if (c) c->setResult(v);
    };
    m_result = new AppSelectField<QString>(std::move(result));
    col->addWidget(m_result);
    // m_fields lists the inputs that sync() disables while a judgement is being sent. An input
    // left out of it could still be edited during the call.
    m_fields << m_result;

    // This notice and the next are decided once, from the dispute the sheet was opened with;
    // sync() does not revisit them.
    if (adminShopKindUnknown(dispute)) {
        AppNoticeArgs none;
        none.message = zk::tr(QStringLiteral("admin_shopd_kind_unknown"));
        auto* notice = new AppNotice(std::move(none));
        notice->setObjectName(QStringLiteral("admin_shopd_kind_unknown"));
        col->addWidget(notice);
    }
    if (adminShopPartialOff(dispute)) {
        AppNoticeArgs off;
        off.message = zk::tr(QStringLiteral("admin_shopd_partial_off"));
        auto* notice = new AppNotice(std::move(off));
        notice->setObjectName(QStringLiteral("admin_shopd_partial_off"));
        col->addWidget(notice);
    }

    // The amount field and its cap share one box, so that sync() can show or hide them together.
    m_amountBox = new QWidget;
    auto* amountCol = new QVBoxLayout(m_amountBox);
    amountCol->setContentsMargins(0, 0, 0, 0);
    amountCol->setSpacing(4);
    AppTextFieldArgs amount;
    amount.controller = &m_amount;
    amount.label = zk::tr(QStringLiteral("admin_shopd_judge_amount"));
    amount.icon = AppIcons::themed(AppIcon::payments);
    amount.fieldKey = QStringLiteral("admin_shopd_judge_amount");
    // Kept as typed: the amount check refuses "1,5" or "-5" rather than the field reading 15 or 5.
    amount.onChanged = [c](const QString& text) {
        if (c) c->setAmount(text);
    };
    auto* amountField = new AppTextField(std::move(amount));
    amountField->setObjectName(QStringLiteral("admin_shopd_judge_amount"));
    amountCol->addWidget(amountField);
    m_fields << amountField;
    // The cap is shown for information and does not limit what can be typed. Without a cap the row
    // is left out.
    if (const std::optional<QString> cap = controller->cap()) {
        auto* capRow = new QWidget;
        auto* capLine = new QHBoxLayout(capRow);
        capLine->setContentsMargins(0, 0, 0, 0);
        capLine->setSpacing(4);
        capLine->addWidget(d::small(zk::tr(QStringLiteral("shopr_apply_max")), theme.soft()));
        capLine->addWidget(shopMoney(adminShopDisputeUnit(dispute), *cap, 12, QStringLiteral("admin_shopd_judge_cap")));
        capLine->addStretch(1);
        amountCol->addWidget(capRow);
    }
    col->addWidget(m_amountBox);

    AppSelectFieldArgs<QString> liable;
    for (const QString& l : adminShopJudgeLiables()) liable.options.push_back({l, shopVerdictLiableText(l)});
    liable.label = zk::tr(QStringLiteral("admin_shopd_judge_liable"));
    liable.icon = AppIcon::policy;
    liable.key = QStringLiteral("admin_shopd_judge_liable");
    liable.keyPrefix = QStringLiteral("admin_shopd_judge_liable_");
    liable.onChanged = [c](const QString& v) {
        if (c) c->setLiable(v);
    };
    m_liable = new AppSelectField<QString>(std::move(liable));
    col->addWidget(m_liable);
    m_fields << m_liable;

    AppSelectFieldArgs<qint64> penalty;
    // Codes 0 to 6 inclusive, seven options. The field works with qint64 and the controller with
    // int, hence the casts here and in sync().
    for (qint64 code = 0; code <= 6; ++code) penalty.options.push_back({code, shopPenaltyText(code)});
    // The penalty starts at 0, which is a real choice, while result and liable start with nothing
    // chosen.
    penalty.value = 0;
    penalty.label = zk::tr(QStringLiteral("admin_shopd_judge_penalty"));
    penalty.icon = AppIcon::bugReport;
    penalty.key = QStringLiteral("admin_shopd_judge_penalty");
    penalty.keyPrefix = QStringLiteral("admin_shopd_judge_penalty_");
    penalty.onChanged = [c](const qint64& v) {
        if (c) c->setPenalty(int(v));
    };
    m_penalty = new AppSelectField<qint64>(std::move(penalty));
    col->addWidget(m_penalty);
    m_fields << m_penalty;

    AppNoticeArgs hint;
    hint.warn = true;
    hint.icon = AppIcon::warning;
    hint.message = zk::tr(QStringLiteral("admin_shopd_judge_review_hint"));
    // Built in any case; sync() shows it according to the penalty.
    m_hint = new AppNotice(std::move(hint));
    m_hint->setObjectName(QStringLiteral("admin_shopd_judge_review_hint"));
    col->addWidget(m_hint);

    auto* abuseRow = new QWidget;
    auto* abuseLine = new QHBoxLayout(abuseRow);
    abuseLine->setContentsMargins(0, 0, 0, 0);
    auto* abuseLabel = new QLabel(zk::tr(QStringLiteral("admin_shopd_judge_abuse")));
    abuseLabel->setTextFormat(Qt::PlainText);
    abuseLabel->setWordWrap(true);
    abuseLine->addWidget(abuseLabel, 1);
    auto* abuse = new AppSwitch(false);
    abuse->setObjectName(QStringLiteral("admin_shopd_judge_abuse"));
    // The text belongs to a separate label, so the switch needs its own name for screen readers.
    abuse->setAccessibleName(abuseLabel->text());
    connect(abuse, &AppSwitch::toggled, this, [c](bool on) {
        if (c) c->setAbuse(on);
    });
    abuseLine->addWidget(abuse);
    col->addWidget(abuseRow);
    // The switch and the note below pass their values one way, to the controller; sync() only
    // enables or disables them.
    m_fields << abuse;

    AppTextFieldArgs note;
    note.controller = &m_note;
    note.label = zk::tr(QStringLiteral("admin_shopd_judge_note"));
    note.icon = AppIcons::themed(AppIcon::note);
    note.fieldKey = QStringLiteral("admin_shopd_judge_note");
    note.maxLength = 500;
    note.minLines = 2;
    note.maxLines = 4;
    note.onChanged = [c](const QString& text) {
        if (c) c->setNote(text);
    };
    auto* noteField = new AppTextField(std::move(note));
    noteField->setObjectName(QStringLiteral("admin_shopd_judge_note"));
    col->addWidget(noteField);
    m_fields << noteField;

    m_error = d::small(QString(), theme.dangerAction());
    m_error->setObjectName(QStringLiteral("admin_shopd_judge_err"));
    col->addWidget(m_error);

    // The spinner sits inside the button, and sync() blanks the button's text while it is visible.
    auto* okBox = new QHBoxLayout(m_ok);
    okBox->setContentsMargins(0, 0, 0, 0);
    m_spinner = new AppInlineSpinner({}, m_ok);
    m_spinner->setColor(theme.onPrimary());
    okBox->addWidget(m_spinner, 0, Qt::AlignCenter);
    connect(m_ok, &QPushButton::clicked, this, [c] {
        if (c) c->launch(c->go());
    });

    controller->revision().changes(this, [this](const int&) { sync(); });
    // Run once by hand to set the first state. It has to come last, because it touches widgets
    // created throughout the constructor.
    sync();
}

void ShopDisputeJudgeForm::sync() {
    if (!m_controller) return;
    ShopDisputeJudgeController* c = m_controller;
    const bool busy = c->busy();
    // Brings a select field in line with the controller and leaves it alone when it already
    // agrees. For example, a field showing "partial" is not touched while the result is "partial",
    // is set when the result differs, and is emptied when nothing is chosen.
    const auto follow = [](auto* field, const auto& value, bool chosen) {
        auto args = field->args();
        if (chosen && args.value == value) return;
        if (!chosen && !args.value) return;
        if (chosen) {
            args.value = value;
        } else {
            args.value.reset();
        }
        field->setArgs(std::move(args));
    };
    follow(m_result, c->entries().result, !c->entries().result.isEmpty());
    follow(m_liable, c->entries().liable, !c->entries().liable.isEmpty());
    // Passed as chosen even at 0, since 0 is one of the options and not a missing value.
    follow(m_penalty, qint64(c->penalty()), true);
    // Written only when the texts differ, so the field is left alone while the operator types and
    // the controller already holds the same text.
    if (m_amount.value() != c->entries().amount) m_amount.setText(c->entries().amount);
    for (QWidget* w : std::as_const(m_fields)) w->setEnabled(!busy);
    m_amountBox->setVisible(c->entries().result == QLatin1String("partial"));
    // Penalty 3 hides the review hint, 4 to 6 show it.
    m_hint->setVisible(c->penalty() >= 4);
    const QString error = adminShopJudgeError(c->dispute(), c->entries());
    // The check runs on every sync, but its message waits for the first try, so a form just opened
    // shows no error. The check returns a translation key, empty when the entries pass.
    const bool shown = c->tried() && !error.isEmpty();
    m_error->setText(shown ? zk::tr(error) : QString());
    m_error->setVisible(shown);
    // Only a running call disables the button. Entries that fail the check leave it enabled.
    m_ok->setEnabled(!busy);
    m_ok->setText(busy ? QString() : zk::tr(QStringLiteral("admin_shopd_act_judge")));
    m_spinner->setVisible(busy);
}

AppFormSheet* makeShopDisputeJudgeSheet(ShopDisputeJudgeController* controller) {
    auto* form = new ShopDisputeJudgeForm(controller);
    AppFormSheetArgs a;
    a.title = zk::tr(QStringLiteral("admin_shopd_judge_title"));
    a.subtitle = zk::tr(QStringLiteral("admin_shopd_judge_totp"));
    a.children = {form};
    a.footer = form->okButton();
    auto* sheet = new AppFormSheet(std::move(a));
    QPointer<AppFormSheet> s = sheet;
    QPointer<ShopDisputeJudgeController> c = controller;
    // The close button belongs to the sheet and is found by its object name. It is disabled while
    // the controller is busy, so that the sheet stays to receive the answer.
    auto closable = [s, c] {
        if (!s || !c) return;
        if (auto* close = s->findChild<QAbstractButton*>(QStringLiteral("app_form_sheet_close"))) close->setEnabled(!c->busy());
    };
    controller->revision().changes(sheet, [closable](const int&) { closable(); });
    // Sets the button's first state, before any revision change arrives.
    closable();
    return sheet;
}

QCoro::Task<bool> openShopDisputeJudgeSheet(ShopDisputeJudgeController* controller, OverlayHost* host) {
    AppFormSheet* sheet = makeShopDisputeJudgeSheet(controller);
    QPointer<AppFormSheet> shown = sheet;
    // Set before the sheet is pushed, so that it is in place for any answer. The guarded pointer
    // covers an answer that comes after the sheet is gone.
    controller->onDone = [shown](bool changed) {
        if (shown) shown->finish(changed);
    };
    if (!host) host = OverlayHost::of(sheet);
    if (!host) {
        // A sheet that was never pushed has no overlay to end it, so it is deleted here. False
        // tells the dispute page that there is nothing to read again.
        delete sheet;
        return readyTask(false);
    }
    OverlayOptions o;
    o.placement = OverlayOptions::Placement::bottom;
    // A judgement in flight is answered into the sheet: neither the barrier nor
    // a back request closes it, only its own button, which waits for the call.
    o.barrierDismissible = false;
    o.backClosable = false;
    OverlayEntry* entry = host->push(sheet, o);
    // Comes after the push because it needs the overlay entry.
    AppFormSheet::fitToRows(sheet, entry);
    // The close button is the one way out; it is disabled while the judgement runs.
    QPointer<ShopDisputeJudgeController> c = controller;
    if (auto* close = sheet->findChild<QAbstractButton*>(QStringLiteral("app_form_sheet_close"))) {
        QObject::connect(close, &QAbstractButton::clicked, sheet, [shown, c] {
            // Busy is tested again at the click itself. With the controller gone no call can be
            // waited for, so the sheet may close. Unlike onDone, this passes no changed flag.
            if (shown && (!c || !c->busy())) shown->finish();
        });
    }
    // Turns the end of the overlay entry into the bool on which judge() decides whether to lock
    // and reload.
    return overlayAnsweredTrue(overlayEntryAnswer(entry));
}

}  // namespace zk
