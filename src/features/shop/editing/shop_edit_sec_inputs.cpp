/*
 * Keeps a product's list of buyer inputs and converts an input between its JSON map and the texts
 * a sheet edits. shopInputWorking fills up the map, shopInputLimits reads its limits as text, and
 * shopInputAccept checks the edited texts and gives back a finished map or an error key.
 * ShopInputsModel works directly on the product it was given by reference, which must outlive it:
 * it awaits the sheet, stores the result in product.inputs and then reports the change.
 */
#include "features/shop/editing/shop_edit_sec_inputs.h"

#include "core/text/shop_money.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/shop/common/shop_product_edit.h"
#include "models/shop/common/shop_read.h"

#include <QPointer>
#include <QTextBoundaryFinder>

namespace zk {

namespace shop_edit_sec_inputs_detail {

namespace rd = shop_read;

QString typeOf(const Json& x) { return rd::str(rd::at(x, "type")); }

// Text such as " 12 " gives 12; empty text, "abc" or a number too large for 64 bits gives the
// fallback.
qint64 wholeOr(const QString& text, qint64 fallback) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : fallback;
}

// Counts characters as a reader sees them, so an emoji made of several code units is one. For "ab"
// the boundaries found are 1 and 2, then -1 ends the loop with 2.
int graphemes(const QString& text) {
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (f.toNextBoundary() >= 0) ++n;
    return n;
}

}  // namespace shop_edit_sec_inputs_detail

namespace ind = shop_edit_sec_inputs_detail;

Json shopInputDefaults() {
    const Json empty = ShopLabels().toJson();
    // The map holds the limits of all types at once, so switching the type finds a value ready.
    // The inid "0" marks an input without an id of its own, which editTask replaces.
    return Json{{"inid", "0"}, {"type", "text"},     {"label", empty},   {"hint", empty},
                {"required", false}, {"max_len", 50}, {"max_images", 1}, {"min", ""},
                {"max", ""},   {"unit", ""},         {"days_min", 0},    {"days_max", 0},
                {"add_price", "0"}};
}

Json shopInputWorking(const Json& input) {
    Json x = shopInputDefaults();
    // Keys in the input win, including ones the defaults lack; anything but an object leaves the
    // defaults as they are.
    if (input.is_object())
        for (auto it = input.begin(); it != input.end(); ++it) x[it.key()] = it.value();
    return x;
}

std::pair<QString, QString> shopInputLimits(const Json& x) {
    const QString type = ind::typeOf(x);
    auto n = [&x](const char* key) { return QString::number(ind::rd::integer(ind::rd::at(x, key))); };
    if (type == QLatin1String("text")) return {n("max_len"), {}};
    if (type == QLatin1String("image")) return {n("max_images"), {}};
    // Number limits are stored as text, so an unset one shows as an empty field and not as 0.
    if (type == QLatin1String("number")) return {ind::rd::str(ind::rd::at(x, "min")), ind::rd::str(ind::rd::at(x, "max"))};
    if (type == QLatin1String("date")) return {n("days_min"), n("days_max")};
    return {};
}

std::variant<Json, QString> shopInputAccept(const Json& x, const QString& lang, const QString& cur, const QString& label,
                                            const QString& hint, const QString& a, const QString& b,
                                            const QString& price) {
    const QString name = label.trimmed();
    // A blank price means no surcharge and is parsed as "0"; only text that ShopMoney cannot parse
    // is an error.
    const std::optional<QString> amount = ShopMoney::parse(price.trimmed().isEmpty() ? QStringLiteral("0") : price, cur);
    if (!amount) return QStringLiteral("shopp_err_price");
    if (name.isEmpty() || ind::graphemes(name) > 32) return QStringLiteral("shopp_input_err_label");
    // Starting from a copy keeps the id, the required flag and the limits of the other types,
    // since only the current type's limits are written below.
    Json out = x;
    out["label"] = ShopLabels::fromJson(ind::rd::at(x, "label")).withLang(lang, name).toJson();
    out["hint"] = ShopLabels::fromJson(ind::rd::at(x, "hint")).withLang(lang, hint.trimmed()).toJson();
    out["add_price"] = toStd(*amount);
    const QString type = ind::typeOf(x);
    if (type == QLatin1String("text")) {
        // Out-of-range limits are corrected silently: "" gives 50, "0" gives 1 and "900" gives
        // 500.
        out["max_len"] = std::clamp<qint64>(ind::wholeOr(a, 50), 1, 500);
    } else if (type == QLatin1String("image")) {
        // Likewise "" gives 1 and "12" gives 9.
        out["max_images"] = std::clamp<qint64>(ind::wholeOr(a, 1), 1, 9);
    } else if (type == QLatin1String("number")) {
        out["min"] = toStd(a.trimmed());
        out["max"] = toStd(b.trimmed());
    } else if (type == QLatin1String("date")) {
        out["days_min"] = ind::wholeOr(a, 0);
        out["days_max"] = ind::wholeOr(b, 0);
    }
    return out;
}

