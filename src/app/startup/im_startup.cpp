#include "app/startup/im_startup.h"

#include "app/startup/platform_service.h"
#include "core/clock.h"
#include "core/net/app_lifecycle.h"
#include "core/net/time_service.h"
#include "core/registry.h"
#include "platform/db/sqlite_local_database.h"
#include "repositories/im/im_repository.h"
#include "services/auth/auth_service.h"
#include "services/auth/session_hooks.h"
#include "services/files/storage_usage_service.h"
#include "services/im/im_service.h"
#include "services/im/im_store.h"
#include "services/im/im_unit_chain.h"

#include <QPointer>
#include <QtDebug>

#include <stdexcept>

namespace zk {

namespace im_startup_detail {

const QString kImPrefix = QStringLiteral("im:");

// The local database once the splash has opened it.
SqliteLocalDatabase* openDatabase() { return isRegistered<StorageService>() ? &StorageService::db() : nullptr; }

void imLog(const QString& line) { qInfo().noquote() << "im:" << line; }

// A unit switch nobody awaits: its failure is logged by the chain.
QCoro::Task<> applyUnit(std::shared_ptr<ImUnitChain> chain, bool on) {
    try {
        co_await chain->apply(on);
    } catch (...) {
    }
}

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

QCoro::Task<qint64> measureChat() {
    SqliteLocalDatabase* db = openDatabase();
    if (!db) co_return 0;
    co_return db->bytesByPrefix({kImPrefix}).value(kImPrefix);
}

QCoro::Task<> clearChat(QPointer<ImService> service, QPointer<AuthService> auth, bool resync) {
    if (service) co_await service->clearLocalData();
    // Every account's rows on the device, not only the signed-in one's.
    if (SqliteLocalDatabase* db = openDatabase()) {
        db->deleteByPrefix(kImPrefix);
        db->deleteMediaByPrefix(kImPrefix);
    }
    if (resync && service && auth && auth->loggedIn.get()) {
        QCoro::Task<> sync = service->syncAll(true);
        QCoro::connect(std::move(sync), service.data(), [] {});
    }
}

}  // namespace im_startup_detail

ImServices registerImServices(Registry& reg, ImStartupDeps deps) {
    namespace d = im_startup_detail;
    if (!deps.http || !deps.auth || !deps.time || !deps.session) {
        throw std::logic_error("the IM engine needs the transport, the session, the clock and the session's hooks");
    }
    ImServices out;
    out.repository = reg.put(std::make_unique<ImRepository>(deps.http), {}, true);

    QPointer<AuthService> auth(deps.auth);
    auto signedInSn = [auth] { return auth && auth->loggedIn.get() ? auth->sn() : QString(); };
    ImStoreDeps storeDeps;
    storeDeps.database = &d::openDatabase;
    storeDeps.signedInSn = signedInSn;
    storeDeps.log = &d::imLog;
    out.store = reg.put(std::make_unique<ImStore>(std::move(storeDeps)), {}, true);

    ImServiceDeps serviceDeps;
    serviceDeps.repo = out.repository;
    serviceDeps.store = out.store;
    serviceDeps.net = deps.net;
    serviceDeps.mySn = signedInSn;
    serviceDeps.token = [auth] { return auth && auth->loggedIn.get() ? auth->token() : QString(); };
    serviceDeps.sessionEpoch = [auth] { return auth ? auth->sessionEpoch() : quint64(0); };
    serviceDeps.time = *deps.time;
    if (QPointer<TimeService> serverTime = deps.serverTime)
        serviceDeps.serverNowMs = [serverTime, clock = deps.time->clock] {
            return serverTime ? serverTime->nowMillis() : clock->nowMs();
        };
    serviceDeps.log = &d::imLog;
    ImService* service = reg.put(std::make_unique<ImService>(std::move(serviceDeps)), {}, true);
    service->init();
    out.service = service;

    // One chain per session: the first "on" starts, later ones resume, "off" suspends.
    SessionHooks& hooks = *deps.session;
    QPointer<ImService> im(service);
    hooks.setImUnitRunner([im] {
        ImUnitChain::Actions actions;
        actions.start = [im] { return d::startUnit(im); };
        actions.stop = [im] { return d::suspendUnit(im); };
        actions.resume = [im] { return d::resumeUnit(im); };
        actions.log = &d::imLog;
        auto chain = std::make_shared<ImUnitChain>(std::move(actions));
        ImUnitRunner runner;
        runner.apply = [chain, im](bool on) {
            if (!im) return;
            QCoro::Task<> run = d::applyUnit(chain, on);
            QCoro::connect(std::move(run), im.data(), [] {});
        };
        runner.dispose = [chain] { chain->dispose(); };
        return runner;
    });
    // While the ending account is still the signed-in one: its rows go with it.
    hooks.addSessionStop(QStringLiteral("im"), [im](QString) { return d::stopIm(im); });
    ImStore* store = out.store;
    hooks.addClearAccount(QStringLiteral("im"), [store](QString sn) { return store->clearAccount(std::move(sn)); });
    hooks.addWipeAccount(QStringLiteral("im"), [store](QString sn) { return store->clearAccount(std::move(sn)); });

    if (StorageCategories* storage = deps.storage) {
        StorageCategorySource chat;
        chat.id = QStringLiteral("chat");
        chat.titleKey = QStringLiteral("storage_chat");
        chat.descKey = QStringLiteral("storage_chat_desc");
        chat.measure = &d::measureChat;
        chat.clear = [im, auth](bool resync) { return d::clearChat(im, auth, resync); };
        storage->add(std::move(chat));
    }

    if (AppLifecycle* lifecycle = deps.lifecycle) {
        lifecycle->hooks().pausePresence = [im] {
            if (im) im->pausePresence();
        };
        lifecycle->hooks().resumePresence = [im] {
            if (im && !im->suspended()) im->watchPresence();
        };
    }
    return out;
}

}  // namespace zk
