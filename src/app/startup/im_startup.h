// Start-up of the IM engine: its repository, the account's store on the local
// database, the service with its socket, and its places in the session's life
// (the unit switch, stop at the session's end, clearing an account's rows),
// the storage page's "chat" row and the presence refresh across pauses.
#pragma once

namespace zk {

class AppLifecycle;
class AuthService;
class HttpProvider;
class ImBackup;
class ImBurn;
class ImGroupKeysService;
class ImNotifier;
class ImOpen;
class ImOutbox;
class ImReceipts;
class ImRepository;
class ImRepositoryHttp;
class ImSender;
class ImService;
class ImStore;
class KvBox;
class NetHooks;
class Registry;
class SessionHooks;
class StorageCategories;
class TimeService;
struct ImCounts;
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
    ImNotifier* notifier = nullptr;  // the announced messages' alerts; null: none
    ImCounts* counts = nullptr;      // the unread total the tab, the home bar and the badge show; null: none
    KvBox* box = nullptr;            // the burn queue's due lists; null: the default box
};

struct ImServices {
    ImRepository* repository = nullptr;
    ImStore* store = nullptr;
    ImService* service = nullptr;
    ImGroupKeysService* groupKeys = nullptr;  // the group content keys, in the engine's ports
    ImBackup* backup = nullptr;               // the chat backups of the signed-in account
    // The sending side, children of the service.
    ImOpen* opener = nullptr;
    ImBurn* burn = nullptr;
    ImSender* sender = nullptr;
    ImOutbox* outbox = nullptr;
    ImReceipts* receipts = nullptr;
};

// needs: the transport, the session, the server time, the app's life cycle and
// the notifier; before the device-code listener.
ImServices registerImServices(Registry& reg, ImStartupDeps deps);

}  // namespace zk
