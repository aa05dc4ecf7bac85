/*
 * Assembles the IM engine once and wires it into the rest of the app. Construction runs from the
 * repository and store through the keys, media and voice to ImService, and then to the sending
 * parts, which need the service's socket. Callbacks that the service needs before those parts
 * exist go through shared holders filled in later. The registry owns the main objects, while the
 * sending parts and the outward views are children of the service. After that come the session,
 * storage and lifecycle hooks, which mostly hold the service weakly and do nothing once it is
 * gone.
 */
#include "app/startup/im_startup.h"

#include "services/chat/im/im_kind_hooks.h"

#include "app/startup/im_adapters.h"
#include "app/startup/platform_service.h"
#include "core/clock.h"
#include "core/kv_box.h"
#include "core/net/app_lifecycle.h"
#include "core/net/time_service.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "platform/db/sqlite_local_database.h"
#include "repositories/chat/im/im_repository.h"
#include "services/account/auth/auth_service.h"
#include "services/account/auth/session_hooks.h"
#include "services/account/device_code/device_code_im_source.h"
#include "routing/chat_room.h"
#include "services/files/storage_usage_service.h"
#include "services/chat/im/im_backup.h"
#include "services/chat/im/im_burn.h"
#include "core/controller/dialogs.h"
#include "core/translator.h"
#include "services/chat/im/device_pairing.h"
#include "services/chat/im/im_e2e_keys.h"
#include "services/chat/im/im_group_keys.h"
#include "models/chat/im/conv_key.h"
#include "services/chat/im/im_media.h"
#include "services/chat/im/im_media_prefetch.h"
#include "platform/files/app_temp_files.h"
#include "services/chat/im/im_media_share.h"
#include "core/uncaught_error.h"
#include "services/chat/im/im_voice.h"
#include "services/media/backend_players.h"
#include "services/chat/im/im_notifier.h"
#include "services/chat/im/im_open.h"
#include "services/chat/im/im_outbox.h"
#include "services/chat/im/im_receipts.h"
#include "services/chat/im/im_repository_http.h"
#include "services/chat/im/im_sender.h"
#include "services/chat/im/im_service.h"
#include "services/chat/im/im_socket.h"
#include "services/chat/im/im_store.h"
#include "services/chat/im/im_unit_chain.h"

#include <QPointer>
#include <QtDebug>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace zk {

