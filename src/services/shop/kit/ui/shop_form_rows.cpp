/*
 * Puts together the rows, fields, buttons and sheet of the shop's forms. The widgets keep no form
 * data for the caller: changes go out through the callbacks given, and typed text lives in the
 * caller's controller. They are made without a parent, so the caller has to place each one, for
 * example by handing the rows to shopFormSheet() as its children.
 */
#include "services/shop/kit/ui/shop_form_rows.h"

#include "core/translator.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

namespace zk {

QLabel* shopFormLine(const QString& text, const char* role, int lines, double points) {
    auto* l = new QLabel(text);
    // As plain text, a "<b>" in a title is shown as typed, not taken as markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(lines > 1);
    l->setFont(KitTextScale::sized(l->font(), points));
    if (role && *role) l->setProperty("textRole", QString::fromLatin1(role));
    // Needs the font set above, as the height counts in its lines: with a spacing of 18, three
    // lines give 18 * 3 + 4 = 58, and longer text is cut off there.
    l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 4);
    return l;
}

QLabel* shopFormError(const QString& text, const QString& key) {
    QLabel* l = shopFormLine(text, "danger", 3);
    if (!key.isEmpty()) l->setObjectName(key);
    // The label is made even without a text, but hidden, so the layout can hold it before there is
    // an error.
    l->setVisible(!text.isEmpty());
    return l;
}

QToolButton* shopFormDelete(const QString& key, std::function<void()> onClick) {
    auto* b = new QToolButton;
    b->setObjectName(key);
    b->setIcon(AppIcons::icon(AppIcon::close, presentThemeColor().muted(), 20));
    b->setToolTip(zk::tr(QStringLiteral("delete")));
    b->setAutoRaise(true);
    // onClick has to hold a function: calling an empty one would throw.
    QObject::connect(b, &QToolButton::clicked, b, [onClick = std::move(onClick)] { onClick(); });
    return b;
}

QWidget* shopFormRow(const QString& key, AppIcon icon, const QString& title, const QString& subtitle,
                     QWidget* trailing, std::function<void()> onTap, int titleLines) {
    auto* lead = new QLabel;
    lead->setPixmap(AppIcons::pixmap(icon, presentThemeColor().muted(), 20, lead->devicePixelRatioF()));
    AppRecordRowArgs a;
    a.leading = lead;
    a.title = shopFormLine(title, "", titleLines, 14);
    if (!subtitle.isEmpty()) a.subtitle = shopFormLine(subtitle, "faint", 1);
    a.trailing = trailing;
    a.onTap = std::move(onTap);
    a.chevron = false;
    auto* row = new AppRecordRow(std::move(a));
    row->setObjectName(key);
    return row;
}

QWidget* shopFormAction(const QString& key, const QString& label, AppIcon icon, bool primary,
                        std::function<void()> onTap) {
    AppActionRowArgs a;
    a.label = label;
    a.icon = icon;
    a.tone = primary ? AppActionTone::primary : AppActionTone::normal;
    a.padding = QMargins(0, 10, 0, 10);
    a.onTap = std::move(onTap);
    auto* row = new AppActionRow(std::move(a));
    row->setObjectName(key);
    return row;
}

QWidget* shopFormCheckRow(const QString& key, const QString& title, bool checked, std::function<void(bool)> onToggle) {
    // QCheckBox reads "&" in its text as a shortcut mark, so the title goes through
    // plainButtonText() first.
    auto* box = new QCheckBox(plainButtonText(title));
    box->setObjectName(key);
    box->setFont(KitTextScale::sized(box->font(), 14));
    box->setChecked(checked);
    // clicked comes from a click and not from setChecked(), so setting the box from code doesn't
    // run onToggle.
    QObject::connect(box, &QCheckBox::clicked, box, [onToggle = std::move(onToggle)](bool on) { onToggle(on); });
    return box;
}

QWidget* shopFormSwitchRow(const QString& key, const QString& title, bool on, std::function<void(bool)> onToggle,
                           int titleLines) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    h->addWidget(shopFormLine(title, "", titleLines, 14), 1);
    auto* sw = new AppSwitch(on);
    // The key names the switch, not the row around it, so a lookup by key gives the control to
    // press.
    sw->setObjectName(key);
    QObject::connect(sw, &AppSwitch::clicked, sw, [onToggle = std::move(onToggle)](bool v) { onToggle(v); });
    h->addWidget(sw);
    return row;
}

void shopFormClear(QLayout* layout) {
    // A row may be clearing itself from its own click: it leaves the tree now, memory later.
    clearLayoutLater(layout);
}

AppTextField* shopFormText(const QString& key, const QString& label, AppIcon icon, TextController& text,
                           int maxLength) {
    AppTextFieldArgs a;
    // The field works on the caller's controller, which must therefore outlive it.
    a.controller = &text;
    a.label = label;
    a.icon = AppIcons::themed(icon);
    // Zero or less leaves the length at the default of the field's arguments.
    if (maxLength > 0) a.maxLength = maxLength;
    a.fieldKey = key + QStringLiteral("_input");
    auto* f = new AppTextField(std::move(a));
    f->setObjectName(key);
    return f;
}

QPushButton* shopFormConfirm(const QString& key) {
    auto* b = new QPushButton(zk::tr(QStringLiteral("confirm")));
    b->setObjectName(key);
    b->setProperty("variant", QStringLiteral("filled"));
    return b;
}

TextInputFormatter shopMoneyFormatter() {
    // Limits the characters, not their order: "1,,2" is made of allowed ones. Unlike priceChars()
    // of the filter groups, the pattern includes the comma.
    return allowFormatter(QRegularExpression(QStringLiteral("[0-9.,]")));
}

AppFormSheet* shopFormSheet(const QString& key, const QString& title, QList<QWidget*> children, QPushButton* ok,
                            const QString& subtitle) {
    AppFormSheetArgs a;
    a.title = title;
    a.subtitle = subtitle;
    a.children = std::move(children);
    a.footer = ok;
    auto* sheet = new AppFormSheet(std::move(a));
    sheet->setObjectName(key);
    return sheet;
}

}  // namespace zk
