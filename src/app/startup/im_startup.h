// Start-up of the IM engine: its repository, the account's store on the local
// database, the service with its socket, and its places in the session's life
// (the unit switch, stop at the session's end, clearing an account's rows),
// the storage page's "chat" row and the presence refresh across pauses.
#pragma once

#include "services/chat/im/im_e2e.h"

#include <memory>

namespace zk {

class AppTempFiles;

class AppLifecycle;
class AuthService;
class ChatFloatIm;
class DeviceCodeImSource;
class ImBlockList;
class HttpProvider;
class FileService;
class ImBurn;
class ImKindHooks;
struct DeviceCodePoints;
class ImE2EKeys;
class DevicePairing;
class E2eDiagReporter;
class SecureKeyStorage;
class ImMediaPrefetcher;
class ImVoice;
class VoiceRecordEngineSource;
class ImMediaService;
class ImBackup;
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
struct ChatFloatParts;
struct DeviceCodePoints;
class ImCounts;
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
    // Where the end-to-end seeds live; null: the ports below are used as they are.
    std::shared_ptr<SecureKeyStorage> secureStore{};
    // The encryption layer's ports when no secure store is given (tests); null parts: keys never ready.
    ImE2EPorts e2e{};
    DeviceCodePoints* deviceCode = nullptr;  // filled with the socket's source for the device-code listener
    ChatFloatParts* chatFloat = nullptr;     // filled with the chat bubble's view of the conversations
    FileService* files = nullptr;    // chat media's transfers; null: no media
    VoiceRecordEngineSource* voiceEngines = nullptr;  // voice-note recording; null: unavailable
    AppTempFiles* temp = nullptr;  // the app's temporary directory the engine's start sweeps; null: none
    const ImKindHooks* kinds = nullptr;  // what a burnt message of another area's kind leaves behind; null: nothing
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
    // The own end-to-end keys and the decryption diagnostics (null without a secure store).
    ImE2EKeys* e2e = nullptr;
    E2eDiagReporter* e2eDiag = nullptr;
    // Vouching for the account's other devices (null without the own keys).
    DevicePairing* pairing = nullptr;
    // Permanent views for other areas, children of the service.
    DeviceCodeImSource* deviceCodeSource = nullptr;
    ChatFloatIm* chatFloat = nullptr;
    ImBlockList* blockList = nullptr;
    // Chat media and their prefetching; null without a file service.
    ImMediaService* media = nullptr;
    ImMediaPrefetcher* prefetch = nullptr;
    ImVoice* voice = nullptr;
};

// needs: the transport, the session, the server time, the app's life cycle and
// the notifier; before the device-code listener and the chat bubble's layer.
ImServices registerImServices(Registry& reg, ImStartupDeps deps);

}  // namespace zk
