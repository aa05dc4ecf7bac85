// Start-up step of the system pages' services (area syspages): language packs
// come from the server through LangPackSource, the languages' downloader.
#pragma once

namespace zk {

class Locales;
class NetHooks;
struct TimeSource;

// net: where the downloads make their HTTP clients (pinning applies).
void registerSyspages(Locales& locales, const TimeSource& time, NetHooks* net);

}  // namespace zk
