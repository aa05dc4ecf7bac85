// One attribute rule of a template: a condition on one field's value, and
// either another field's value or a minimum buyer age that must then hold.
// The page never writes; it answers the template page, which keeps the
// working copy. Also the texts of rules and values the template page shows.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/staff/shop_admin/shop_template_records.h"

#include <QDate>

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

// present: store this rule in the edited place (or append it); absent: delete it.
struct ShopAttrRuleEdit {
    std::optional<ShopAttrRule> rule;
};

// The label in the present language, else the key.
QString shopFieldName(const ShopAdminField& field);
// The option's label, else "#" and the id.
QString shopOptName(const ShopAdminField& field, qint64 id);
QString shopAttrValueText(const ShopAdminField* field, const std::optional<Json>& value);
QString shopAttrRuleText(const ShopAttrRule& rule, const QList<ShopAdminField>& fields);
// "yyyy-m-d" as a date, days past a month's end rolling over; none unless three integers.
std::optional<QDate> shopYmd(const QString& text);
// The switched-on options, and a switched-off one while it is (part of) value.
QList<ShopAdminOption> shopAttrVisibleOptions(const ShopAdminField& field, const std::optional<Json>& value);
// Option ids of a value: integers as they are, anything else read as an integer (0 when not one).
QList<qint64> shopAttrIds(const std::optional<Json>& value);

struct ShopAttrRuleDeps {
    std::optional<ShopAttrRule> rule;
    QList<ShopAdminField> fields;
    // Closes the page: an edit, or none when left.
    std::function<void(std::optional<ShopAttrRuleEdit>)> done;
    // The date wheel: title, initial, earliest, latest; none when dismissed.
    std::function<QCoro::Task<std::optional<QDate>>(QString, QDate, QDate, QDate)> pickDay;
};

// A date value picked on the wheel between 1 January 1900 and the end of the year fifty years on.
QCoro::Task<std::optional<Json>> shopPickDateValue(
    std::function<QCoro::Task<std::optional<QDate>>(QString, QDate, QDate, QDate)> pickDay, QString title, QDate initial);
// The message of a template check's key, from the keys the checks give.
QString shopTemplateCheckText(const QString& key);

class ShopAttrRuleController : public BaseController {
    Q_OBJECT
public:
    explicit ShopAttrRuleController(ShopAttrRuleDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void retranslate() override;

    const Rx<int>& changes() const { return m_changes; }
    bool isNew() const { return !m_deps.rule.has_value(); }
    const ShopAttrRule& rule() const { return m_rule; }
    const QList<ShopAdminField>& fields() const { return m_deps.fields; }
    const QString& ageText() const { return m_age; }
    const QString& error() const { return m_error; }
    // The working field with key, none when there is none.
    const ShopAdminField* by(const QString& key) const;
    // The fields a condition or a consequence may name, in the fields' order.
    QList<ShopAdminField> ifFields() const;
    QList<ShopAdminField> thenFields() const;

    void setIfKey(const QString& key);
    void setIfOp(const QString& op);
    void setIfValue(std::optional<Json> value, bool redraw = true);
    void setAge(bool age);
    // redraw false: the input keeps its text as it is (typing goes on).
    void setAgeText(const QString& text, bool redraw = true);
    void setThenKey(const QString& key);
    void setThenOp(const QString& op);
    void setThenValue(std::optional<Json> value, bool redraw = true);
    // A date value of the condition (then false) or the consequence.
    QCoro::Task<> pickDate(bool then, QString title, QDate initial);

    void setDone(std::function<void(std::optional<ShopAttrRuleEdit>)> done) { m_deps.done = std::move(done); }

    void ok();
    void remove();
    void leave();

private:
    void set(ShopAttrRule rule);
    void bump() { m_changes.set(m_changes.get() + 1); }

    ShopAttrRuleDeps m_deps;
    Rx<int> m_changes{0};
    ShopAttrRule m_rule;
    QString m_age;
    QString m_error;
};

}  // namespace zk
