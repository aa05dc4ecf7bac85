/*
 * Supplies the small widgets that the template and field pages are built from, and the editor for
 * a single attribute value. The builders turn texts, object names and callbacks into widgets.
 * ShopAttrValueField picks one editor by the field's type when it is constructed and does not
 * follow later changes: it reports a new value through onChange, with a flag asking for a redraw,
 * and relies on its host to build a new editor. A cleared value is reported as an empty optional,
 * and dates go through a callback of their own.
 */
#include "features/staff/shop_admin/ui/shop_tpl_view_parts.h"

#include "core/json.h"
#include "core/translator.h"
#include "models/staff/shop_admin/shop_field_types.h"
#include "page_parts/staff/kit/ui/staff_page_frame.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/tap_target.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace zk {

namespace shop_tpl_view {

// The plain text format keeps names and labels from being read as rich text: "<b>x</b>" is shown
// with its tags.
QLabel* plain(const QString& text, QWidget* parent, const QString& style) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(true);
    if (!style.isEmpty()) l->setStyleSheet(style);
    return l;
}

AppNotice* notice(const QString& text, const QString& key, bool danger, AppIcon icon, QWidget* parent) {
    AppNoticeArgs args;
    args.icon = icon;
    args.message = text;
    args.danger = danger;
    auto* n = new AppNotice(std::move(args), parent);
    n->setObjectName(key);
    return n;
}

// The switch gets its state in the constructor, before the connection is made, so building the row
// does not call changed. key names the switch itself, not the row.
QWidget* switchRow(const QString& key, const QString& title, const QString& hint, bool on, bool enabled,
                   std::function<void(bool)> changed, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 6, 0, 6);
    auto* col = new QVBoxLayout;
    col->addWidget(plain(title, row));
    if (!hint.isEmpty()) col->addWidget(plain(hint, row, QStringLiteral("font-size:12px;color:gray")));
    line->addLayout(col, 1);
    auto* sw = new AppSwitch(on, row);
    sw->setObjectName(key);
    sw->setEnabled(enabled);
    QObject::connect(sw, &AppSwitch::toggled, row, [changed = std::move(changed)](bool value) { changed(value); });
    line->addWidget(sw);
    return row;
}

// A value that matches no option leaves nothing selected rather than falling back to the first:
// with options "1" to "4", a "7" or an empty string leaves a.value unset. The value editor below
// uses this to show that nothing has been chosen.
QWidget* select(const QString& key, const QString& label, const QList<std::pair<QString, QString>>& options,
                const QString& value, bool enabled, std::function<void(QString)> changed, QWidget* parent) {
    AppSelectFieldArgs<QString> a;
    for (const auto& [code, text] : options) {
        a.options.push_back({code, text});
        if (code == value) a.value = value;
    }
    a.label = label;
    a.enabled = enabled;
    a.key = key;
    a.keyPrefix = key + QLatin1Char('_');
    a.onChanged = [changed = std::move(changed)](const QString& picked) { changed(picked); };
    return new AppSelectField<QString>(std::move(a), parent);
}

namespace {

// A text field keeping the text controller it reads from.
class OwnedTextField : public AppTextField {
public:
    // args.controller is a raw pointer to the object that text owns, so the two must belong
    // together. Keeping text in m_text holds that object alive after the builder below has
    // returned.
    OwnedTextField(std::shared_ptr<TextController> text, AppTextFieldArgs args, QWidget* parent)
        : AppTextField(std::move(args), parent), m_text(std::move(text)) {}

private:
    std::shared_ptr<TextController> m_text;
};

}  // namespace

