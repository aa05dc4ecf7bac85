// One field of a category's product template, new or changed, with its
// options and default value. Once the field has been published its key,
// type, resource kind and unit stay, it cannot be deleted, and its published
// options can be switched off but not removed. The page never writes; it
// answers the template page, which keeps the working copy.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/staff/shop_admin/shop_attr_rule_controller.h"
#include "features/staff/shop_admin/shop_template_controller_types.h"
#include "models/staff/shop_admin/shop_template_records.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopFieldEditDeps {
    std::optional<ShopAdminField> field;
    std::optional<ShopAdminField> twin;  // the published field of the same key
    QStringList taken;                   // the other fields' keys
    std::function<QCoro::Task<bool>(ShopMetaQuestion)> ask;
    // The option's labels, none when dismissed.
    std::function<QCoro::Task<std::optional<ShopLabels>>(ShopLabels labels)> editOption;
    std::function<void(std::optional<ShopFieldEdit>)> done;
    std::function<QCoro::Task<std::optional<QDate>>(QString, QDate, QDate, QDate)> pickDay;
};

class ShopFieldEditController : public BaseController {
    Q_OBJECT
public:

    explicit ShopFieldEditController(ShopFieldEditDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void retranslate() override;

    const Rx<int>& changes() const { return m_changes; }
    bool isNew() const { return !m_deps.field.has_value(); }
    bool locked() const { return m_deps.twin.has_value(); }
    bool canDelete() const { return !isNew() && !locked(); }

    const QString& keyText() const { return m_key; }
    const QString& type() const { return m_type; }
    qint64 rkind() const { return m_rkind; }
    const QString& unit() const { return m_unit; }
    // The unit list with a unit from the server that is not in it added last.
    QStringList unitChoices() const;
    const QString& maxText() const { return m_max; }
    QString label(const QString& lang) const { return m_labels.value(lang); }
    bool required() const { return m_required; }
    bool filterable() const { return m_filterable; }
    bool searchable() const { return m_searchable; }
    bool sku() const { return m_sku; }
    bool on() const { return m_on; }
    const std::optional<Json>& defaultValue() const { return m_default; }
    bool lockedValue() const { return m_default.has_value() && m_lockedVal; }
    const QList<ShopAdminOption>& options() const { return m_options; }
    bool published(qint64 optionId) const { return m_publishedOptions.contains(optionId); }
    bool canAddOption() const { return m_options.size() < ShopAdminLimits::kMaxOptions; }
    const QString& error() const { return m_error; }

    // Drops what a key may not hold and cuts it at 32; answers the text kept.
    QString setKey(const QString& text);
    void setType(const QString& type);
    void setRkind(qint64 kind);
    void setUnit(const QString& unit);
    void setMaxText(const QString& text);
    void setLabel(const QString& lang, const QString& text);
    void setRequired(bool on);
    void setFilterable(bool on);
    void setSearchable(bool on);
    void setSku(bool on);
    void setOn(bool on);
    // redraw false: the input keeps its text as it is (typing goes on).
    void setDefault(std::optional<Json> value, bool redraw = true);
    void setLocked(bool on);
    QCoro::Task<> pickDefaultDate(QString title, QDate initial);
    void setOptionOn(qint64 id, bool on);
    void removeOption(qint64 id);
    // index -1: a new option.
    QCoro::Task<> option(int index);

    ShopAdminField edited() const;
    bool dirty() const;
    void setDone(std::function<void(std::optional<ShopFieldEdit>)> done) { m_deps.done = std::move(done); }

    void ok();
    QCoro::Task<> remove();
    QCoro::Task<> leave();

private:
    void bump() { m_changes.set(m_changes.get() + 1); }
    static QString norm(const ShopAdminField& field);

    ShopFieldEditDeps m_deps;
    Rx<int> m_changes{0};
    QString m_key, m_type, m_unit, m_max;
    qint64 m_rkind = 0;
    QMap<QString, QString> m_labels;
    bool m_required = false, m_filterable = false, m_searchable = false, m_sku = false, m_on = true, m_lockedVal = false;
    std::optional<Json> m_default;
    QList<ShopAdminOption> m_options;
    QSet<qint64> m_publishedOptions;
    QString m_error;
    QString m_initial;
};

}  // namespace zk
