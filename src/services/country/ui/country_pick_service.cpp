#include "services/country/ui/country_pick_service.h"

#include "core/registry.h"
#include "core/uncaught_error.h"
#include "routing/pick_routes.h"
#include "routing/root_navigator.h"
#include "routing/ui/pick_page.h"
#include "services/country/country_controller.h"
#include "services/country/ui/country_pick_views.h"

namespace zk {

QCoro::Task<std::optional<CountryLang>> CountryPickService::pickCountry(CountryPickArgs args) {
    QString tag;
    auto* controller = putPickController(m_reg, std::make_unique<CountryController>(CountryController::optionsOf(args)),
                                         QStringLiteral("country-pick"), tag);
    RootNavigator* nav = &m_nav;
    auto* page = new CountryView(*controller, [nav](std::optional<CountryLang> row) {
        nav->pop(row ? std::any(*row) : std::any());
    });
    if (args.prepare) {
        // The page is usable while the preparation runs.
        runDetached(args.prepare(controller->session()), QStringLiteral("country pick preparation"));
    }
    auto shown = pushPickPage<CountryLang>(m_reg, controller, page, tag);
    std::optional<CountryLang> out = co_await shown;
    co_return out;
}

QCoro::Task<std::optional<QStringList>> FiatPickService::pick(FiatPickArgs args) {
    QString tag;
    auto* controller =
        putPickController(m_reg, std::make_unique<FiatController>(std::move(args)), QStringLiteral("fiat-pick"), tag);
    RootNavigator* nav = &m_nav;
    auto* page = new FiatView(
        *controller, [nav](std::optional<QString> code) { nav->pop(code ? std::any(QStringList{*code}) : std::any()); },
        [nav](std::optional<QStringList> codes) { nav->pop(codes ? std::any(*codes) : std::any()); });
    auto shown = pushPickPage<QStringList>(m_reg, controller, page, tag);
    std::optional<QStringList> out = co_await shown;
    co_return out;
}

QCoro::Task<std::optional<QString>> FiatPickService::pickFiatCurrency(FiatPickArgs args) {
    args.multi = false;
    auto picking = pick(std::move(args));
    const std::optional<QStringList> codes = co_await picking;
    if (!codes || codes->isEmpty()) co_return std::nullopt;
    co_return codes->first();
}

QCoro::Task<std::optional<QStringList>> FiatPickService::pickFiatCurrencies(FiatPickArgs args) {
    args.multi = true;
    auto picking = pick(std::move(args));
    std::optional<QStringList> out = co_await picking;
    co_return out;
}

}  // namespace zk
