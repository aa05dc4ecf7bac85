/*
 * Builds the input for one attribute and keeps it in step with a value held by its owner. The
 * constructor fills in missing pickers, makes the model and lets build() choose widgets by the
 * field's type. An edit goes from the widget to the model, whose change callback tells the owner
 * and then comes back through setValue(). build() and setValue() both go by the type string, so
 * they must agree on which widget a type gets.
 */
#include "page_parts/shop/editing/ui/shop_attr_field.h"

#include "core/text/lang_marks.h"
#include "core/translator.h"
#include "core/ready_task.h"
#include "core/util/int_range.h"
#include "models/shop/common/shop_read.h"
#include "widgets/date_time_wheel.h"
#include "widgets/text_controller.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_pick_field.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/date_time_wheel_sheet.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_attr_field_detail {

namespace rd = shop_read;

// The label's height is capped, not its text: with a line spacing of 16 and two lines it may grow
// to 16 * 2 + 2 = 34 pixels.
QLabel* line(const QString& text, const char* role, int lines, double points = 12) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(KitTextScale::sized(l->font(), points));
    l->setProperty("textRole", QString::fromLatin1(role));
    l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 2);
    return l;
}

// The display label of a unit code, the code itself without a translation.
QString unitLabel(const QString& code) {
    if (code.isEmpty()) return {};
    const QString key = QStringLiteral("shop_unit_") + code;
    // Getting the key back is read as "no translation": for the code "xyz", an answer of
    // "shop_unit_xyz" makes the label plain "xyz".
    const QString text = zk::tr(key);
    return text == key ? code : text;
}

// Leaves the picking to the model and does not change its own text; that follows when setValue()
// brings the new date.
class DateField : public AppPickField {
public:
    DateField(AppPickFieldArgs a, ShopAttrModel* model) : AppPickField(std::move(a)), m_model(model) {}

protected:
    void open() override { m_model->date(); }

private:
    ShopAttrModel* m_model;
};

}  // namespace shop_attr_field_detail

namespace afd = shop_attr_field_detail;

ShopAttrField::ShopAttrField(ShopAttrFieldArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    // Completes a copy, so args() still shows the ports as the caller gave them. This must be done
    // before the model takes them.
    ShopAttrPorts ports = m_args.ports;
    const QString base = baseKey();
    if (!ports.pickDate) ports.pickDate = [](QString title, QDate initial, QDate min, QDate max) {
        return pickDay(std::move(title), initial, min, max);
    };
    if (!ports.pickOption) ports.pickOption = [this, base](QString title, QList<ShopOption> options) {
        AppSelectOptions<qint64> opts;
        for (const ShopOption& o : options) opts.push_back({o.id, o.label});
        // Nothing is preselected, and a picker that ends without a choice gives an empty optional
        // rather than an id of 0.
        return mapTask(pickSelectOption<qint64>(this, base + QStringLiteral("_opt_"), opts, title, std::nullopt),
                       [](std::optional<AppSelectOption<qint64>> o) {
                           return o ? std::optional<qint64>(o->value) : std::optional<qint64>();
                       });
    };
    // The field shows its own edit at once (the owner keeps the value, not the
    // widgets), and the next add or removal starts from it.
    QPointer<ShopAttrField> self = this;
    // The owner's handler may delete this field, so self is tested again after the call, and
    // handOn is a copy that stays alive while it runs. Passing std::nullopt clears a shown error
    // as soon as the user edits.
    auto changed = [self](const Json& value) {
        if (!self) return;
        if (const auto handOn = self->m_args.onChanged) handOn(value);
        if (self) self->setValue(value, std::nullopt);
    };
    m_model = new ShopAttrModel(m_args.field, std::move(changed), std::move(ports), this);
    m_model->setValue(m_args.value);
    setObjectName(base);
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(0, 0, 0, 0);
    m_col->setSpacing(6);
    build();
}

ShopAttrField::~ShopAttrField() = default;

QString ShopAttrField::baseKey() const { return m_args.keyPrefix + m_args.field.key; }

