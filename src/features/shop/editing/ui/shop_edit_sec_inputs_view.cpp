/*
 * Lists the input fields a product asks of its buyer and edits one of them in a sheet whose limit
 * fields depend on the chosen type. The sheet keeps a working map next to text controllers: type
 * and required go into the map at once, while texts wait in the controllers until confirmation,
 * when shopInputAccept() joins the two. The list widget follows its model, passing row indexes in
 * and redrawing on rowsChanged. The sheet function can be replaced by the caller.
 */
#include "features/shop/editing/ui/shop_edit_sec_inputs_view.h"

#include "core/ready_task.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "models/shop/common/shop_read.h"
#include "models/shop/common/shop_values.h"
#include "widgets/text_controller.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace shop_edit_sec_inputs_view_detail {

namespace rd = shop_read;

// What the sheet edits besides its working map.
struct InputForm {
    // Working copy of the input; changes here reach the product only if the sheet is confirmed.
    Json x;
    // The form owns the controllers and the sheet's handlers share the form, so the fields can
    // refer to them after the building function has returned.
    TextController label, hint, a, b, price;
    // Holds just the limit fields, so that a change of type can replace them and leave the rest of
    // the sheet alone.
    QVBoxLayout* limits = nullptr;
    AppTextField* labelField = nullptr;
};

// Type "text" has no case of its own and takes the maximum length at the end, as would an unknown
// type.
QString firstLimitKey(const QString& type) {
    if (type == QLatin1String("image")) return QStringLiteral("shopp_input_max_images");
    if (type == QLatin1String("number")) return QStringLiteral("shopp_input_min");
    if (type == QLatin1String("date")) return QStringLiteral("shopp_input_days_min");
    return QStringLiteral("shopp_input_max_len");
}

// Matters for "date" and "number" alone, the two types for which fillLimits() shows a second
// field.
QString secondLimitKey(const QString& type) {
    if (type == QLatin1String("date")) return QStringLiteral("shopp_input_days_max");
    return QStringLiteral("shopp_input_max");
}

// Rebuilds the limit fields for the type now in the working map, which must therefore be updated
// first. Both controllers are reloaded from the map, so limits typed but not yet confirmed are
// dropped when the type changes.
void fillLimits(InputForm& f) {
    const auto [a, b] = shopInputLimits(f.x);
    f.a.setText(a);
    f.b.setText(b);
    shopFormClear(f.limits);
    const QString type = rd::str(rd::at(f.x, "type"));
    f.limits->addWidget(shopFormText(QStringLiteral("shop_input_a"), zk::tr(firstLimitKey(type)), AppIcon::pushPin, f.a));
    // Numbers and dates have a lower and an upper bound; for "text" and "image" the single field
    // above is enough.
    if (type == QLatin1String("number") || type == QLatin1String("date"))
        f.limits->addWidget(shopFormText(QStringLiteral("shop_input_b"), zk::tr(secondLimitKey(type)), AppIcon::pushPin, f.b));
}

}  // namespace shop_edit_sec_inputs_view_detail

namespace ivd = shop_edit_sec_inputs_view_detail;

