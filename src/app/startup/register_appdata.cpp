/*
 * Builds the data services bottom up, since each service is constructed with a pointer to the
 * repository beneath it. The registry takes ownership, and the returned struct carries plain
 * pointers to the same objects. Dictionaries, translation and position are registered under their
 * own type and then bound to a port, so both lookups reach one object.
 */
#include "app/startup/register_appdata.h"

#include "app/startup/platform_service.h"
#include "core/clock.h"
#include "core/kv_box.h"
#include "core/net/session_gateway.h"
#include "core/registry.h"
#include "locales/locales.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "repositories/system/dict/dict_repository.h"
#include "repositories/system/location/location_repository.h"
#include "repositories/system/translate/translate_repository.h"
#include "services/account/auth/session_hooks.h"
#include "services/dict/server_dict_service.h"
#include "services/system/location/location_places.h"
#include "services/system/location/location_util.h"
#include "services/system/location/search_history_store.h"
#include "services/translate/server_translate_service.h"

namespace zk {

AppDataServices registerAppData(Registry& reg, HttpProvider* http, Locales* locales, SessionGateway* session,
                                SessionHooks& hooks, const TimeSource& time) {
    AppDataServices out;
    out.sysadmin = reg.put(std::make_unique<SysadminRepository>(http), {}, true);

    // needs: the languages, whose switch reloads every dictionary.
    auto* dictRepo = reg.put(std::make_unique<DictRepository>(http), {}, true);
    // Without locales the service gets a null language source, so the pointer is tested before
    // present() is called.
    out.dicts = reg.put(std::make_unique<ServerDictService>(dictRepo, &KvBox::defaultBox(),
                                                            locales ? &locales->present() : nullptr, time.clock),
                        {}, true);
    reg.bind<DictService>(out.dicts, {}, true, out.dicts);

    ServerTranslateService::Deps translate;
    translate.repo = reg.put(std::make_unique<TranslateRepository>(http), {}, true);
    // The session is asked on each call, so a later account switch is seen. A null session gives
    // an empty account; a non-null one has to outlive the service.
    translate.accountSn = [session] { return session ? session->sn() : QString(); };
    // The local database is opened by the splash; remembered choices wait for it.
    translate.database = []() -> SqliteLocalDatabase* {
        // Checked on each call: the answer is null until the storage service is registered, and
        // the database from then on.
        return isRegistered<StorageService>() ? &StorageService::db() : nullptr;
    };
    out.translate = reg.put(std::make_unique<ServerTranslateService>(std::move(translate)), {}, true);
    reg.bind<TranslateService>(out.translate, {}, true, out.translate);

    auto* places = out.placeSearch = reg.put(std::make_unique<LocationRepository>(http, time.oneShot), {}, true);
    auto geocoder = std::make_unique<LocationPlaces>(places);
    // The geocoder and the settings are registered under their port types alone, so the concrete
    // pointers are taken here first; after the move the unique_ptr is empty.
    out.places = geocoder.get();
    reg.put<LocationGeocoder>(std::move(geocoder), {}, true);
    auto settings = std::make_unique<DesktopLocationSettings>();
    out.locationSettings = settings.get();
    reg.put<LocationSettings>(std::move(settings), {}, true);
    out.position = reg.put(std::make_unique<LocationUtil>(), {}, true);
    reg.bind<PositionSource>(out.position, {}, true, out.position);

    // Needs no service pointer, because the store is cleared through a static call, and it
    // finishes without suspending.
    hooks.addClearAccount(QStringLiteral("search history"), [](QString sn) -> QCoro::Task<> {
        SearchHistoryStore::clearAccount(sn);
        co_return;
    });
    return out;
}

}  // namespace zk
