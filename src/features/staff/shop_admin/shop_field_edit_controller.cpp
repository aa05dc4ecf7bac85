/*
 * Edits one template field as a draft in memory and writes nothing itself. The constructor spreads
 * the field over members, the setters change them, and edited() puts them together again for both
 * the check and the comparison with the starting state. The result leaves through the done
 * callback: a field from ok(), an empty edit from remove(), or nothing from leave().
 */
#include "features/staff/shop_admin/shop_field_edit_controller.h"

#include "core/json.h"
#include "core/translator.h"
#include "models/staff/shop_admin/shop_field_types.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace zk {

ShopFieldEditController::ShopFieldEditController(ShopFieldEditDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    // A new field starts as text; an existing one replaces the whole default.
    ShopAdminField f;
    f.type = QStringLiteral("text");
    if (m_deps.field) f = *m_deps.field;
    m_key = f.key;
    m_type = f.type;
    m_rkind = f.rkind;
    m_unit = f.unit;
    // A maximum of 0 means none and is shown as an empty input, which edited() turns back into 0.
    m_max = f.max == 0 ? QString() : QString::number(f.max);
    for (const QString& lang : ShopLabels::langs()) m_labels.insert(lang, f.labels.of(lang));
    m_required = f.required;
    m_filterable = f.filterable;
    m_searchable = f.searchable;
    m_sku = f.sku;
    m_on = f.state == 1;
    m_default = f.defaultValue;
    m_lockedVal = f.locked;
    m_options = f.options;
    // Remembers the ids of the options in the twin, which removeOption() then refuses to delete.
    if (m_deps.twin)
        for (const ShopAdminOption& o : m_deps.twin->options) m_publishedOptions.insert(o.id);
    // Must come last, and goes through edited() rather than f, so that trimming or a dropped
    // default does not make an untouched field look changed.
    m_initial = norm(edited());
}

void ShopFieldEditController::onInit() {
    BaseController::onInit();
    retranslate();
}

void ShopFieldEditController::retranslate() {
    updateTitle(zk::tr(isNew() ? QStringLiteral("shop_field_add") : QStringLiteral("shop_field_edit")));
}

QStringList ShopFieldEditController::unitChoices() const {
    QStringList out{QString()};
    out += ShopFieldTypes::units();
    // A stored unit missing from the known ones is added, or the current value could not be shown
    // among the choices.
    if (!m_unit.isEmpty() && !out.contains(m_unit)) out.append(m_unit);
    return out;
}

// Drops every character but a-z, 0-9 and underscore, and returns what was kept so the input can
// show it: "Size_1 A" becomes "ize_1".
QString ShopFieldEditController::setKey(const QString& text) {
    if (locked()) return m_key;
    QString kept;
    for (const QChar c : text) {
        // The limit counts kept characters, so dropped ones do not use up the 32.
        if (kept.size() >= 32) break;
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
            c == QLatin1Char('_'))
            kept.append(c);
    }
    m_key = kept;
    return kept;
}

void ShopFieldEditController::setType(const QString& type) {
    if (locked() || type == m_type) return;
    // A default belongs to the type it was entered for, so it goes. The options stay in m_options
    // and return if an option type is chosen again.
    m_default.reset();
    m_type = type;
    // A resource field needs a kind, so 1 is filled in when none was set.
    if (type == QLatin1String("resource") && m_rkind == 0) m_rkind = 1;
    bump();
}

void ShopFieldEditController::setRkind(qint64 kind) {
    if (locked()) return;
    m_rkind = kind;
    bump();
}

void ShopFieldEditController::setUnit(const QString& unit) {
    if (locked()) return;
    m_unit = unit;
    bump();
}

// Stores the raw text without a bump, as setLabel() does; edited() trims and parses it.
void ShopFieldEditController::setMaxText(const QString& text) { m_max = text; }

void ShopFieldEditController::setLabel(const QString& lang, const QString& text) { m_labels.insert(lang, text); }

void ShopFieldEditController::setRequired(bool on) {
    m_required = on;
    bump();
}

void ShopFieldEditController::setFilterable(bool on) {
    m_filterable = on;
    bump();
}

void ShopFieldEditController::setSearchable(bool on) {
    m_searchable = on;
    bump();
}

void ShopFieldEditController::setSku(bool on) {
    m_sku = on;
    bump();
}

void ShopFieldEditController::setOn(bool on) {
    m_on = on;
    bump();
}

void ShopFieldEditController::setDefault(std::optional<Json> value, bool redraw) {
    m_default = std::move(value);
    // A lock holds a default in place, so it cannot outlast it; setLocked() refuses one without a
    // default.
    if (!m_default) m_lockedVal = false;
    if (redraw) bump();
}

void ShopFieldEditController::setLocked(bool on) {
    if (!m_default) return;
    m_lockedVal = on;
    bump();
}

QCoro::Task<> ShopFieldEditController::pickDefaultDate(QString title, QDate initial) {
    QPointer<ShopFieldEditController> guard = this;
    auto picking = shopPickDateValue(m_deps.pickDay, std::move(title), initial);
    std::optional<Json> value = co_await picking;
    if (!guard || isClosed() || !value) co_return;
    setDefault(std::move(value));
}

void ShopFieldEditController::setOptionOn(qint64 id, bool on) {
    for (ShopAdminOption& o : m_options)
        if (o.id == id) o = o.copyWith(std::nullopt, on ? 1 : 0);
    bump();
}