namespace im_startup_detail {

// Measuring and clearing the chat storage both select rows by this prefix, so IM data stored under
// another one would be neither counted nor deleted there.
const QString kImPrefix = QStringLiteral("im:");

// The local database once the splash has opened it.
SqliteLocalDatabase* openDatabase() { return isRegistered<StorageService>() ? &StorageService::db() : nullptr; }

void imLog(const QString& line) { qInfo().noquote() << "im:" << line; }

// A unit switch nobody awaits: its failure is logged by the chain.
QCoro::Task<> applyUnit(std::shared_ptr<ImUnitChain> chain, bool on) {
    // The chain is a by-value parameter and so lives in the coroutine frame: a switch still
    // running can finish after the runner has let go of its own copy.
    try {
        co_await chain->apply(on);
    } catch (...) {
    }
}

// The suspended mark is cleared before the start, since the presence hook below refuses to watch
// while the service reports itself suspended.
QCoro::Task<> startUnit(QPointer<ImService> service) {
    if (!service) co_return;
    service->clearSuspended();
    co_await service->start();
}

QCoro::Task<> suspendUnit(QPointer<ImService> service) {
    if (service) co_await service->suspend();
}

QCoro::Task<> resumeUnit(QPointer<ImService> service) {
    if (service) co_await service->resumeConnection();
}

QCoro::Task<> stopIm(QPointer<ImService> service) {
    if (service) co_await service->stop();
}

// The sending side, built once the service (and its socket) exists; the
// service's hooks reach it through this.
struct SendingParts {
    // Weak pointers, because the parts are children of the service while the hooks share this
    // struct: a hook that fires before a part is built, or after it is deleted, finds null.
    QPointer<ImOpen> opener;
    QPointer<ImBurn> burn;
    QPointer<ImSender> sender;
    QPointer<ImOutbox> outbox;
    QPointer<ImReceipts> receipts;
};

// At start, before the socket connects: queued texts back, due burns armed.
QCoro::Task<> startParts(std::shared_ptr<SendingParts> parts) {
    // Loading comes before the first await, so the burns are armed even if restoring the outbox
    // takes long or fails.
    if (parts->burn) parts->burn->load();
    if (parts->outbox) co_await parts->outbox->restore();
}

QCoro::Task<bool> ensureKeys(std::shared_ptr<SendingParts> parts) {
    if (!parts->sender) co_return false;
    co_return co_await parts->sender->ensureKeys();
}

// Without an opener the message is not dropped: it comes back marked as one that can't be opened,
// with a translated text in its place.
QCoro::Task<ChatMessage> openLive(std::shared_ptr<SendingParts> parts, ChatMessage message) {
    if (!parts->opener) co_return message.cantOpen(trOf(QStringLiteral("msg_e2e_failed")));
    co_return co_await parts->opener->decrypt(std::move(message), true);
}

std::optional<Conversation> convOf(const ImService& service, const QString& key) {
    return service.conversationOf(key);
}

// Counters outside want an int, so the total is clamped first: -3 becomes 0 and 5,000,000,000
// becomes 2,147,483,647.
int countOf(qint64 total) { return int(std::clamp<qint64>(total, 0, std::numeric_limits<int>::max())); }

// Gives 0 while the database is not open, and also when the result has no entry for the prefix.
QCoro::Task<qint64> measureChat() {
    SqliteLocalDatabase* db = openDatabase();
    if (!db) co_return 0;
    co_return db->bytesByPrefix({kImPrefix}).value(kImPrefix);
}

// The service clears its own data first, then the rows go by prefix. The second step does not
// depend on the service, so the storage page can clear the chat even when the engine is gone.
QCoro::Task<> clearChat(QPointer<ImService> service, QPointer<AuthService> auth, bool resync) {
    if (service) co_await service->clearLocalData();
    // Every account's rows on the device, not only the signed-in one's.
    if (SqliteLocalDatabase* db = openDatabase()) {
        db->deleteByPrefix(kImPrefix);
        db->deleteMediaByPrefix(kImPrefix);
    }
    // service and auth are tested again here because either may have been destroyed, or the
    // account signed out, during the await above.
    if (resync && service && auth && auth->loggedIn().get()) {
        // The sync is started but not awaited, so clearing counts as finished while the
        // conversations are still being fetched.
        QCoro::Task<> sync = service->syncAll(true);
        QCoro::connect(std::move(sync), service.data(), [] {});
    }
}

// The user names the device before its key is signed: its id and short key.
QCoro::Task<bool> confirmPairing(PairRequest request, QString shortKey) {
    Dialogs* dialogs = windowDialogs();
    // With nobody to ask, the answer is a refusal.
    if (!dialogs) co_return false;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("pair_confirm_title"));
    args.content = zk::tr(QStringLiteral("pair_confirm_text"),
                          {{QStringLiteral("dev"), request.dev}, {QStringLiteral("key"), shortKey}});
    args.confirmText = zk::tr(QStringLiteral("pair_confirm_ok"));
    co_return co_await dialogs->confirmDialog(std::move(args));
}

}  // namespace im_startup_detail

