/*
 * Wraps the merchant's product requests around one injected send function. Reads go through read,
 * which turns failures into exceptions, and their JSON is then parsed into records; save goes
 * through write, which returns the Result whatever the outcome and shows most failures on the way.
 * The check and the report call the send function directly, because their failures are handled
 * differently from both. Calls share no state beyond the members set in the constructor.
 */
#include "services/shop/shop_product_api.h"

#include "core/net/http_provider.h"
#include "core/snackbar_util.h"
#include "models/shop/shop_read.h"

namespace zk {

namespace rd = shop_read;

namespace shop_product_api_detail {

// Bodies are built outside the coroutines: g++ 12 cannot keep a braced JSON
// list alive across a suspension.
Json listBody(const QString& merchantid, const QString& tab, const ShopProductListArgs& args) {
    Json body{{"merchantid", toStd(merchantid)}, {"tab", toStd(tab)},           {"section", toStd(args.section)},
              {"category", toStd(args.category)}, {"keyword", toStd(args.keyword)}, {"after", toStd(args.after)},
              {"limit", ShopProductApi::kPageSize}};
    // The other filters are sent even when empty; only this one is left out of the body.
    if (!args.stock.isEmpty()) body["stock"] = toStd(args.stock);
    return body;
}

Json pairBody(const char* key, const QString& merchantid, const QString& other) {
    Json body{{"merchantid", toStd(merchantid)}};
    // The key must not be "merchantid", or this assignment would overwrite the store's id set
    // above.
    body[key] = toStd(other);
    return body;
}

// The editor marks these on its fields; any other failure is shown here.
bool keptForCaller(const Result& r) {
    // A key added here is no longer shown by write, so the caller of save must then present it
    // itself.
    return r.key() == QLatin1String("shop.conflict") || r.key() == QLatin1String("shop.bad_product") ||
           r.key() == QLatin1String("shop.cat_closed");
}

void showByToastRule(const Result& r) {
    // Not every failure ends in a message: shouldToast may hold one back, and the caller still
    // gets the Result.
    if (shouldToast(r)) SnackbarUtil::show(r);
}

}  // namespace shop_product_api_detail

ShopProductApi::ShopProductApi(Send send, ShopLocalNumbers* numbers, Show show)
    : m_send(std::move(send)),
      m_numbers(numbers),
      m_show(show ? std::move(show) : Show(&shop_product_api_detail::showByToastRule)) {}

const QStringList& ShopProductApi::tabs() {
    static const QStringList all = {QStringLiteral("all"),    QStringLiteral("on"),     QStringLiteral("off"),
                                    QStringLiteral("review"), QStringLiteral("draft"), QStringLiteral("banned"),
                                    QStringLiteral("hold")};
    return all;
}

QCoro::Task<Json> ShopProductApi::read(QString path, Json body) {
    auto sending = m_send(std::move(path), std::move(body));
    Result r = co_await sending;
    // Must come before the general test: "feature.off" is a failure too and would otherwise leave
    // as ShopManageError, hiding the switched-off shop from pages that catch ShopFeatureOffError.
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!r.isSuccess()) throw ShopManageError(std::move(r));
    // A success without a value passes on as JSON null, which the parsers of the reads then
    // receive.
    co_return r.value().value_or(Json());
}

QCoro::Task<Result> ShopProductApi::write(QString path, Json body) {
    // Copied before the suspension, so the code after it does not read the member through this.
    const Show show = m_show;
    auto sending = m_send(std::move(path), std::move(body));
    Result r = co_await sending;
    // The Result goes back to the caller either way, so a caller that also shows failures should
    // do so only for the kept keys, or the user sees the message twice.
    if (!r.isSuccess() && !shop_product_api_detail::keptForCaller(r)) show(r);
    co_return r;
}

QCoro::Task<ShopProductPage> ShopProductApi::list(QString merchantid, QString tab, ShopProductListArgs args) {
    auto reading = read(QStringLiteral("/shop/product/list"), shop_product_api_detail::listBody(merchantid, tab, args));
    const Json value = co_await reading;
    co_return ShopProductPage::fromJson(value);
}

QCoro::Task<ShopProductEdit> ShopProductApi::get(QString merchantid, QString productid) {
    // Taken before the suspension for the same reason as the handler in write; the object it
    // points to must still be alive when the reply is parsed.
    ShopLocalNumbers* numbers = m_numbers;
    auto reading = read(QStringLiteral("/shop/product/get"),
                        shop_product_api_detail::pairBody("productid", merchantid, productid));
    const Json value = co_await reading;
    co_return ShopProductEdit::fromJson(value, *numbers);
}

QCoro::Task<ShopProductMeta> ShopProductApi::meta(QString merchantid, QString category) {
    auto reading = read(QStringLiteral("/shop/product/meta"),
                        shop_product_api_detail::pairBody("category", merchantid, category));
    const Json value = co_await reading;
    const Json& m = rd::map(value);
    co_return ShopProductMeta{ShopProductLimits::fromJson(rd::at(m, "limits")),
                              rd::listOf<ShopCapEffective>(rd::at(m, "caps_effective"), ShopCapEffective::fromJson)};
}

QCoro::Task<ShopProductCheck> ShopProductApi::check(const ShopProductEdit& product) {
    // The form is built here, in a plain function, and passed on by value, so the product
    // reference is not needed once the request is under way. The intent is "publish" because the
    // check judges the product as if it were going live.
    return checkForm(product.toWrite(QStringLiteral("publish")));
}

QCoro::Task<ShopProductCheck> ShopProductApi::checkForm(Json form) {
    auto sending = m_send(QStringLiteral("/shop/product/check"), std::move(form));
    Result r = co_await sending;
    // No separate test for "feature.off" here, unlike read: the editor gets one exception type and
    // can look at its key.
    if (!r.isSuccess()) throw ShopManageError(std::move(r));
    const Json value = r.value().value_or(Json());
    const Json& m = rd::map(value);
    ShopProductCheck out;
    out.violations = shopViolations(rd::at(m, "violations"));
    // Without a review in the reply the field keeps its default "none".
    if (!rd::at(m, "review").is_null()) out.review = rd::str(rd::at(m, "review"));
    co_return out;
}

QCoro::Task<Result> ShopProductApi::save(const ShopProductEdit& product, const QString& intent) {
    // As with the check, the product is turned into JSON before the coroutine starts, so the
    // caller may change or drop it while the save runs.
    return write(QStringLiteral("/shop/product/save"), product.toWrite(intent));
}

QCoro::Task<Result> ShopProductApi::report(QString productid, QString reason, QString detail, QString evidenceurl) {
    auto sending = m_send(QStringLiteral("/report"), Json{{"targettype", 19},
                                                          {"targetid", toStd(productid)},
                                                          {"reason", toStd(reason)},
                                                          {"detail", toStd(detail)},
                                                          {"evidenceurl", toStd(evidenceurl)}});
    // Failures are neither shown nor thrown here; the caller has to look at the Result.
    co_return co_await std::move(sending);
}

}  // namespace zk
