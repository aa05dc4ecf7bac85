/*
 * Builds the reason sheet and waits for its answer. Presets and typing write to one shared
 * TextController, whose text also decides whether the confirm button is enabled. Confirming
 * finishes the sheet with the trimmed text in a std::any, which pickReason turns into an optional
 * string.
 */
#include "widgets/ui/pick_reason_sheet.h"

#include "core/translator.h"
#include "widgets/text_controller.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/plain_button_text.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <any>
#include <memory>

namespace zk {

AppFormSheet* makePickReasonSheet(PickReasonArgs args) {
    auto text = std::make_shared<TextController>();
    QList<QWidget*> children;
    int i = 0;
    for (const QString& preset : args.presets) {
        auto* b = new QPushButton(plainButtonText(preset));
        b->setObjectName(QStringLiteral("pick_reason_preset_") + QString::number(i++));
        b->setProperty("variant", QStringLiteral("tonal"));
        // A preset replaces whatever was typed and does not finish the sheet, so the text can
        // still be edited before confirming.
        QObject::connect(b, &QPushButton::clicked, b, [text, preset] { text->setText(preset); });
        children << b;
    }
    AppTextFieldArgs ta;
    // The field gets a bare pointer; the shared pointers held by the lambdas here are what keep
    // the controller alive.
    ta.controller = text.get();
    ta.hint = zk::tr(QStringLiteral("admin_reason_hint"));
    ta.icon = AppIcons::themed(AppIcon::chatBubble);
    ta.minLines = 2;
    ta.maxLines = 3;
    ta.maxLength = kPickReasonMaxLength;
    ta.fieldKey = QStringLiteral("pick_reason_text");
    auto* field = new AppTextField(std::move(ta));
    field->setObjectName(QStringLiteral("pick_reason_text"));
    children << field;
    auto* ok = new QPushButton(zk::tr(QStringLiteral("confirm")));
    ok->setObjectName(QStringLiteral("pick_reason_ok"));
    ok->setProperty("variant", QStringLiteral("filled"));
    ok->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const bool required = args.required;
    ok->setEnabled(!required);
    AppFormSheetArgs sa;
    sa.title = args.title;
    sa.children = children;
    sa.footer = ok;
    auto* sheet = new AppFormSheet(std::move(sa));
    sheet->setObjectName(QStringLiteral("pick_reason_sheet"));
    // Spaces alone do not count as a reason: "  " trims to nothing, so a required sheet keeps
    // confirm disabled.
    text->text().subscribe(ok,
                           [ok, required](const QString& t) { ok->setEnabled(!required || !t.trimmed().isEmpty()); });
    // Repeats the button's rule on the text actually sent. When the reason is optional, an empty
    // one still finishes the sheet with an empty string, which callers can tell apart from a
    // dismissal.
    QObject::connect(ok, &QPushButton::clicked, sheet, [sheet, text, required] {
        const QString reason = text->value().trimmed();
        if (required && reason.isEmpty()) return;
        sheet->finish(std::any(reason));
    });
    // The controller lives as long as the sheet.
    QObject::connect(sheet, &QObject::destroyed, [text] {});
    return sheet;
}

// Gives no value when the sheet could not be presented.
QCoro::Task<std::optional<QString>> pickReason(PickReasonArgs args, OverlayHost* host) {
    AppFormSheet* sheet = makePickReasonSheet(std::move(args));
    OverlayEntry* entry = AppFormSheet::present(sheet, host);
    if (!entry) co_return std::nullopt;
    // As tall as its presets, the text and the confirm, up to the window.
    AppFormSheet::fitToRows(sheet, entry);
    OverlayResultAwaiter waiter{entry->outcome()};
    const std::any answer = co_await waiter;
    // The pointer form of any_cast yields null instead of throwing when the outcome is empty or
    // holds another type, so both end as no reason.
    if (const auto* reason = std::any_cast<QString>(&answer)) co_return QString(*reason);
    co_return std::nullopt;
}

}  // namespace zk
