// The home area's first phase: the apps catalogue and the home bar. Its steps
// stand at their places in start-up order: the catalogue's repository among
// the server areas' repositories, the home bar once the transport and the
// session's hooks are there, and the catalogue service once the feature gate
// holds its snapshot (its init awaited), before the staff pending counts. Each
// builds from typed references, puts what it builds in the registry only to
// keep it, and answers what later steps and the window phase use.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class AppsRepository;
class AppsService;
class Clock;
class ErrorReportService;
class HomeBarService;
class HttpProvider;
class Locales;
class ResidentCache;
class SessionHooks;
class StorageCategories;
class WebPageHost;

// What every step of the area reads of the running app.
struct HomeContext {
    // The signed-in account's sn, "" when none.
    std::function<QString()> account;
    const Clock* clock = nullptr;
    SessionHooks* hooks = nullptr;
};

AppsRepository* registerHomeRepositories(HttpProvider* http);

// needs: the transport and the session's hooks.
HomeBarService* registerHomeBar(HttpProvider* http, ResidentCache* cache, const HomeContext& context);

struct HomeCatalogDeps {
    AppsRepository* repository = nullptr;
    HomeBarService* homeBar = nullptr;  // resolves its cells through the catalogue from now on
    Locales* locales = nullptr;
    // The installed build number a catalogue item may require.
    std::function<qint64()> installedBuild;
    // The storage page's "appcache" row empties the error log's running copy.
    ErrorReportService* errorLog = nullptr;
    StorageCategories* storage = nullptr;
    // Where a mini-app opens (the web area's host).
    WebPageHost* web = nullptr;
};
// needs: the repository, the feature gate, the session and the languages.
QCoro::Task<AppsService*> registerHomeCatalog(HomeCatalogDeps deps, HomeContext context);

}  // namespace zk
