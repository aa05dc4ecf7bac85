/*
 * Builds the input field for one broadcast parameter, chosen by the parameter's kind through
 * bcastParamWidgets. A builder reads the present value from the context with the readers of
 * bcast_rules, so field and check see it alike, and sends changes back through ctx.onChanged as
 * JSON. Stores are the exception: their changes go through ctx.pickStores. The callbacks copy what
 * they need from the context, so it need not outlive the call. Widgets are created without a
 * parent, which leaves placing them to the caller.
 */
#include "services/staff/shop_bcast/ui/bcast_param_widgets.h"

#include "core/ready_task.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "services/staff/shop_bcast/bcast_rules.h"
#include "widgets/text_controller.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_country_field.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"

#include <QLineEdit>
#include <QSet>

namespace zk {

namespace bcast_param_widgets_detail {

Json textList(const QStringList& values) {
    Json out = Json::array();
    for (const QString& v : values) out.push_back(toStd(v));
    return out;
}

// A multi-choice reports a new list only when it is not empty and differs as a set.
bool differs(const QStringList& a, const QStringList& b) {
    // Compared as sets, so choosing "de", "en" over a held "en", "de" is no change.
    return QSet<QString>(a.begin(), a.end()) != QSet<QString>(b.begin(), b.end());
}

QWidget* langs(const BcastParamCtx& ctx) {
    AppSelectFieldArgs<QString> a;
    if (ctx.meta) {
        for (const QString& code : ctx.meta->langs) a.options.push_back({code, bcastLangName(code)});
    }
    a.multi = true;
    a.values = bcastStrList(ctx.value);
    // The list held when the field was built, captured by the callback. Later choices are compared
    // with this copy, so the field has to be built anew once the stored value changes.
    const QStringList present = a.values;
    const auto changed = ctx.onChanged;
    a.onChangedMulti = [changed, present](const QList<QString>& chosen) {
        if (!chosen.isEmpty() && differs(chosen, present) && changed) changed(textList(chosen));
    };
    a.label = ctx.label;
    a.icon = AppIcon::translate;
    a.enabled = ctx.enabled;
    a.errorText = ctx.error;
    a.keyPrefix = ctx.keyPrefix;
    return new AppSelectField<QString>(std::move(a));
}

QWidget* countries(const BcastParamCtx& ctx) {
    AppCountryFieldArgs a;
    a.multi = true;
    a.values = bcastStrList(ctx.value);
    const QStringList present = a.values;
    const auto changed = ctx.onChanged;
    a.onChangedMulti = [changed, present](const QStringList& chosen) {
        if (!chosen.isEmpty() && differs(chosen, present) && changed) changed(textList(chosen));
    };
    a.label = ctx.label;
    a.enabled = ctx.enabled;
    a.errorText = ctx.error;
    auto* field = new AppCountryField(std::move(a));
    field->setObjectName(ctx.keyPrefix + QStringLiteral("field"));
    return field;
}

// The picker replaces the field's own list; the editor takes what it returns.
QCoro::Task<std::optional<QList<QString>>> pickThrough(const std::function<QCoro::Task<>()>& pick) {
    // Both paths give none: the field itself gets no new selection, and whatever was picked
    // reaches the value through the editor. Without a picker the task is ready at once.
    if (!pick) return readyTask(std::optional<QList<QString>>());
    return mapTask(pick(), [] { return std::optional<QList<QString>>(); });
}

// The stores chosen so far, with their names where known; a tap opens the store picker.
QWidget* merchants(const BcastParamCtx& ctx) {
    AppSelectFieldArgs<QString> a;
    const QStringList ids = bcastStrList(ctx.value);
    for (const QString& id : ids) {
        const QString name = ctx.names.value(id);
        // A store whose name is not known yet shows its id, so each chosen store stays visible.
        a.options.push_back({id, name.isEmpty() ? id : name});
    }
    a.multi = true;
    a.values = ids;
    if (ctx.pickStores) {
        // Does nothing on purpose, as the selection is changed by the picker below and not by the
        // field.
        a.onChangedMulti = [](const QList<QString>&) {};
        a.pickMulti = [pick = ctx.pickStores](QWidget*) { return pickThrough(pick); };
    }
    a.label = ctx.label;
    a.icon = AppIcon::storefront;
    a.enabled = ctx.enabled;
    a.errorText = ctx.error;
    a.keyPrefix = ctx.keyPrefix;
    return new AppSelectField<QString>(std::move(a));
}

QWidget* days(const BcastParamCtx& ctx) {
    AppSelectFieldArgs<qint64> a;
    for (qint64 n : bcastDaysOptions(ctx.spec, ctx.value)) {
        a.options.push_back({n, zk::trCount(QStringLiteral("shop_bcast_days_n"), n)});
    }
    // bcastDaysOptions always includes this value, so the selection has a matching option even
    // when it is out of bounds.
    a.value = bcastParamInt(ctx.value);
    const std::optional<qint64> present = a.value;
    const auto changed = ctx.onChanged;
    a.onChanged = [changed, present](const qint64& n) {
        // An empty optional differs from any number, so the first choice in an unset field is
        // reported; choosing the held number again is not.
        if (present != n && changed) changed(Json(n));
    };
    a.label = ctx.label;
    a.icon = AppIcon::calendar;
    a.enabled = ctx.enabled;
    a.errorText = ctx.error;
    a.keyPrefix = ctx.keyPrefix;
    return new AppSelectField<qint64>(std::move(a));
}

// An integer field; its text is its own once made, and every change reports what bcastParamTyped
// reads: the number (" 12 " is 12), null when blank, or the text as typed when it is no whole number
// ("1,5", "12a"), which the check refuses and the field shows again when drawn anew.
class IntField : public AppTextField {
public:
    IntField(std::shared_ptr<TextController> text, AppTextFieldArgs args) : AppTextField(std::move(args)), m_text(std::move(text)) {}

private:
    // The field's arguments carry only a bare pointer to the controller; this share keeps it alive
    // after integer() returns.
    std::shared_ptr<TextController> m_text;
};

QWidget* integer(const BcastParamCtx& ctx) {
    const std::optional<qint64> n = bcastParamInt(ctx.value);
    // Text that is no whole number, such as "12a", is put back as typed. A null or a list leaves
    // the field blank.
    const bool typedText = !n && ctx.value && ctx.value->is_string();
    auto text = std::make_shared<TextController>(n ? QString::number(*n) : typedText ? jsonText(*ctx.value) : QString());
    AppTextFieldArgs a;
    a.controller = text.get();
    a.label = ctx.label;
    a.icon = AppIcons::themed(AppIcon::numbers);
    a.enabled = ctx.enabled;
    if (ctx.error) a.errorText = *ctx.error;
    a.fieldKey = ctx.keyPrefix + QStringLiteral("input");
    const auto changed = ctx.onChanged;
    a.onChanged = [changed](const QString& t) {
        if (changed) changed(bcastParamTyped(t));
    };
    auto* field = new IntField(std::move(text), std::move(a));
    field->setObjectName(ctx.keyPrefix + QStringLiteral("field"));
    // Only a hint to on-screen keyboards; other characters can still be entered, so
    // bcastParamTyped has to cope with them.
    if (QLineEdit* edit = field->lineEdit()) edit->setInputMethodHints(Qt::ImhDigitsOnly);
    return field;
}

}  // namespace bcast_param_widgets_detail

// The pointer leads into a static map, so it stays valid between calls and the caller must not
// delete it. A kind without a builder gives null, which the caller has to test before use.
const BcastParamBuilder* bcastParamWidgets(const QString& kind) {
    namespace d = bcast_param_widgets_detail;
    static const QMap<QString, BcastParamBuilder> builders{
        {QStringLiteral("langs"), &d::langs},     {QStringLiteral("countries"), &d::countries},
        {QStringLiteral("merchants"), &d::merchants}, {QStringLiteral("days"), &d::days},
        {QStringLiteral("int"), &d::integer},
    };
    const auto it = builders.constFind(kind);
    return it == builders.constEnd() ? nullptr : &*it;
}

}  // namespace zk