AppTextField* text(TextArgs t, QWidget* parent) {
    auto controller = std::make_shared<TextController>(t.text);
    AppTextFieldArgs a;
    a.controller = controller.get();
    a.label = t.label;
    a.hint = t.hint;
    a.helperText = t.helper;
    if (t.error) a.errorText = *t.error;
    if (t.maxLength) {
        // Unless cut at typing, kept past the counter too: the check refuses a longer label with its
        // error, where a cut would have saved a shorter one.
        a.maxLength = *t.maxLength;
        // Counted in code points, so an emoji that takes two UTF-16 units in a QString counts as
        // one.
        a.lengthUnit = TextUnit::codePoints;
        a.enforceMaxLength = t.cutAtMax;
    }
    if (!t.allowed.isEmpty()) a.inputFormatters.prepend(allowFormatter(QRegularExpression(t.allowed)));
    a.enabled = t.enabled;
    a.readOnly = t.readOnly;
    a.fieldKey = t.key;
    a.onChanged = std::move(t.edited);
    auto* field = new OwnedTextField(std::move(controller), std::move(a), parent);
    field->setObjectName(t.key + QStringLiteral("_field"));
    if (t.inputHints != Qt::ImhNone) field->input()->setInputMethodHints(t.inputHints);
    return field;
}

QVBoxLayout* frame(QWidget* view, BaseController* controller, const QString& scrollKey, std::function<void()> back,
                   QScrollArea** scrollOut) {
    StaffPageFrameArgs a;
    a.self = view;
    a.controller = controller;
    a.scrollKey = scrollKey;
    a.backAction = std::move(back);
    a.scrollOut = scrollOut;
    return staffPageFrame(a);
}

}  // namespace shop_tpl_view

namespace shop_tpl_view_parts_detail {

// A missing value, null and an array give an empty string. A string is returned bare, because
// dump() would put quotes around it; the rest use their JSON form, so 12 gives "12" and true gives
// "true".
QString valueText(const std::optional<Json>& value) {
    if (!value || value->is_null() || value->is_array()) return {};
    if (value->is_string()) return toQString(value->get<std::string>());
    return toQString(value->dump());
}

}  // namespace shop_tpl_view_parts_detail