void ShopFieldEditController::removeOption(qint64 id) {
    // An option that is in the twin can be switched off with setOptionOn() but not removed.
    if (m_publishedOptions.contains(id)) return;
    m_options.removeIf([id](const ShopAdminOption& o) { return o.id == id; });
    bump();
}

// A negative index adds an option, and only if canAddOption() allows it; a valid index edits the
// labels of that option.
QCoro::Task<> ShopFieldEditController::option(int index) {
    if (!m_deps.editOption) co_return;
    if (index < 0 && !canAddOption()) co_return;
    QPointer<ShopFieldEditController> guard = this;
    const ShopLabels start = index >= 0 && index < m_options.size() ? m_options[index].labels : ShopLabels{};
    auto editing = m_deps.editOption(start);
    const std::optional<ShopLabels> labels = co_await editing;
    if (!guard || isClosed() || !labels) co_return;
    // The index is tested again because the options can have changed while the editor was open.
    if (index >= 0 && index < m_options.size()) {
        m_options[index] = m_options[index].copyWith(*labels, std::nullopt);
    } else {
        // A new id is one above the highest, so gaps are not filled: 1, 2 and 5 give 6, and an
        // empty list gives 1.
        qint64 top = 0;
        for (const ShopAdminOption& o : m_options) top = std::max(top, o.id);
        m_options.append(ShopAdminOption{top + 1, *labels, 1});
    }
    bump();
}

// Leaves out what the chosen type does not use, while the members keep it. Switching the type and
// back therefore does not lose the options or the kind.
ShopAdminField ShopFieldEditController::edited() const {
    ShopAdminField f;
    f.key = m_key.trimmed();
    f.type = m_type;
    f.unit = m_unit;
    f.required = m_required;
    f.filterable = m_filterable;
    f.searchable = m_searchable;
    f.sku = m_sku;
    // Typed text that is no whole number is no maximum: -1, which the check refuses, never 0 (none).
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,18}")));
    const QString max = m_max.trimmed();
    // Empty gives 0, " 20 " gives 20 and "1.5" gives -1. Eighteen digits always fit in a qint64,
    // so the conversion cannot overflow.
    f.max = max.isEmpty() ? 0 : digits.match(max).hasMatch() ? max.toLongLong() : -1;
    f.state = m_on ? 1 : 0;
    QMap<QString, QString> labels;
    for (const QString& lang : ShopLabels::langs()) labels.insert(lang, m_labels.value(lang).trimmed());
    f.labels = ShopLabels(labels);
    if (ShopFieldTypes::hasOptions(m_type)) f.options = m_options;
    if (m_type != QLatin1String("image") && m_type != QLatin1String("resource")) f.defaultValue = m_default;
    // setType() clears the default but not the lock, so the lock is dropped here when there is no
    // default.
    f.locked = f.defaultValue.has_value() && m_lockedVal;
    f.rkind = ShopFieldTypes::hasRkind(m_type) ? m_rkind : 0;
    return f;
}

// Two fields count as equal when their JSON text is equal, so only what toJson() writes can make
// the draft dirty.
QString ShopFieldEditController::norm(const ShopAdminField& field) { return toQString(field.toJson().dump()); }

bool ShopFieldEditController::dirty() const { return norm(edited()) != m_initial; }

// Reports one error at a time and keeps the page open; done is called only with a field that
// passed both checks.
void ShopFieldEditController::ok() {
    const ShopAdminField f = edited();
    const ShopAdminField* twin = m_deps.twin ? &*m_deps.twin : nullptr;
    // A taken key fails before any other check.
    if (m_deps.taken.contains(f.key)) {
        m_error = zk::tr(QStringLiteral("shop_err_key_dup"));
        bump();
        return;
    }
    const std::optional<QString> key = shopFieldError(f, twin);
    if (key) {
        m_error = shopTemplateCheckText(*key);
        bump();
        return;
    }
    m_error.clear();
    if (m_deps.done) m_deps.done(ShopFieldEdit{f});
}

QCoro::Task<> ShopFieldEditController::remove() {
    if (!canDelete() || !m_deps.ask) co_return;
    QPointer<ShopFieldEditController> guard = this;
    auto asking = m_deps.ask(ShopMetaQuestion{zk::tr(QStringLiteral("shop_field_delete_title")),
                                              zk::tr(QStringLiteral("shop_field_delete_body")), zk::tr(QStringLiteral("delete")),
                                              true});
    const bool yes = co_await asking;
    if (!guard || isClosed() || !yes) co_return;
    // An edit holding no field means delete, while leave() passes no edit at all; the receiver has
    // to tell the two apart.
    if (m_deps.done) m_deps.done(ShopFieldEdit{std::nullopt});
}

QCoro::Task<> ShopFieldEditController::leave() {
    if (!dirty()) {
        if (m_deps.done) m_deps.done(std::nullopt);
        co_return;
    }
    // With nobody to ask, a changed draft is kept and the page stays open.
    if (!m_deps.ask) co_return;
    QPointer<ShopFieldEditController> guard = this;
    auto asking = m_deps.ask(ShopMetaQuestion{zk::tr(QStringLiteral("sys_discard_title")), zk::tr(QStringLiteral("sys_discard_desc")),
                                              zk::tr(QStringLiteral("bal_admin_discard")), true});
    const bool discard = co_await asking;
    if (!guard || isClosed() || !discard) co_return;
    if (m_deps.done) m_deps.done(std::nullopt);
}

}  // namespace zk