// A date becomes a pick field kept in m_select; the other types get a text field in m_text with
// its controller in m_input. setValue() later tells them apart by whether m_text is set.
QWidget* ShopAttrField::textInput(bool date) {
    const ShopField& f = m_args.field;
    const QString unit = afd::unitLabel(f.unit);
    QString label = shopAttrLabel(f);
    if (!date) label = withBracketed(label, unit);
    const QString shown = m_args.value.is_null() ? QString() : shopAttrItemText(m_args.value);
    if (date) {
        AppPickFieldArgs a;
        a.key = baseKey();
        a.label = label;
        a.icon = AppIcon::calendar;
        a.errorText = m_args.error;
        auto* field = new afd::DateField(std::move(a), m_model);
        field->setText(shown);
        field->setTappable(!f.locked);
        m_select = field;
        return field;
    }
    m_input = std::make_unique<TextController>(shown);
    AppTextFieldArgs a;
    a.controller = m_input.get();
    a.label = label;
    a.icon = AppIcons::themed(f.type == QLatin1String("text") ? AppIcon::editNote : AppIcon::tune);
    a.readOnly = f.locked;
    a.errorText = m_args.error.value_or(QString());
    // Only text takes max as a length, and only above 0: a max of 80 limits a text to 80, but sets
    // no length on a number.
    if (f.type == QLatin1String("text") && f.max > 0) a.maxLength = saturatedInt(f.max);
    a.fieldKey = baseKey() + QStringLiteral("_input");
    a.onChanged = [this](const QString& typed) { m_model->typed(typed); };
    m_text = new AppTextField(std::move(a));
    m_text->setObjectName(baseKey());
    return m_text;
}

// Text, number, duration, date and single inputs show their error themselves. Bool, multi and
// image make m_error, which the last step puts below the input. An image or resource without its
// builder falls through to the unsupported line.
void ShopAttrField::build() {
    const ShopField& f = m_args.field;
    const QString& type = f.type;
    const QString label = shopAttrLabel(f);
    if (type == QLatin1String("text") || type == QLatin1String("number") || type == QLatin1String("duration")) {
        m_col->addWidget(textInput(false));
    } else if (type == QLatin1String("date")) {
        m_col->addWidget(textInput(true));
    } else if (type == QLatin1String("single")) {
        AppSelectFieldArgs<qint64> a;
        // Only options in state 1 are offered. The current value is passed on whatever its
        // option's state, so it may match no entry.
        for (const ShopOption& o : f.options)
            if (o.state == 1) a.options.push_back({o.id, o.label});
        if (!m_args.value.is_null()) a.value = shop_read::integer(m_args.value);
        a.label = label;
        a.icon = AppIcon::listAlt;
        a.enabled = !f.locked;
        a.errorText = m_args.error;
        a.key = baseKey();
        a.keyPrefix = baseKey() + QLatin1Char('_');
        a.onChanged = [this](const qint64& id) { m_model->set(Json(id)); };
        m_select = new AppSelectField<qint64>(std::move(a));
        m_col->addWidget(m_select);
    } else if (type == QLatin1String("bool")) {
        auto* title = afd::line(label, "", 2, 14);
        // Null or any other value that is not a boolean shows as off.
        m_switch = new AppSwitch(m_args.value.is_boolean() && m_args.value.get<bool>());
        m_switch->setObjectName(baseKey());
        m_switch->setEnabled(!f.locked);
        connect(m_switch, &AppSwitch::clicked, this, [this](bool on) { m_model->set(Json(on)); });
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(title, 1);
        h->addWidget(m_switch);
        m_col->addWidget(row);
        m_error = afd::line(m_args.error.value_or(QString()), "danger", 3);
    } else if (type == QLatin1String("multi")) {
        m_col->addWidget(afd::line(label, "muted", 2, 13));
        // The rows get a layout of their own, so rebuildMulti() can clear them without touching
        // the title or the error line.
        auto* items = new QWidget;
        m_multi = new QVBoxLayout(items);
        m_multi->setContentsMargins(0, 0, 0, 0);
        m_multi->setSpacing(0);
        m_col->addWidget(items);
        m_error = afd::line(m_args.error.value_or(QString()), "danger", 6);
        rebuildMulti();
    } else if (type == QLatin1String("image") && m_args.imageBuilder) {
        m_col->addWidget(afd::line(label, "muted", 2, 13));
        m_col->addWidget(m_args.imageBuilder());
        m_error = afd::line(m_args.error.value_or(QString()), "danger", 3);
    } else if (type == QLatin1String("resource") && m_args.resourceBuilder) {
        QWidget* w = m_args.resourceBuilder();
        w->setObjectName(baseKey());
        m_col->addWidget(w);
    } else {
        auto* l = afd::line(zk::tr(QStringLiteral("shopp_attr_unsupported"), {{QStringLiteral("name"), label}}),
                            "muted", 2, 13);
        l->setObjectName(baseKey());
        m_col->addWidget(l);
    }
    if (m_error) {
        m_error->setObjectName(QStringLiteral("shop_attr_error"));
        m_error->setVisible(!m_error->text().isEmpty());
        m_col->addWidget(m_error);
    }
}

