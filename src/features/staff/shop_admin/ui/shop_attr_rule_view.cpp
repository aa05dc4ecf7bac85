/*
 * Draws one rule as a form and builds it anew from the controller whenever changes() fires. The
 * widgets keep no rule of their own: each input hands its value to a controller setter, and the
 * next draw reads it back. What appears depends on the rule itself, as the field's type gives the
 * operators and the operator decides on the value input. The view holds a plain pointer, so the
 * controller must outlive it.
 */
#include "features/staff/shop_admin/ui/shop_attr_rule_view.h"

#include "core/translator.h"
#include "features/staff/shop_admin/ui/shop_tpl_view_parts.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_attr_rule_view_detail {

// The key is what the select reports back; name and type are what the reader sees. The type
// becomes part of a translation key, so each type in use needs its shop_type_ text.
QList<std::pair<QString, QString>> fieldOptions(const QList<ShopAdminField>& fields) {
    QList<std::pair<QString, QString>> out;
    for (const ShopAdminField& f : fields)
        out.append({f.key, shopFieldName(f) + QStringLiteral(" \u00b7 ") + zk::tr(QStringLiteral("shop_type_") + f.type)});
    return out;
}

// The operator's code is the value and also the end of its translation key, so a new operator
// needs a shopadm_rule_op_ text.
QList<std::pair<QString, QString>> opOptions(const QStringList& ops) {
    QList<std::pair<QString, QString>> out;
    for (const QString& op : ops) out.append({op, zk::tr(QStringLiteral("shopadm_rule_op_") + op)});
    return out;
}

AppFormCard* card(const QString& key, QWidget* parent) {
    auto* c = new AppFormCard({}, QMargins(16, 16, 16, 16), parent);
    c->setObjectName(key);
    c->column()->setSpacing(16);
    return c;
}

}  // namespace shop_attr_rule_view_detail

ShopAttrRuleView::ShopAttrRuleView(ShopAttrRuleController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("shopadm_rule_view"));
    // The frame returns the layout that rebuild empties and refills; whatever it puts around that
    // layout stays through every redraw.
    m_body = shop_tpl_view::frame(this, controller, QStringLiteral("shopadm_rule_form"), [controller] { controller->leave(); });
    controller->changes().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

