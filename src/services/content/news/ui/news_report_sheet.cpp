/*
 * Builds the report sheet and returns what the user sent. NewsReportForm holds the chosen reason
 * and the two texts, and its changed signal drives the evidence field's visibility and the submit
 * button. makeNewsReportSheet wires the fields to the form and makes the form a child of the
 * sheet. pickReport opens that sheet and unpacks the answer, which travels from the button to the
 * awaiting caller as a std::any.
 */
#include "services/content/news/ui/news_report_sheet.h"

#include "core/translator.h"
#include "widgets/text_controller.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <any>

namespace zk {

NewsReportForm::NewsReportForm(QObject* parent)
    : QObject(parent), m_detail(std::make_unique<TextController>()), m_evidence(std::make_unique<TextController>()) {
    // Just the evidence text is watched, as canSubmit() does not look at the detail text.
    m_evidence->text().subscribe(this, [this](const QString&) { Q_EMIT changed(); });
}

// Defined here because the header only declares TextController, and unique_ptr needs the complete
// type to delete it.
NewsReportForm::~NewsReportForm() = default;

// Choosing the same reason again sends no signal. The reason is 0 until the first choice.
void NewsReportForm::choose(int reason) {
    if (reason == m_reason) return;
    m_reason = reason;
    Q_EMIT changed();
}

bool NewsReportForm::canSubmit() const {
    return NewsReportRules::canSubmit(m_reason, m_evidence->value());
}

ReportInput NewsReportForm::input() const {
    return NewsReportRules::input(m_reason, m_detail->value(), m_evidence->value());
}

AppFormSheet* makeNewsReportSheet() {
    auto* form = new NewsReportForm;
    AppSelectOptions<int> reasons;
    for (int code = NewsReportRules::kFirstReason; code <= NewsReportRules::kLastReason; ++code) {
        // The code is both the option's value and the end of its text key: code 3 reads
        // "report_reason_3".
        reasons.push_back({code, zk::tr(QStringLiteral("report_reason_") + QString::number(code))});
    }
    AppSelectFieldArgs<int> sa;
    sa.options = std::move(reasons);
    sa.label = zk::tr(QStringLiteral("report_reason"));
    sa.icon = AppIcon::warning;
    sa.key = QStringLiteral("report_reason");
    sa.keyPrefix = QStringLiteral("report_reason_");
    auto* select = new AppSelectField<int>(sa);
    QPointer<AppSelectField<int>> shownSelect = select;
    // The callback needs a pointer to the field, which exists only once the field is built, so the
    // arguments are read back, given onChanged and set again. On a choice the callback updates the
    // form first, then writes the new value into the field's arguments.
    AppSelectFieldArgs<int> withChange = select->args();
    withChange.onChanged = [form, shownSelect](const int& code) {
        form->choose(code);
        if (!shownSelect) return;
        AppSelectFieldArgs<int> a = shownSelect->args();
        a.value = code;
        shownSelect->setArgs(std::move(a));
    };
    select->setArgs(std::move(withChange));

    AppTextFieldArgs da;
    da.controller = &form->detail();
    da.hint = zk::tr(QStringLiteral("report_detail_hint"));
    da.icon = AppIcons::themed(AppIcon::feedback);
    da.minLines = 2;
    da.maxLines = 3;
    da.maxLength = NewsReportRules::kMaxDetail;
    da.fieldKey = QStringLiteral("report_detail");
    auto* detail = new AppTextField(std::move(da));
    detail->setObjectName(QStringLiteral("report_detail"));

    AppTextFieldArgs ea;
    ea.controller = &form->evidence();
    ea.hint = zk::tr(QStringLiteral("report_evidence_hint"));
    ea.helperText = zk::tr(QStringLiteral("report_evidence_help"));
    ea.icon = AppIcons::themed(AppIcon::globe);
    ea.fieldKey = QStringLiteral("report_evidence");
    auto* evidence = new AppTextField(std::move(ea));
    evidence->setObjectName(QStringLiteral("report_evidence"));
    // Nothing has sent changed yet, so the starting look, with the link hidden and submit
    // disabled, is set by hand here and on the button below.
    evidence->setVisible(false);

    auto* submit = new QPushButton(zk::tr(QStringLiteral("report_submit")));
    submit->setObjectName(QStringLiteral("report_submit"));
    submit->setProperty("variant", QStringLiteral("filled"));
    submit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    submit->setEnabled(false);

    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("report_title"));
    args.subtitle = zk::tr(QStringLiteral("report_hint"));
    args.children = {select, detail, evidence};
    args.footer = submit;
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("report_sheet"));
    // The form was created without a parent; from here the sheet owns it, and with it the
    // controllers that the two text fields use.
    form->setParent(sheet);
    QPointer<AppTextField> shownEvidence = evidence;
    // The button is the connection's context, so the connection ends when the button goes. The
    // evidence field is held by a QPointer because it may go separately.
    QObject::connect(form, &NewsReportForm::changed, submit, [form, submit, shownEvidence] {
        // The link's field shows only for the reason that needs it; its text stays.
        if (shownEvidence) shownEvidence->setVisible(form->reason() == NewsReportRules::kEvidenceReason);
        submit->setEnabled(form->canSubmit());
    });
    QObject::connect(submit, &QPushButton::clicked, sheet, [form, sheet] {
        // The any must hold exactly a ReportInput. pickReport casts to that type, and another type
        // would look like a dismissed sheet.
        if (form->canSubmit()) sheet->finish(std::any(form->input()));
    });
    return sheet;
}

QCoro::Task<std::optional<ReportInput>> pickReport(OverlayHost* host) {
    AppFormSheet* sheet = makeNewsReportSheet();
    const std::any answer = co_await AppFormSheet::open(sheet, host);
    // The pointer form of any_cast gives null for an empty or differently typed any instead of
    // throwing, so a dismissal becomes nullopt.
    if (const auto* input = std::any_cast<ReportInput>(&answer)) co_return ReportInput(*input);
    co_return std::nullopt;
}

}  // namespace zk
