// Start-up of the IM engine: its repository, the account's store on the local
// database, the service with its socket, and its places in the session's life
// (the unit switch, stop at the session's end, clearing an account's rows),
// the storage page's "chat" row and the presence refresh across pauses.
#pragma once

namespace zk {

class AppLifecycle;
class AuthService;
class HttpProvider;
class ImRepository;
class ImService;
class ImStore;
class NetHooks;
class Registry;
class SessionHooks;
class StorageCategories;
class TimeService;
struct TimeSource;

struct ImStartupDeps {
    HttpProvider* http = nullptr;
    AuthService* auth = nullptr;  // the signed-in account, its token and the session's epoch
    NetHooks* net = nullptr;      // the socket's pinning; null: none
    const TimeSource* time = nullptr;
    TimeService* serverTime = nullptr;  // the server-aligned clock of pushed messages' times
    SessionHooks* session = nullptr;
    StorageCategories* storage = nullptr;
    AppLifecycle* lifecycle = nullptr;
};

struct ImServices {
    ImRepository* repository = nullptr;
    ImStore* store = nullptr;
    ImService* service = nullptr;
};

// needs: the transport, the session, the server time and the app's life cycle;
// before the device-code listener.
ImServices registerImServices(Registry& reg, ImStartupDeps deps);

}  // namespace zk