AppFormSheet* shopInputSheet(const Json& input, const QString& lang, const QString& cur) {
    auto f = std::make_shared<ivd::InputForm>();
    // Everything below reads the working map rather than the parameter, so a new input and an
    // existing one are handled alike; a null input matters again just for the title.
    f->x = shopInputWorking(input);
    f->label.setText(ShopLabels::fromJson(ivd::rd::at(f->x, "label")).of(lang));
    f->hint.setText(ShopLabels::fromJson(ivd::rd::at(f->x, "hint")).of(lang));
    f->price.setText(ShopMoney::input(ivd::rd::str(ivd::rd::at(f->x, "add_price")), cur));

    AppSelectFieldArgs<QString> t;
    // The type doubles as the end of its translation key: "date" is shown through
    // "shopp_input_date". A type added here needs such a key and a look at the limit functions
    // above.
    for (const char* type : {"text", "image", "date", "number"})
        t.options.push_back({QString::fromLatin1(type), zk::tr(QStringLiteral("shopp_input_") + QString::fromLatin1(type))});
    t.value = ivd::rd::str(ivd::rd::at(f->x, "type"));
    t.label = zk::tr(QStringLiteral("shopp_input_type"));
    t.icon = AppIcon::category;
    t.key = QStringLiteral("shop_input_type");
    t.keyPrefix = QStringLiteral("shop_input_type_");
    // The change handler needs the select field, which is built from the very arguments that hold
    // the handler. This shared slot breaks the circle: it starts null and is filled right after
    // construction, before the user can pick anything.
    auto typeRef = std::make_shared<AppSelectField<QString>*>(nullptr);
    t.onChanged = [f, typeRef](const QString& picked) {
        // Has to precede fillLimits(), which reads the type from the map to choose labels and the
        // number of fields.
        f->x["type"] = toStd(picked);
        // The arguments are copied, given the picked value and set again, so the field shows the
        // new choice and keeps its other settings.
        AppSelectFieldArgs<QString> now = (*typeRef)->args();
        now.value = picked;
        (*typeRef)->setArgs(std::move(now));
        ivd::fillLimits(*f);
    };
    auto* type = new AppSelectField<QString>(t);
    *typeRef = type;
    f->labelField = shopFormText(QStringLiteral("shop_input_label"), zk::tr(QStringLiteral("shopp_input_label")),
                                 AppIcon::localOffer, f->label, 32);
    AppTextField* hint = shopFormText(QStringLiteral("shop_input_hint"), zk::tr(QStringLiteral("shopp_input_hint")),
                                      AppIcon::note, f->hint, 64);
    auto* limits = new QWidget;
    f->limits = new QVBoxLayout(limits);
    f->limits->setContentsMargins(0, 0, 0, 0);
    f->limits->setSpacing(16);
    // The first fill needs the layout created just above, as fillLimits() clears it and adds to
    // it.
    ivd::fillLimits(*f);
    AppTextField* price = shopFormText(QStringLiteral("shop_input_price"),
                                       zk::tr(QStringLiteral("shopp_input_add_price"), {{QStringLiteral("cur"), cur}}),
                                       AppIcon::creditCard, f->price);
    QWidget* required = shopFormSwitchRow(QStringLiteral("shop_input_required"), zk::tr(QStringLiteral("shopp_cf_required")),
                                          ivd::rd::flag(ivd::rd::at(f->x, "required")),
                                          [f](bool on) { f->x["required"] = on; });
    QPushButton* ok = shopFormConfirm(QStringLiteral("shop_input_ok"));
    AppFormSheet* sheet = shopFormSheet(
        QStringLiteral("shop_input_sheet"),
        zk::tr(input.is_null() ? QStringLiteral("shopp_input_add") : QStringLiteral("shopp_input_edit")),
        {type, f->labelField, hint, limits, price, required}, ok);
    // The language and currency are copied into the handler, because the parameters are references
    // and the click comes later.
    QObject::connect(ok, &QPushButton::clicked, sheet, [sheet, f, lang, cur] {
        // Both limits are always passed, even when the second field is hidden; the type in the map
        // tells which of them apply.
        auto result = shopInputAccept(f->x, lang, cur, f->label.value(), f->hint.value(), f->a.value(), f->b.value(),
                                      f->price.value());
        // The result is either an error key or the finished map. A price error keeps its own
        // message and any other key becomes the label error; both appear on the label field, and
        // the sheet stays open.
        if (const QString* error = std::get_if<QString>(&result)) {
            f->labelField->setErrorText(zk::tr(*error == QLatin1String("shopp_err_price") ? QStringLiteral("shopp_err_price")
                                                                                           : QStringLiteral("shopp_input_err_label")));
            return;
        }
        sheet->finish(std::any(std::get<Json>(result)));
    });
    return sheet;
}

ShopInputsEditor::ShopInputsEditor(ShopProductEdit& product, QString lang, QString cur, qint64 max,
                                   std::function<void()> onChanged,
                                   std::function<QCoro::Task<std::optional<Json>>(Json)> sheet, QWidget* parent)
    : QWidget(parent) {
    // Runs before lang and cur are moved into the model, so the default sheet captures them while
    // they still hold their values.
    if (!sheet)
        sheet = [lang, cur](Json input) {
            return mapTask(AppFormSheet::open(shopInputSheet(input, lang, cur)), [](std::any answer) {
                const auto* value = std::any_cast<Json>(&answer);
                return value ? std::optional<Json>(*value) : std::optional<Json>();
            });
        };
    m_model = new ShopInputsModel(product, std::move(lang), std::move(cur), max, std::move(onChanged), std::move(sheet), this);
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(0, 0, 0, 0);
    m_col->setSpacing(0);
    connect(m_model, &ShopInputsModel::rowsChanged, this, &ShopInputsEditor::rebuild);
    rebuild();
}

// Draws all rows anew so that the indexes held by the handlers match the model's list; after
// removing row 0, old row 1 must answer as row 0.
void ShopInputsEditor::rebuild() {
    shopFormClear(m_col);
    const QList<Json>& inputs = m_model->inputs();
    for (int i = 0; i < inputs.size(); ++i) {
        const QString n = QString::number(i);
        m_col->addWidget(shopFormRow(QStringLiteral("shop_edit_input_") + n, AppIcon::editNote,
                                     shopInputTitle(inputs[i], m_model->lang()), shopInputSubtitle(inputs[i], m_model->cur()),
                                     shopFormDelete(QStringLiteral("shop_edit_input_del_") + n, [this, i] { m_model->remove(i); }),
                                     [this, i] { m_model->edit(i); }));
    }
    // Adding passes -1 in place of a row index, and the button is missing while the model allows
    // no further input.
    if (m_model->canAdd())
        m_col->addWidget(shopFormAction(QStringLiteral("shop_edit_input_add"), zk::tr(QStringLiteral("shopp_input_add")),
                                        AppIcon::plus, true, [this] { m_model->edit(-1); }));
}

}  // namespace zk