// Call it once, with the required dependencies already built. Most steps copy pointers out of
// earlier ones into a deps struct that is then moved away, so a value set after its struct has
// been moved never reaches the object built from it. Keep that in mind when reordering blocks.
ImServices registerImServices(Registry& reg, ImStartupDeps deps) {
    namespace d = im_startup_detail;
    // Checked before the first put, so a missing dependency leaves nothing half registered.
    if (!deps.http || !deps.auth || !deps.time || !deps.session) {
        throw std::logic_error("the IM engine needs the transport, the session, the clock and the session's hooks");
    }
    ImServices out;
    out.repository = reg.put(std::make_unique<ImRepository>(deps.http), {}, true);

    QPointer<AuthService> auth(deps.auth);
    // Evaluated at each call rather than once, so the objects sharing it follow a change of
    // account without being rebuilt. Signed out, or with the auth service gone, it gives an empty
    // string.
    auto signedInSn = [auth] { return auth && auth->loggedIn().get() ? auth->sn() : QString(); };
    ImStoreDeps storeDeps;
    // The function is passed, not its result: the database may not be open yet at this point, and
    // the lookup is repeated at each call.
    storeDeps.database = &d::openDatabase;
    storeDeps.signedInSn = signedInSn;
    storeDeps.log = &d::imLog;
    storeDeps.time = *deps.time;
    out.store = reg.put(std::make_unique<ImStore>(std::move(storeDeps)), {}, true);

    // The own keys: seeds in the secure store, uploads through the IM repository.
    // Without a secure store (tests), the ports handed in are used.
    ImE2EPorts ports = deps.e2e;
    if (deps.secureStore) {
        ImE2EKeysDeps keyDeps;
        keyDeps.store = deps.secureStore;
        keyDeps.repo = out.repository;
        keyDeps.mySn = signedInSn;
        keyDeps.log = &d::imLog;
        out.e2e = reg.put(std::make_unique<ImE2EKeys>(std::move(keyDeps)), {}, true);
        const Clock* diagClock = deps.time->clock;
        out.e2eDiag = reg.put(std::make_unique<E2eDiagReporter>([diagClock] { return diagClock->nowMs(); }), {}, true);
        // Only these three ports are replaced; whatever else the caller put into deps.e2e stays as
        // given.
        ports.e2e = out.e2e;
        ports.identity = &out.e2e->account();
        ports.diag = out.e2eDiag;
        DevicePairingDeps pairDeps;
        pairDeps.keys = out.e2e;
        pairDeps.repo = out.repository;
        pairDeps.mySn = signedInSn;
        // Asked in the window's dialog when a code is approved; no window, no signature.
        pairDeps.confirm = &d::confirmPairing;
        out.pairing = reg.put(std::make_unique<DevicePairing>(std::move(pairDeps)), {}, true);
    }

    // The group keys: copies sealed for each device with the device keys above.
    ImE2E* deviceKeys = ports.e2e;
    E2eDiag* diag = ports.diag;
    // deviceKeys and diag are copied into the lambdas by value, so the ports they come from must
    // be final before this block. Either may be null, and the callbacks then return null.
    auto* copySealer = reg.put(std::make_unique<ImE2eKeyCopySealer>([deviceKeys] { return deviceKeys; }), {}, true);
    auto* groupKeyHttp = reg.put(std::make_unique<ImGroupKeyRepoHttp>(out.repository), {}, true);
    ImGroupKeysDeps groupKeyDeps;
    groupKeyDeps.http = groupKeyHttp;
    groupKeyDeps.sealer = copySealer;
    groupKeyDeps.diag = [diag] { return diag; };
    groupKeyDeps.time = *deps.time;
    groupKeyDeps.mySn = signedInSn;
    groupKeyDeps.log = &d::imLog;
    out.groupKeys = reg.put(std::make_unique<ImGroupKeysService>(std::move(groupKeyDeps)), {}, true);
    // Group keys handed in by the caller take precedence in the ports. The service built above is
    // still registered and returned, so the two can differ.
    if (!ports.groupKeys) ports.groupKeys = out.groupKeys;

    ImBackupDeps backupDeps;
    backupDeps.box = deps.box ? deps.box : &KvBox::defaultBox();
    backupDeps.clock = deps.time->clock;
    backupDeps.mySn = signedInSn;
    out.backup = reg.put(std::make_unique<ImBackup>(std::move(backupDeps)), {}, true);

    ImServiceDeps serviceDeps;
    serviceDeps.e2e = ports;
    serviceDeps.repo = out.repository;
    serviceDeps.store = out.store;
    serviceDeps.net = deps.net;
    serviceDeps.mySn = signedInSn;
    // The token is withheld once the account is signed out, whereas the epoch below is passed on
    // regardless of the login state and becomes 0 only when the auth service is gone.
    serviceDeps.token = [auth] { return auth && auth->loggedIn().get() ? auth->token() : QString(); };
    serviceDeps.sessionEpoch = [auth] { return auth ? auth->sessionEpoch() : quint64(0); };
    serviceDeps.time = *deps.time;
    // Without a server clock the callback stays unset. If the clock existed but is destroyed
    // later, the callback falls back to the local one.
    if (QPointer<TimeService> serverTime = deps.serverTime)
        serviceDeps.serverNowMs = [serverTime, clock = deps.time->clock] {
            return serverTime ? serverTime->nowMillis() : clock->nowMs();
        };
    serviceDeps.log = &d::imLog;
    // Chat media over the file service: the engine forgets through it and
    // hands it every announced message to prefetch.
    auto engine = std::make_shared<QPointer<ImService>>();
    if (deps.files) {
        ImMediaDeps mediaDeps;
        mediaDeps.files = deps.files;
        mediaDeps.mySn = signedInSn;
        mediaDeps.clock = deps.time->clock;
        mediaDeps.log = &d::imLog;
        out.media = reg.put(std::make_unique<ImMediaService>(std::move(mediaDeps)), {}, true);
        ImPrefetchDeps prefetchDeps;
        prefetchDeps.media = out.media;
        // The prefetcher is built before the service but needs its conversation flags, so it reads
        // the service through the shared holder, which is filled once the service exists. Until
        // then, and for a key that does not parse, a conversation counts as not muted.
        prefetchDeps.muted = [engine](const QString& convKey) {
            const std::optional<ConvKeyParts> parts = parseConvKey(convKey);
            return *engine && parts && (*engine)->convFlag(parts->convtype, parts->id, 2);
        };
        out.prefetch = reg.put(std::make_unique<ImMediaPrefetcher>(std::move(prefetchDeps)), {}, true);
        ports.media = out.media;
        ports.prefetch = out.prefetch;
        // serviceDeps took a copy of the ports earlier, before the media ones were set. Without
        // this second assignment the service would run without media and prefetch.
        serviceDeps.e2e = ports;
    }
    // Voice notes: recorded by the registered engines (none: unavailable), played from memory.
    ImVoiceDeps voiceDeps;
    // Each call makes a new port with a player of its own, so no playback state is shared between
    // ports.
    voiceDeps.ports = []() -> std::unique_ptr<ImVoicePort> {
        return std::make_unique<ClipVoicePort>(std::make_unique<BackendVoiceClipPlayer>());
    };
    if (VoiceRecordEngineSource* engines = deps.voiceEngines)
        voiceDeps.engines = [engines] { return engines->make(); };
    voiceDeps.log = &d::imLog;
    out.voice = reg.put(std::make_unique<ImVoice>(std::move(voiceDeps)), {}, true);
    auto parts = std::make_shared<d::SendingParts>();
    // These hooks are stored in the service before any sending part exists. They capture the
    // shared struct instead of the parts, so they start working as its pointers are filled in
    // below, with no need to touch the service again.
    serviceDeps.open = [parts](QString, ChatMessage message) { return d::openLive(parts, std::move(message)); };
    serviceDeps.reportDelivered = [parts](const QString& convKey, const QString& messageId) {
        if (parts->receipts) parts->receipts->reportDelivered(convKey, messageId);
    };
    serviceDeps.reportRead = [parts](int convtype, const QString& id, qint64 seq) {
        if (parts->receipts) parts->receipts->markRead(convtype, id, seq);
    };
    serviceDeps.ensureKeys = [parts] { return d::ensureKeys(parts); };
    serviceDeps.startParts = [parts] { return d::startParts(parts); };
    if (QPointer<AppTempFiles> temp = deps.temp)
        serviceDeps.sweepTemp = [temp] {
            // Both sweeps run detached, so the engine's start does not wait for old files to be
            // removed.
            runDetached(sweepVideoTemp(temp), QStringLiteral("im: sweepVideoTemp"));
            runDetached(sweepShareTemp(temp), QStringLiteral("im: sweepShareTemp"));
        };
    serviceDeps.sendEvent = [parts](const Json& event) {
        if (parts->sender) parts->sender->handleEvent(event);
    };
    serviceDeps.receiptEvent = [parts](const Json& event) {
        if (parts->receipts) parts->receipts->handleEvent(event);
    };
    serviceDeps.keysStale = [parts](const Json& event) {
        if (parts->opener) parts->opener->handleKeysStale(event);
    };
    // serviceDeps is moved away here, so its ports and hooks must be complete by this line.
    ImService* service = reg.put(std::make_unique<ImService>(std::move(serviceDeps)), {}, true);
    service->init();
    out.service = service;
    *engine = service;

    // The sending side over the service's socket; nothing of the encryption
    // layer is filled yet, so keys are never ready and texts wait in the outbox.
    auto* http = reg.put(std::make_unique<ImRepositoryHttp>(out.repository), {}, true);
    ImSocket* socket = &service->socket();
    const TimeSource& time = *deps.time;
    QPointer<ImService> owner(service);

    ImOpenDeps openDeps;
    openDeps.e2e = ports;
    openDeps.socket = socket;
    openDeps.store = out.store;
    openDeps.http = http;
    openDeps.e2e = ports;
    openDeps.time = time;
    openDeps.mySn = signedInSn;
    openDeps.log = &d::imLog;
    // The parts from here on are parented to the service and deleted with it. Their order follows
    // their needs: the sender takes the opener and the burn, the outbox takes the sender, and the
    // receipts take the burn.
    out.opener = parts->opener = new ImOpen(std::move(openDeps), service);

    ImBurnDeps burnDeps;
    burnDeps.store = out.store;
    burnDeps.box = deps.box ? deps.box : &KvBox::defaultBox();
    burnDeps.time = time;
    burnDeps.mySn = signedInSn;
    // A conversation that is not listed, like a missing service, reads as having no flags set.
    burnDeps.convFlags = [owner](const QString& convKey) -> qint64 {
        if (!owner) return 0;
        const std::optional<Conversation> c = d::convOf(*owner, convKey);
        return c ? c->flags : 0;
    };
    // kinds is captured as a plain pointer, so the hooks object has to outlive the burn.
    if (const ImKindHooks* kinds = deps.kinds)
        burnDeps.evictTransferCard = [kinds](const QString& content) { kinds->forget(MsgKind::walletTransfer, content); };
    burnDeps.log = &d::imLog;
    out.burn = parts->burn = new ImBurn(std::move(burnDeps), service);

    ImSenderDeps senderDeps;
    senderDeps.e2e = ports;
    senderDeps.socket = socket;
    senderDeps.store = out.store;
    senderDeps.http = http;
    senderDeps.e2e = ports;
    senderDeps.keys = out.opener;
    senderDeps.time = time;
    senderDeps.mySn = signedInSn;
    QPointer<ImBurn> burn(out.burn);
    // Without a burn the extra data passes through unchanged, so the message can still be sent,
    // only without a stamp.
    senderDeps.stampBurn = [burn](int convType, const QString& id, const QString& extra) {
        return burn ? burn->stampBurn(convType, id, extra) : extra;
    };
    senderDeps.log = &d::imLog;
    out.sender = parts->sender = new ImSender(std::move(senderDeps), service);

    // The deps are filled by position, so reordering the fields of ImOutboxDeps means changing
    // this line too.
    out.outbox = parts->outbox = new ImOutbox(ImOutboxDeps{out.sender, socket, out.store, time, &d::imLog}, service);

    ImReceiptsDeps receiptDeps;
    receiptDeps.socket = socket;
    receiptDeps.store = out.store;
    receiptDeps.http = http;
    receiptDeps.burn = out.burn;
    receiptDeps.time = time;
    receiptDeps.mySn = signedInSn;
    out.receipts = parts->receipts = new ImReceipts(std::move(receiptDeps), service);
    // Both parts must exist by now, because the service receives the pointers themselves and not
    // the shared struct.
    service->attachSending(out.sender, out.outbox);

    // The views other areas hold for the process's life.
    ImE2E* e2e = ports.e2e;
    std::function<QCoro::Task<QString>()> deviceId;
    // With no encryption port the function stays empty; the source then skips its fetches and its
    // device id stays an empty string.
    if (e2e) deviceId = [e2e] { return e2e->myDeviceId(); };
    auto* deviceSource = new ImDeviceCodeSource(service, std::move(deviceId), service);
    // Keys ready is when this device's id is known.
    out.sender->e2eReady().changes(deviceSource, [deviceSource](const bool& ready) {
        if (ready) deviceSource->refreshDeviceId();
    });
    out.deviceCodeSource = deviceSource;
    out.chatFloat = new ImChatFloat(service, service);
    out.blockList = new ImBlockListSource(service, service);
    if (deps.deviceCode) deps.deviceCode->imSource.fill(out.deviceCodeSource);
    if (deps.chatFloat) deps.chatFloat->im.fill(out.chatFloat);

    // A burn's stub moves the preview when it was the last message; a read on
    // another device starts the burns of what it read.
    QObject::connect(out.burn, &ImBurn::burned, service, [owner](const ChatMessage& stub) {
        if (owner) owner->noteBurned(stub);
    });
    QObject::connect(service, &ImService::readElsewhere, out.burn, [burn](const QString& convKey, qint64 readSeq) {
        if (burn) runDetached(burn->scheduleBurns(convKey, readSeq, false), QStringLiteral("ImBurn.readElsewhere"));
    });
    // Stop has begun (the account still signed in): pending reads go out, the
    // queue, watches, timers and key caches of the account go.
    QObject::connect(service, &ImService::stopping, service, [parts] {
        // Users stop before what they use: the receipts before the burn, the outbox before the
        // sender, and the sender before the burn and the opener. Turning this around would leave a
        // running part calling one that has already stopped.
        if (parts->receipts) parts->receipts->stop();
        if (parts->outbox) parts->outbox->stop();
        if (parts->sender) parts->sender->stop();
        if (parts->burn) parts->burn->stop();
        if (parts->opener) parts->opener->stop();
    });

    if (ImNotifier* notifier = deps.notifier) {
        QPointer<ImNotifier> alerts(notifier);
        QObject::connect(service, &ImService::messageAnnounced, notifier,
                         [alerts, owner](const QString& convKey, const ChatMessage& message) {
                             // The conversation is looked up when the message is announced, not
                             // when it is wired, so the alert sees its current state. It is empty
                             // when the conversation is not listed.
                             if (alerts && owner) alerts->messageAnnounced(message, d::convOf(*owner, convKey), owner->mySn());
                         });
    }
    if (ImCounts* counts = deps.counts) {
        // The current total is pushed once by hand and the subscription carries later changes, so
        // the counter does not wait for the next change to be right. counts is held as a plain
        // pointer and must outlive the service.
        counts->setUnread(d::countOf(service->unreadTotal().get()));
        service->unreadTotal().changes(service, [counts](const qint64& total) {
            counts->setUnread(d::countOf(total));
        });
    }

    // One chain per session: the first "on" starts, later ones resume, "off" suspends.
    SessionHooks& hooks = *deps.session;
    QPointer<ImService> im(service);
    hooks.setImUnitRunner([im] {
        // Each call of this factory builds a new chain, so a new session begins with a start and
        // not with a resume of the previous session's state.
        ImUnitChain::Actions actions;
        actions.start = [im] { return d::startUnit(im); };
        // For the chain, stopping means suspending. The full stop belongs to the session-stop hook
        // below, so switching the unit off and on does not end the engine.
        actions.stop = [im] { return d::suspendUnit(im); };
        actions.resume = [im] { return d::resumeUnit(im); };
        actions.log = &d::imLog;
        auto chain = std::make_shared<ImUnitChain>(std::move(actions));
        ImUnitRunner runner;
        runner.apply = [chain, im](bool on) {
            if (!im) return;
            // The session does not wait for the switch: the task runs on its own, and the chain it
            // was given keeps the order of starts, suspends and resumes.
            QCoro::Task<> run = d::applyUnit(chain, on);
            QCoro::connect(std::move(run), im.data(), [] {});
        };
        runner.dispose = [chain] { chain->dispose(); };
        return runner;
    });
    // While the ending account is still the signed-in one: its rows go with it.
    hooks.addSessionStop(QStringLiteral("im"), [im](QString) { return d::stopIm(im); });
    // The store is captured as a plain pointer, so it must still exist whenever these hooks run.
    // They clear one account by its sn, unlike the storage page's clear, which removes the rows of
    // all accounts.
    ImStore* store = out.store;
    hooks.addClearAccount(QStringLiteral("im"), [store](QString sn) { return store->clearAccount(std::move(sn)); });
    hooks.addWipeAccount(QStringLiteral("im"), [store](QString sn) { return store->clearAccount(std::move(sn)); });
    // The account's device and identity seeds go with its local data.
    if (ImE2EKeys* keys = out.e2e) {
        // Registered only when the own keys were built here; ports supplied by the caller get no
        // wipe hook from this function.
        hooks.addClearAccount(QStringLiteral("im keys"), [keys](QString sn) { return keys->wipe(std::move(sn)); });
        hooks.addWipeAccount(QStringLiteral("im keys"), [keys](QString sn) { return keys->wipe(std::move(sn)); });
    }

    if (StorageCategories* storage = deps.storage) {
        StorageCategorySource chat;
        chat.id = QStringLiteral("chat");
        chat.titleKey = QStringLiteral("storage_chat");
        chat.descKey = QStringLiteral("storage_chat_desc");
        // Measuring needs only the database, so the row can show a size without the service.
        // Clearing also gets the service and the session, which it needs to decide on a resync.
        chat.measure = &d::measureChat;
        chat.clear = [im, auth](bool resync) { return d::clearChat(im, auth, resync); };
        storage->add(std::move(chat));
    }

    if (AppLifecycle* lifecycle = deps.lifecycle) {
        // These are single slots, not lists: assigning here replaces a function set earlier, and a
        // later assignment elsewhere would replace this one.
        lifecycle->hooks().pausePresence = [im] {
            if (im) im->pausePresence();
        };
        lifecycle->hooks().resumePresence = [im] {
            // A return to the foreground must not start watching presence for a unit that is
            // switched off, hence the check for suspension.
            if (im && !im->suspended()) im->watchPresence();
        };
        // After the flush steps (a room's draft goes into the write-behind):
        // a pause writes what the write-behind holds, a quit closes the
        // engine, which writes it too, instead of losing it with the process.
        QObject::connect(lifecycle, &AppLifecycle::stateChanged, im.data(), [im](AppLifecycle::State state) {
            // Only detached and paused lead to work here; other states pass without effect. The
            // flush on a pause runs detached, so the state change does not wait for the writes.
            if (!im) return;
            if (state == AppLifecycle::State::detached) im->close();
            if (state == AppLifecycle::State::paused) runDetached(im->flushConvs(), QStringLiteral("im write-behind"));
        });
    }
    // The result holds plain pointers that the caller does not own. Those of optional parts, such
    // as media without a file service, are null and need a check before use.
    return out;
}

}  // namespace zk
