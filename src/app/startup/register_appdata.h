// Start-up step of the app's data services (area appdata): staff
// repositories, dictionaries, translation, places and the device position.
// The kit reads them through its ports (DictService, TranslateService,
// LocationGeocoder, LocationSettings, PositionSource), registered here.
#pragma once

namespace zk {

class HttpProvider;
class Locales;
class LocationPlaces;
class LocationRepository;
class LocationUtil;
class Registry;
class ServerDictService;
class ServerTranslateService;
class SessionGateway;
class SysadminRepository;
class SessionHooks;
class DesktopLocationSettings;
struct TimeSource;

// What later steps use of the area (the kit's ports among them).
struct AppDataServices {
    SysadminRepository* sysadmin = nullptr;         // the staff pages' step-up posts
    ServerDictService* dicts = nullptr;             // the kit's DictService
    ServerTranslateService* translate = nullptr;    // the kit's TranslateService
    LocationPlaces* places = nullptr;               // the kit's LocationGeocoder
    LocationRepository* placeSearch = nullptr;      // the place search under it (the chat room's places)
    DesktopLocationSettings* locationSettings = nullptr;  // the kit's LocationSettings
    LocationUtil* position = nullptr;               // the kit's PositionSource
};

// needs: the transport, the session (whose account keys translations) and the
// languages (whose switch reloads every dictionary); an account's removal
// clears its search history through hooks.
AppDataServices registerAppData(Registry& reg, HttpProvider* http, Locales* locales, SessionGateway* session,
                                SessionHooks& hooks, const TimeSource& time);

}  // namespace zk
