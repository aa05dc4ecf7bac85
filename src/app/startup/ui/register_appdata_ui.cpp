/*
 * Puts the country and the currency pick services into the registry, both over the same window
 * navigator, and returns pointers to them.
 */
#include "app/startup/ui/register_appdata_ui.h"

#include "core/registry.h"
#include "services/country/ui/country_pick_service.h"

namespace zk {

AppDataUi registerAppDataUi(Registry& reg, RootNavigator& nav) {
    AppDataUi out;
    out.countries = reg.put<CountryPicker>(std::make_unique<CountryPickService>(nav, reg), {}, true);
    out.currencies = reg.put<FiatPicker>(std::make_unique<FiatPickService>(nav, reg), {}, true);
    return out;
}

}  // namespace zk
