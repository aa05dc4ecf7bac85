/*
 * Builds the widgets that the approval forms share and turns the read-only rows of a filed request
 * into flow fields. The functions keep no state of their own: typed text stays in the caller's
 * controller, and a time goes back through the caller's callback, so the caller has to store it
 * and build again to show it. Error keys are translated here, while captions and notice texts
 * arrive translated. The builders return widgets without a parent, which the caller must place in
 * a layout or give a parent.
 */
#include "features/staff/shop_ops_forms/ui/shop_ops_form_fields.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "models/shop/common/shop_amount.h"
#include "themes/themes.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_ops_form_fields_detail {

// lines only decides whether the text wraps: 1 keeps it on one line, and 2 or 3 let it wrap
// without capping the number of lines. Plain text format keeps markup in a value from being
// rendered.
QLabel* small(const QString& text, const QColor& color, int lines) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(lines > 1);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(12));
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

QString errorText(const QString& key) { return shopOpsFormErrorText(key); }

}  // namespace shop_ops_form_fields_detail

// required changes nothing but the label; an empty note is refused, if at all, by the form's
// collect step, which returns errorKey. The limit of 200 counts code points, so a character
// outside the basic plane counts once although QString stores it as two units.
AppTextField* shopOpsNoteField(const QString& valueKey, TextController& note, bool busy, bool required,
                               const QString& errorKey) {
    namespace d = shop_ops_form_fields_detail;
    AppTextFieldArgs a;
    a.controller = &note;
    a.label = zk::tr(required ? QStringLiteral("shopops_note_required") : QStringLiteral("shopops_note"));
    a.icon = AppIcons::themed(AppIcon::note);
    a.errorText = d::errorText(errorKey);
    a.maxLength = 200;
    a.lengthUnit = TextUnit::codePoints;
    a.minLines = 2;
    a.maxLines = 4;
    a.enabled = !busy;
    a.fieldKey = valueKey;
    // Read before the move, so that nothing below depends on a after it has been handed over.
    const bool enabled = a.enabled;
    auto* w = new AppTextField(std::move(a));
    w->setObjectName(valueKey);
    w->setEnabled(enabled);
    return w;
}

AppTextField* shopOpsMerchantField(TextController& merchant, const QString& fixed, bool busy, const QString& errorKey) {
    namespace d = shop_ops_form_fields_detail;
    AppTextFieldArgs a;
    a.controller = &merchant;
    a.label = zk::tr(QStringLiteral("shopops_f_merchantid"));
    a.icon = AppIcons::themed(AppIcon::storefront);
    a.errorText = d::errorText(errorKey);
    // Kept as typed, past the counter too: the merchant check refuses "3001,2" instead of the field reading 30012.
    a.maxLength = 19;
    a.enforceMaxLength = false;
    // A fixed merchant locks the field in both ways, whereas a busy form only disables it. The
    // text shown comes from the controller, so the caller must have put fixed there first.
    a.readOnly = !fixed.isEmpty();
    a.enabled = fixed.isEmpty() && !busy;
    a.fieldKey = QStringLiteral("shopops_f_merchantid");
    const bool enabled = a.enabled;
    auto* w = new AppTextField(std::move(a));
    w->setObjectName(QStringLiteral("shopops_f_merchantid"));
    w->setEnabled(enabled);
    if (QLineEdit* edit = w->lineEdit()) edit->setInputMethodHints(Qt::ImhDigitsOnly);
    return w;
}

// Shows a time and reports a new one, without changing its own label: onChanged has to lead to a
// rebuild with the new value. The row can be tapped only when the form is not busy and a picker is
// set, but without a picker it still looks enabled.
QWidget* shopOpsTimeField(ShopOpsTimeFieldArgs args) {
    namespace d = shop_ops_form_fields_detail;
    const ThemeColor& theme = presentThemeColor();
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    QLabel* caption = d::small(args.caption, theme.onSurfaceFaint(), 2);
    col->addWidget(caption);
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    AppActionRowArgs a;
    a.label = args.value >= 1 ? localTimeText(args.value) : args.emptyText;
    a.icon = AppIcon::calendar;
    if (!args.busy && args.pick) {
        const QString title = args.caption;
        // The opening position is worked out when the field is built, not when it is tapped, so it
        // reflects the now that was passed in.
        const qint64 start = shopOpsTimeFieldStart(args.value, args.earliest, args.now);
        const std::optional<qint64> earliest = args.earliest;
        auto pick = args.pick;
        auto onChanged = args.onChanged;
        // Everything is captured by value because args ends with this function, while the tap
        // comes later.
        a.onTap = [title, start, earliest, pick, onChanged] { pick(title, start, earliest, onChanged); };
    }
    auto* pickRow = new AppActionRow(a);
    pickRow->setObjectName(args.keyPrefix);
    pickRow->setEnabled(!args.busy);
    row->addWidget(pickRow, 1);
    // There is something to clear only when a time is set. Clearing reports 0, the value for no
    // time, so the next build shows emptyText and drops the button.
    if (args.value > 0 && !args.busy) {
        auto* clear = new QToolButton;
        clear->setObjectName(args.keyPrefix + QStringLiteral("_clear"));
        clear->setIcon(AppIcons::themed(AppIcon::close));
        clear->setToolTip(zk::tr(QStringLiteral("shopops_clear")));
        auto onChanged = args.onChanged;
        // With box as the context, the connection ends when the field is destroyed.
        QObject::connect(clear, &QToolButton::clicked, box, [onChanged] {
            if (onChanged) onChanged(0);
        });
        row->addWidget(clear);
    }
    col->addWidget(line);
    if (!args.errorKey.isEmpty()) {
        QLabel* err = d::small(shopOpsFormErrorText(args.errorKey), theme.dangerAction(), 3);
        err->setObjectName(args.keyPrefix + QStringLiteral("_err"));
        col->addWidget(err);
    }
    return box;
}