// Each branch builds its editor and returns, so their order matters: the check boxes come first
// because args.multi asks for them on any field with options, and a type that no branch claims
// ends as a text input. onChange has to be set, as it is called without a test.
ShopAttrValueField::ShopAttrValueField(ShopAttrValueArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    namespace v = shop_tpl_view;
    namespace d = shop_tpl_view_parts_detail;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    const ShopAdminField& f = m_args.field;
    const QString& prefix = m_args.prefix;
    auto report = m_args.onChange;
    const QString type = f.type;
    if (ShopFieldTypes::hasOptions(type) && (m_args.multi || type == QLatin1String("multi"))) {
        col->addWidget(v::plain(m_args.label, this, QStringLiteral("font-size:12px;color:gray")));
        auto* list = new QWidget(this);
        list->setObjectName(prefix + QStringLiteral("_opts"));
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        const QList<qint64> chosen = shopAttrIds(m_args.value);
        for (const ShopAdminOption& o : shopAttrVisibleOptions(f, m_args.value)) {
            auto* box = new QCheckBox(plainButtonText(shopOptName(f, o.id)), list);
            box->setObjectName(prefix + QStringLiteral("_opt_") + QString::number(o.id));
            box->setChecked(chosen.contains(o.id));
            const qint64 id = o.id;
            // Each box starts from chosen, the ids as they were when the editor was built, not
            // from the other boxes. With 3 and 5 chosen, ticking 4 reports [3,4,5] and clearing 5
            // reports [3]. That is why redraw is true: without a new editor, the next click would
            // start from 3 and 5 again and lose the first one.
            QObject::connect(box, &QCheckBox::toggled, this, [chosen, id, report](bool on) {
                QList<qint64> ids = chosen;
                ids.removeAll(id);
                if (on) ids.append(id);
                // Sorting makes the same selection give the same array, whatever the order of
                // clicks. An empty selection is reported as no value, not as an empty array.
                std::sort(ids.begin(), ids.end());
                ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
                if (ids.isEmpty()) {
                    report(std::nullopt, true);
                    return;
                }
                Json out = Json::array();
                for (qint64 i : ids) out.push_back(i);
                report(out, true);
            });
            rows->addWidget(box);
        }
        col->addWidget(list);
        return;
    }
    if (type == QLatin1String("single")) {
        QList<std::pair<QString, QString>> options;
        for (const ShopAdminOption& o : shopAttrVisibleOptions(f, m_args.value))
            options.append({QString::number(o.id), shopOptName(f, o.id)});
        // Only the first id is used; with none, the empty code matches no option. A pick is
        // reported as a bare number, not as an array.
        const QList<qint64> ids = shopAttrIds(m_args.value);
        const QString present = ids.isEmpty() ? QString() : QString::number(ids.first());
        QWidget* sel = v::select(prefix + QStringLiteral("_single"), m_args.label, options, present, true,
                                 [report](const QString& id) { report(Json(id.toLongLong()), true); }, this);
        col->addWidget(sel);
        return;
    }
    if (type == QLatin1String("bool")) {
        // Unset is kept apart from false: a missing or non-boolean value leaves present empty, so
        // neither yes nor no is selected.
        QString present;
        if (m_args.value && m_args.value->is_boolean()) present = m_args.value->get<bool>() ? QStringLiteral("1") : QStringLiteral("0");
        col->addWidget(v::select(prefix + QStringLiteral("_bool"), m_args.label,
                                 {{QStringLiteral("1"), zk::tr(QStringLiteral("shopadm_rule_yes"))},
                                  {QStringLiteral("0"), zk::tr(QStringLiteral("shopadm_rule_no"))}},
                                 present, true, [report](const QString& on) { report(Json(on == QLatin1String("1")), true); },
                                 this));
        return;
    }
    if (type == QLatin1String("date")) {
        auto* row = new TapTarget(this);
        row->setObjectName(prefix + QStringLiteral("_date"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 8, 0, 8);
        auto* texts = new QVBoxLayout;
        texts->addWidget(v::plain(m_args.label, row));
        const QString present = d::valueText(m_args.value);
        texts->addWidget(v::plain(present.isEmpty() ? zk::tr(QStringLiteral("shopr_period_none")) : present, row,
                                  QStringLiteral("font-size:12px;color:gray")));
        line->addLayout(texts, 1);
        line->addWidget(v::plain(QStringLiteral("\u203a"), row));
        row->setOnTap([this] { pickDate(); });
        col->addWidget(row);
        return;
    }
    if (type == QLatin1String("image")) {
        QLabel* none = v::plain(zk::tr(QStringLiteral("shopadm_rule_no_value")), this, QStringLiteral("font-size:12px;color:gray"));
        none->setObjectName(prefix + QStringLiteral("_none"));
        col->addWidget(none);
        return;
    }
    const bool number = type == QLatin1String("number");
    const bool duration = type == QLatin1String("duration");
    v::TextArgs t;
    t.key = prefix + QStringLiteral("_text");
    t.label = m_args.label;
    t.text = d::valueText(m_args.value);
    // A number is kept as typed and reported as typed when it is none ("2,5", "12a"): the value check
    // refuses it with its error, where a filter or a cut would have saved another number.
    if (number || duration) t.inputHints = number ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly;
    // Redraw is false throughout, since the input already shows what was typed. A duration of 1 to
    // 18 digits is reported as an integer: "90" gives 90, and 18 nines still fit in 64 bits, where
    // 19 digits might not. A duration that fails the pattern, such as "1.5", is reported as a JSON
    // string, which valueText() can show again unchanged. Blank input means no value.
    t.edited = [report, duration](const QString& text) {
        static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,18}")));
        const QString typed = text.trimmed();
        if (typed.isEmpty()) {
            report(std::nullopt, false);
            return;
        }
        if (duration && digits.match(typed).hasMatch()) {
            report(Json(typed.toLongLong()), false);
            return;
        }
        report(Json(toStd(typed)), false);
    };
    col->addWidget(v::text(std::move(t), this));
}

// The callback receives only the starting date, and dealing with the picked one is left to the
// host. The start is the current value, or today when that is missing or cannot be read as a date.
// Without a callback a tap does nothing.
void ShopAttrValueField::pickDate() {
    if (!m_args.pickDate) return;
    m_args.pickDate(shopYmd(shop_tpl_view_parts_detail::valueText(m_args.value)).value_or(QDate::currentDate()));
}

}  // namespace zk