// Reads m_args.value, so setValue() stores the new value before calling this. The numbers in
// object names are positions: once the first item is removed, the old "_item_1" comes back as
// "_item_0".
void ShopAttrField::rebuildMulti() {
    clearLayoutLater(m_multi);  // the removal button that asked for this may still be in its click
    const ShopField& f = m_args.field;
    int i = 0;
    for (const Json& item : shop_read::list(m_args.value)) {
        const QString text = shopAttrItemText(item);
        // All options are searched, not just those in state 1, so an item whose option is no
        // longer offered keeps its label. With options 3 and 5, item 5 gets its label and item 8
        // shows "#8".
        QString name = QStringLiteral("#") + text;
        for (const ShopOption& o : f.options)
            if (QString::number(o.id) == text) name = o.label;
        auto* row = new QWidget;
        row->setObjectName(baseKey() + QStringLiteral("_item_") + QString::number(i));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 4, 0, 4);
        h->addWidget(afd::line(name, "", 1, 14), 1);
        if (!f.locked) {
            auto* del = new QToolButton;
            del->setObjectName(baseKey() + QStringLiteral("_del_") + QString::number(i));
            del->setIcon(AppIcons::themed(AppIcon::close));
            del->setToolTip(zk::tr(QStringLiteral("delete")));
            del->setAutoRaise(true);
            // The handler needs its own copy, as item is only a reference within this loop.
            // Removal goes by value, not by row number.
            const Json drop = item;
            connect(del, &QToolButton::clicked, this, [this, drop] { m_model->remove(drop); });
            h->addWidget(del);
        }
        m_multi->addWidget(row);
        ++i;
    }
    if (shopAttrCanAdd(f, m_args.value)) {
        AppActionRowArgs a;
        a.label = zk::tr(QStringLiteral("shopp_attr_add"));
        a.icon = AppIcon::plus;
        a.tone = AppActionTone::primary;
        a.padding = QMargins(0, 8, 0, 8);
        a.onTap = [this] { m_model->add(); };
        auto* add = new AppActionRow(std::move(a));
        add->setObjectName(baseKey() + QStringLiteral("_add"));
        m_multi->addWidget(add);
    }
}

// Serves the owner's updates as well as the field's own edits. A call without an error clears the
// one shown.
void ShopAttrField::setValue(const Json& value, std::optional<QString> error) {
    const Json before = m_args.value;
    m_args.value = value;
    m_model->setValue(value);
    m_args.error = std::move(error);
    const QString& type = m_args.field.type;
    const QString err = m_args.error.value_or(QString());
    if (m_text) {
        // The text itself is left alone, since writing the value back could change it under the
        // user's cursor.
        m_text->setErrorText(err);
    } else if (type == QLatin1String("date")) {
        // m_select is a plain QWidget*, so this cast and the one for "single" rely on build()
        // having stored the matching class.
        auto* pick = static_cast<AppPickField*>(m_select);
        if (value != before) pick->setText(value.is_null() ? QString() : shopAttrItemText(value));
        pick->setErrorText(m_args.error);
    } else if (type == QLatin1String("single")) {
        auto* select = static_cast<AppSelectField<qint64>*>(m_select);
        // Starting from the select's present arguments keeps its options, label and callback; only
        // value and error are replaced.
        AppSelectFieldArgs<qint64> a = select->args();
        a.value = value.is_null() ? std::nullopt : std::optional<qint64>(shop_read::integer(value));
        a.errorText = m_args.error;
        select->setArgs(std::move(a));
    } else if (m_switch) {
        m_switch->setChecked(value.is_boolean() && value.get<bool>());
    } else if (m_multi) {
        rebuildMulti();
    }
    // For an image this is the only part that follows, as no branch above matches it.
    if (m_error) {
        m_error->setText(err);
        m_error->setVisible(!err.isEmpty());
    }
}

}  // namespace zk
