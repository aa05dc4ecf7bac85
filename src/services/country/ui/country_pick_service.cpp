#include "services/country/ui/country_pick_service.h"

#include "core/registry.h"
#include "routing/pick_routes.h"
#include "routing/root_navigator.h"
#include "routing/ui/pick_page.h"
#include "services/country/country_controller.h"
#include "services/country/ui/country_pick_views.h"

#include "core/uncaught_error.h"

namespace zk {

namespace country_pick_service_detail {

void closeTop(std::any result) {
    if (auto* nav = tryFind<RootNavigator>()) nav->pop(std::move(result));
}

QCoro::Task<std::optional<QStringList>> pickFiat(FiatPickArgs args) {
    const QString tag = freePickTag<FiatController>(QStringLiteral("fiat-pick"));
    auto* controller = Registry::instance().put(std::make_unique<FiatController>(std::move(args)), tag);
    auto* page = new FiatView(
        *controller,
        [](std::optional<QString> code) { closeTop(code ? std::any(QStringList{*code}) : std::any()); },
        [](std::optional<QStringList> codes) { closeTop(codes ? std::any(*codes) : std::any()); });
    auto shown = pushPickPage<QStringList>(nullptr, controller, page, tag);
    std::optional<QStringList> out = co_await shown;
    co_return out;
}

}  // namespace country_pick_service_detail

QCoro::Task<std::optional<CountryLang>> CountryPickService::pickCountry(CountryPickArgs args) {
    const QString tag = freePickTag<CountryController>(QStringLiteral("country-pick"));
    auto* controller =
        Registry::instance().put(std::make_unique<CountryController>(CountryController::optionsOf(args)), tag);
    auto* page = new CountryView(*controller, [](std::optional<CountryLang> row) {
        country_pick_service_detail::closeTop(row ? std::any(*row) : std::any());
    });
    if (args.prepare) {
        // The page is usable while the preparation runs.
        runDetached(args.prepare(controller->session()), QStringLiteral("country pick preparation"));
    }
    auto shown = pushPickPage<CountryLang>(nullptr, controller, page, tag);
    std::optional<CountryLang> out = co_await shown;
    co_return out;
}

QCoro::Task<std::optional<QString>> pickFiatCurrency(FiatPickArgs args) {
    args.multi = false;
    auto pick = country_pick_service_detail::pickFiat(std::move(args));
    const std::optional<QStringList> codes = co_await pick;
    if (!codes || codes->isEmpty()) co_return std::nullopt;
    co_return codes->first();
}

QCoro::Task<std::optional<QStringList>> pickFiatCurrencies(FiatPickArgs args) {
    args.multi = true;
    auto pick = country_pick_service_detail::pickFiat(std::move(args));
    std::optional<QStringList> out = co_await pick;
    co_return out;
}

QCoro::Task<std::optional<QString>> FiatPickService::pickFiatCurrency(FiatPickArgs args) {
    auto pick = zk::pickFiatCurrency(std::move(args));
    std::optional<QString> out = co_await pick;
    co_return out;
}

QCoro::Task<std::optional<QStringList>> FiatPickService::pickFiatCurrencies(FiatPickArgs args) {
    auto pick = zk::pickFiatCurrencies(std::move(args));
    std::optional<QStringList> out = co_await pick;
    co_return out;
}

}  // namespace zk
