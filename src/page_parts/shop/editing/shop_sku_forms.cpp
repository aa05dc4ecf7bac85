/*
 * Holds the typed state of the SKU sheet and the batch sheet and turns it into SKU fields.
 * ShopSkuForm copies an SKU into text fields, and save() reads them back in two phases: first the
 * checks, then the writes. ShopBatchForm::apply() only produces a ShopBatchFill; shopBatchApply()
 * later puts that onto the SKUs whose spec matches its scope. The scope strings built by
 * shopBatchScopes() are the ones shopBatchApply() splits again, so the two must agree on the
 * format.
 */
#include "page_parts/shop/editing/shop_sku_forms.h"

#include "core/text/lang_marks.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "core/uncaught_error.h"

#include <QRegularExpression>

namespace zk {

namespace shop_sku_forms_detail {

// A whole number of grams; 0 for anything else.
qint64 grams(const QString& text) {
    // Text that is empty, has a fraction or overflows leaves ok false, so "250" gives 250 and
    // "2.5" gives 0.
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

}  // namespace shop_sku_forms_detail

const ShopSkuCols& shopSkuAllCols() {
    static const ShopSkuCols all{QStringLiteral("price"),   QStringLiteral("points"), QStringLiteral("list_price"),
                                 QStringLiteral("stock"),   QStringLiteral("barcode"), QStringLiteral("code"),
                                 QStringLiteral("weight")};
    return all;
}

// Amounts become input text in cur before cur is moved into m_cur; the members are declared in
// that order, so the move comes last. A weight below 1 shows as an empty field, which save() reads
// back as 0.
ShopSkuForm::ShopSkuForm(const ShopSku& sku, QString cur, bool points, ShopSkuCols cols)
    : price(sku.price.isEmpty() ? QString() : ShopMoney::input(sku.price, cur)),
      points(sku.points.value_or(QString())),
      listPrice(sku.listPrice && !sku.listPrice->isEmpty() ? ShopMoney::input(*sku.listPrice, cur) : QString()),
      barcode(sku.barcode),
      code(sku.code),
      weight(sku.weightG >= 1 ? QString::number(sku.weightG) : QString()),
      image(sku.image),
      m_cur(std::move(cur)),
      m_points(points),
      m_cols(std::move(cols)) {}

// Nothing in sku is written until the last check has passed, so a refused save cannot leave it
// half changed.
bool ShopSkuForm::save(ShopSku& sku) {
    namespace d = shop_sku_forms_detail;
    // With the price column hidden the stored price is taken unparsed, so this check cannot fail
    // on a field the user does not see.
    const std::optional<QString> newPrice = has("price") ? ShopMoney::parse(price.value(), m_cur) : sku.price;
    if (!newPrice) {
        err = QStringLiteral("shopp_err_price");
        return false;
    }
    std::optional<QString> newList = sku.listPrice;
    if (has("list_price")) {
        const QString typed = listPrice.value().trimmed();
        // An emptied field clears the list price, while text that does not parse is an error; both
        // give no value here, so the next test looks at typed as well.
        newList = typed.isEmpty() ? std::nullopt : ShopMoney::parse(typed, m_cur);
        if (!typed.isEmpty() && !newList) {
            err = QStringLiteral("shopp_err_price");
            return false;
        }
    }
    // Anchored, so the whole text must be digits: "120" passes, "120a" and "-5" do not.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("\\d+")));
    const QString typedPoints = points.value().trimmed();
    if (m_points && !typedPoints.isEmpty() && !digits.match(typedPoints).hasMatch()) {
        err = QStringLiteral("shopp_err_points");
        return false;
    }
    err.reset();
    sku.price = *newPrice;
    sku.listPrice = newList;
    if (m_points) sku.points = typedPoints.isEmpty() ? std::nullopt : std::optional<QString>(typedPoints);
    if (has("barcode")) sku.barcode = barcode.value().trimmed();
    if (has("code")) sku.code = code.value().trimmed();
    if (has("weight")) sku.weightG = d::grams(weight.value());
    sku.image = image;
    return true;
}

void ShopSkuForm::pickImage(std::function<QCoro::Task<std::optional<ShopMedia>>()> pick, std::function<void()> redraw) {
    // The flag is set inside pickTask, so a second tap during a pick ends here and its callbacks
    // are dropped.
    if (busy || !pick) return;
    runDetached(pickTask(std::move(pick), std::move(redraw)), QStringLiteral("ShopSkuForm"));
}

QCoro::Task<> ShopSkuForm::pickTask(std::function<QCoro::Task<std::optional<ShopMedia>>()> pick, std::function<void()> redraw) {
    // Taken before the wait, because after it the form may be gone and its members must not be
    // read to find out.
    std::weak_ptr<int> alive = m_alive.token();
    busy = true;
    if (redraw) redraw();
    std::optional<ShopMedia> picked;
    std::exception_ptr failure;
    try {
        picked = co_await pick();
    } catch (...) {
        // Kept rather than passed on at once, so that busy is cleared and the sheet redrawn before
        // the caller sees the failure.
        failure = std::current_exception();
    }
    if (alive.expired()) co_return;
    busy = false;
    // A cancelled pick gives no picture and leaves the current one in place.
    if (picked) image = std::move(picked);
    if (redraw) redraw();
    if (failure) std::rethrow_exception(failure);
}

std::optional<ShopBatchFill> ShopBatchForm::apply() {
    namespace d = shop_sku_forms_detail;
    const QString typedPrice = price.value().trimmed();
    // An empty field becomes an engaged empty string, so a missing p can only mean text that does
    // not parse. The empty string later tells shopBatchApply to leave the prices alone.
    const std::optional<QString> p = typedPrice.isEmpty() ? std::optional<QString>(QString())
                                                          : ShopMoney::parse(typedPrice, m_cur);
    const QString typedList = listPrice.value().trimmed();
    const std::optional<QString> l = typedList.isEmpty() ? std::nullopt : ShopMoney::parse(typedList, m_cur);
    if (!p || (!typedList.isEmpty() && !l)) {
        err = QStringLiteral("shopp_err_price");
        return std::nullopt;
    }
    err.reset();
    return ShopBatchFill{scope, *p, l, d::grams(weight.value())};
}

AppSelectOptions<QString> shopBatchScopes(const QList<ShopSpecDim>& specs, const QString& lang) {
    AppSelectOptions<QString> out;
    out.push_back({QString(), zk::tr(QStringLiteral("shopp_spec_batch_all"))});
    for (const ShopSpecDim& dim : specs)
        for (const ShopSpecValue& v : dim.values)
            out.push_back({dim.ref() + QLatin1Char('=') + v.ref(),
                           labelled(dim.name.pick(lang), v.name.pick(lang))});
    return out;
}

int shopBatchApply(const QList<ShopSkuRef>& skus, const ShopBatchFill& fill, const ShopSkuCols& cols) {
    // The scope is cut at its first "=": "a=b" gives dimension "a" and value "b". An empty scope
    // has no "=" and skips the filter below.
    const qsizetype eq = fill.scope.indexOf(QLatin1Char('='));
    const QString dim = eq < 0 ? QString() : fill.scope.left(eq);
    const QString value = eq < 0 ? QString() : fill.scope.mid(eq + 1);
    int touched = 0;
    for (const ShopSkuRef& sku : skus) {
        if (!fill.scope.isEmpty() && (!sku->spec.contains(dim) || sku->spec.value(dim) != value)) continue;
        if (cols.contains(QStringLiteral("price")) && !fill.price.isEmpty()) sku->price = fill.price;
        if (cols.contains(QStringLiteral("list_price")) && fill.listPrice) sku->listPrice = fill.listPrice;
        if (fill.weightG > 0) sku->weightG = fill.weightG;
        // Counts the SKUs in scope, including those for which the fill had no value to set.
        ++touched;
    }
    return touched;
}

}  // namespace zk