// With a child the value is ignored, so callers pass an empty one.
QWidget* shopOpsReadLine(const QString& caption, const QString& value, QWidget* child, const QString& valueKey) {
    namespace d = shop_ops_form_fields_detail;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    QLabel* label = d::small(caption, presentThemeColor().onSurfaceFaint(), 2);
    // The helper was asked for a wrapping label; this turns wrapping off again so that the caption
    // stays on one line.
    label->setWordWrap(false);
    col->addWidget(label);
    if (child) {
        // A child that already has a name keeps it, so an amount named by shopOpsAmountText can
        // still be found under that name.
        if (!valueKey.isEmpty() && child->objectName().isEmpty()) child->setObjectName(valueKey);
        col->addWidget(child);
    } else {
        auto* v = new QLabel(value.isEmpty() ? QStringLiteral("-") : value);
        v->setTextFormat(Qt::PlainText);
        v->setFont(monoStyle(14));
        if (!valueKey.isEmpty()) v->setObjectName(valueKey);
        col->addWidget(v);
    }
    return box;
}

QWidget* shopOpsContextCard(const QList<QWidget*>& lines, const QString& key) {
    auto* card = new AppFormCard({}, QMargins(16, 12, 16, 12));
    card->setObjectName(key);
    card->column()->setSpacing(10);
    for (QWidget* l : lines) card->addChild(l);
    return card;
}

// The tint becomes two flags, of which at most one is set; neutral leaves both false.
AppNotice* shopOpsNotice(const QString& text, const QString& valueKey, ShopOpsTint tint, AppIcon icon) {
    AppNoticeArgs a;
    a.icon = icon;
    a.message = text;
    a.warn = tint == ShopOpsTint::warn;
    a.danger = tint == ShopOpsTint::danger;
    a.valueKey = valueKey;
    auto* n = new AppNotice(std::move(a));
    n->setObjectName(valueKey);
    return n;
}

AppNotice* shopOpsFromContextNotice(const QString& text) {
    return shopOpsNotice(text, QStringLiteral("shopops_need_ctx"), ShopOpsTint::warn, AppIcon::info);
}

QWidget* shopOpsAmountText(const QString& minor, const ShopOpsUnit& unit, const QString& valueKey) {
    QLabel* l = nullptr;
    // When the unit cannot turn the text into an amount, the raw minor units are shown with the
    // code instead, so the figure stays visible.
    if (const std::optional<ShopAmount> amount = unit.amount(minor)) {
        l = new QLabel(shopAmountString(*amount));
        QFont f = l->font();
        f.setPointSizeF(KitTextScale::points(14));
        l->setFont(f);
    } else {
        l = new QLabel(shopOpsMinorText(minor, unit.code));
        l->setFont(monoStyle(14));
    }
    l->setTextFormat(Qt::PlainText);
    if (!valueKey.isEmpty()) l->setObjectName(valueKey);
    return l;
}

// A row becomes plain text, a notice or an amount. When both are set the notice wins, and it
// clears the text value, whereas an amount leaves the text value in the field beside its child.
QList<FlowField> shopOpsFlowFields(const QList<ShopOpsRow>& rows) {
    QList<FlowField> out;
    for (const ShopOpsRow& row : rows) {
        FlowField f;
        f.label = zk::tr(row.labelKey);
        f.value = row.value;
        f.mono = row.mono;
        f.selectable = row.selectable;
        if (row.notice) {
            const ShopOpsNotice n = *row.notice;
            f.value.clear();
            // The widget is made later, when the page asks for it, so the lambda owns a copy of
            // the notice; a reference into rows could be dangling by then.
            f.child = [n](QWidget* parent) -> QWidget* {
                const AppIcon icon = n.tint == ShopOpsTint::neutral ? AppIcon::info : AppIcon::warning;
                AppNotice* w = shopOpsNotice(zk::tr(n.textKey), n.valueKey, n.tint, icon);
                w->setParent(parent);
                return w;
            };
        } else if (row.amount) {
            const ShopOpsAmount a = *row.amount;
            f.child = [a](QWidget* parent) -> QWidget* {
                QWidget* w = shopOpsAmountText(a.minor, a.unit, a.valueKey);
                w->setParent(parent);
                return w;
            };
        }
        out << f;
    }
    return out;
}

}  // namespace zk