QString shopInputTitle(const Json& input, const QString& lang) {
    return ShopLabels::fromJson(ind::rd::at(input, "label")).pick(lang);
}

QString shopInputSubtitle(const Json& input, const QString& cur) {
    // The type is part of the translation key, so type "date" looks up "shopp_input_date".
    QStringList parts{zk::tr(QStringLiteral("shopp_input_") + ind::typeOf(input))};
    if (ind::rd::flag(ind::rd::at(input, "required"))) parts << zk::tr(QStringLiteral("shopp_cf_required"));
    const QString price = ind::rd::str(ind::rd::at(input, "add_price"));
    if (!price.isEmpty() && price != QLatin1String("0")) parts << QStringLiteral("+") + ShopMoney::text(price, cur);
    return parts.join(QStringLiteral(" · "));
}

ShopInputsModel::ShopInputsModel(ShopProductEdit& product, QString lang, QString cur, qint64 max,
                                 std::function<void()> onChanged,
                                 std::function<QCoro::Task<std::optional<Json>>(Json input)> sheet, QObject* parent)
    : QObject(parent),
      m_product(product),
      m_lang(std::move(lang)),
      m_cur(std::move(cur)),
      m_max(max),
      m_onChanged(std::move(onChanged)),
      m_sheet(std::move(sheet)) {}

const QList<Json>& ShopInputsModel::inputs() const { return m_product.inputs; }

bool ShopInputsModel::canAdd() const { return qint64(m_product.inputs.size()) < m_max; }

void ShopInputsModel::remove(int i) {
    if (i < 0 || i >= int(m_product.inputs.size())) return;
    m_product.inputs.removeAt(i);
    changed();
}

void ShopInputsModel::edit(int i) { runDetached(editTask(i), QStringLiteral("shop inputs edit")); }

QCoro::Task<> ShopInputsModel::editTask(int i) {
    // A negative index adds and is held to the maximum; changing an existing input stays possible
    // when the list is full.
    if (!m_sheet || i >= int(m_product.inputs.size()) || (i < 0 && !canAdd())) co_return;
    // The sheet gets a copy, as the list may change while it is open; a null value tells it to
    // start a new input.
    const Json input = i >= 0 ? m_product.inputs[i] : Json();
    QPointer<ShopInputsModel> guard = this;
    const std::optional<Json> result = co_await m_sheet(input);
    // The model may be destroyed during the wait, so the guard is tested before any member is
    // used. A dismissed sheet changes nothing.
    if (!guard || !result) co_return;
    if (i < 0) {
        Json made = *result;
        const QString inid = ind::rd::str(ind::rd::at(made, "inid"));
        // A new input needs an id that sets it apart from its siblings, so an empty or "0" one
        // becomes a temporary id made from the current list.
        if (inid.isEmpty() || inid == QLatin1String("0"))
            made["inid"] = toStd(ShopProductEdit::tempIdFor(m_product.inputs, "inid"));
        m_product.inputs.append(std::move(made));
    } else {
        // The index is checked again because the list may have become shorter while the sheet was
        // open.
        if (i >= int(m_product.inputs.size())) co_return;
        m_product.inputs[i] = *result;
    }
    changed();
}

void ShopInputsModel::changed() {
    Q_EMIT rowsChanged();
    if (m_onChanged) m_onChanged();
}

}  // namespace zk
