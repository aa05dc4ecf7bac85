// Start-up of the app's data services: staff repositories, dictionaries,
// translation, places and the device position, and the country and currency
// pickers' port. The composition root calls it once, after the transport, the
// session service and the languages are registered.
#pragma once

namespace zk {

class HttpProvider;
class Locales;
struct TimeSource;

void registerAppDataServices(HttpProvider* http, Locales* locales, const TimeSource& time);

}  // namespace zk