void ShopAttrRuleView::rebuild() {
    namespace v = shop_tpl_view;
    namespace d = shop_attr_rule_view_detail;
    // The inputs are thrown away and built again from the rule, so anything typed has to be in the
    // controller before a redraw.
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    ShopAttrRuleController* c = m_controller;
    // Turns null when the controller is destroyed, so a change that a value field reports after
    // that is dropped.
    QPointer<ShopAttrRuleController> guard = c;
    // A reference into the controller, meant for this draw only. The handlers below capture c or
    // the guard, never r, and so meet the rule as it is when they run.
    const ShopAttrRule& r = c->rule();

    m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopadm_rule_if")), true, true, host));
    AppFormCard* ifCard = d::card(QStringLiteral("shopadm_rule_if_card"), host);
    ifCard->addChild(v::select(QStringLiteral("shopadm_rule_if_key"), zk::tr(QStringLiteral("shopadm_rule_field")),
                               d::fieldOptions(c->ifFields()), r.ifKey, true, [c](const QString& key) { c->setIfKey(key); },
                               ifCard));
    // While the key matches no field the card ends after the field select: without a type there
    // are no operators to offer and no value input to choose.
    if (const ShopAdminField* f = c->by(r.ifKey)) {
        ifCard->addChild(v::select(QStringLiteral("shopadm_rule_if_op"), zk::tr(QStringLiteral("shopadm_rule_op")),
                                   d::opOptions(ShopRuleOps::ifOpsFor(f->type)), r.ifOp, true,
                                   [c](const QString& op) { c->setIfOp(op); }, ifCard));
        ShopAttrValueArgs value;
        value.field = *f;
        value.value = r.ifValue;
        value.label = zk::tr(QStringLiteral("shopadm_rule_value"));
        value.prefix = QStringLiteral("shopadm_rule_if_value");
        // On the condition side "has" is the one operator that takes several values.
        value.multi = r.ifOp == QLatin1String("has");
        // The field itself says whether its change needs a redraw; the flag goes through to the
        // setter untouched.
        value.onChange = [guard](std::optional<Json> v, bool redraw) {
            if (guard) guard->setIfValue(std::move(v), redraw);
        };
        // The first argument names the half of the rule the date is for: false for the condition,
        // true for the consequence. The label is copied because value is moved into the field
        // right below.
        value.pickDate = [c, label = value.label](QDate initial) { c->launch(c->pickDate(false, label, initial)); };
        auto* input = new ShopAttrValueField(std::move(value), ifCard);
        input->setObjectName(QStringLiteral("shopadm_rule_if_value_") + f->key);
        ifCard->addChild(input);
    }
    m_body->addWidget(ifCard);

    m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopadm_rule_then")), true, false, host));
    AppFormCard* thenCard = d::card(QStringLiteral("shopadm_rule_then_card"), host);
    // The select works with two codes while the rule holds a flag: "age" sets it, "field" clears
    // it, and the flag decides which inputs follow.
    thenCard->addChild(v::select(QStringLiteral("shopadm_rule_then_kind"), zk::tr(QStringLiteral("shopadm_rule_then_kind")),
                                 {{QStringLiteral("field"), zk::tr(QStringLiteral("shopadm_rule_kind_field"))},
                                  {QStringLiteral("age"), zk::tr(QStringLiteral("shopadm_rule_kind_age"))}},
                                 r.age ? QStringLiteral("age") : QStringLiteral("field"), true,
                                 [c](const QString& kind) { c->setAge(kind == QLatin1String("age")); }, thenCard));
    // A minimum age is a single text, so this branch has no field, operator or value input.
    if (r.age) {
        v::TextArgs age;
        age.key = QStringLiteral("shopadm_rule_age");
        age.label = zk::tr(QStringLiteral("shopadm_rule_age"));
        age.text = c->ageText();
        // Kept as typed: the age check refuses "200" with its error instead of the field cutting it to 20.
        age.inputHints = Qt::ImhDigitsOnly;
        age.edited = [c](const QString& text) { c->setAgeText(text, false); };
        thenCard->addChild(v::text(std::move(age), thenCard));
    } else {
        thenCard->addChild(v::select(QStringLiteral("shopadm_rule_then_key"), zk::tr(QStringLiteral("shopadm_rule_field")),
                                     d::fieldOptions(c->thenFields()), r.thenKey, true,
                                     [c](const QString& key) { c->setThenKey(key); }, thenCard));
        // As in the condition card, operators and value wait until the key names a known field.
        if (const ShopAdminField* f = c->by(r.thenKey)) {
            thenCard->addChild(v::select(QStringLiteral("shopadm_rule_then_op"), zk::tr(QStringLiteral("shopadm_rule_op")),
                                         d::opOptions(ShopRuleOps::thenOpsFor(f->type)), r.thenOp, true,
                                         [c](const QString& op) { c->setThenOp(op); }, thenCard));
            // "required" compares with nothing, so it has no value input; every other operator
            // gets one.
            if (r.thenOp != QLatin1String("required")) {
                ShopAttrValueArgs value;
                value.field = *f;
                value.value = r.thenValue;
                value.label = zk::tr(QStringLiteral("shopadm_rule_value"));
                value.prefix = QStringLiteral("shopadm_rule_then_value");
                // "in" and "not_in" take a list of values, the remaining operators a single one.
                value.multi = r.thenOp == QLatin1String("in") || r.thenOp == QLatin1String("not_in");
                value.onChange = [guard](std::optional<Json> v, bool redraw) {
                    if (guard) guard->setThenValue(std::move(v), redraw);
                };
                value.pickDate = [c, label = value.label](QDate initial) { c->launch(c->pickDate(true, label, initial)); };
                auto* input = new ShopAttrValueField(std::move(value), thenCard);
                // The operator is part of the name here, so the inputs for "in" and "not_in" on
                // one field can be told apart.
                input->setObjectName(QStringLiteral("shopadm_rule_then_value_") + f->key + QLatin1Char('_') + r.thenOp);
                thenCard->addChild(input);
            }
        }
    }
    m_body->addWidget(thenCard);

    // Sits below both cards, as the controller has one error text for the whole rule.
    if (!c->error().isEmpty()) {
        QLabel* err = v::plain(c->error(), host, QStringLiteral("font-size:12px;color:#d32f2f"));
        err->setObjectName(QStringLiteral("shopadm_rule_error"));
        m_body->addWidget(err);
    }
    auto* ok = new QPushButton(zk::tr(QStringLiteral("confirm")), host);
    ok->setObjectName(QStringLiteral("shopadm_rule_ok"));
    // The controller is the context object, so Qt drops the connection when it is destroyed.
    QObject::connect(ok, &QPushButton::clicked, c, [c] { c->ok(); });
    m_body->addWidget(ok);
    // A new rule gets no delete button.
    if (!c->isNew()) {
        auto* del = new QPushButton(zk::tr(QStringLiteral("shopadm_rule_delete")), host);
        del->setObjectName(QStringLiteral("shopadm_rule_delete"));
        del->setStyleSheet(QStringLiteral("color:#d32f2f"));
        QObject::connect(del, &QPushButton::clicked, c, [c] { c->remove(); });
        m_body->addWidget(del);
    }
    m_body->addStretch(1);
}

}  // namespace zk
