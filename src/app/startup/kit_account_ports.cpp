#include "app/startup/kit_account_ports.h"

#include "app/startup/platform_service.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "core/uncaught_error.h"
#include "core/util/int_range.h"
#include "models/files/file_record.h"
#include "platform/platform_pc.h"
#include "repositories/account/user/user_repository.h"
#include "services/account/auth/auth_service.h"
#include "services/account/auth/session_hooks.h"
#include "services/account/authenticator/authenticator_store.h"
#include "services/account/authenticator/totp_util.h"
#include "services/files/avatar_cache.h"
#include "services/files/file_service.h"
#include "widgets/authenticator_codes.h"
#include "widgets/avatar_controller.h"
#include "widgets/kit_account.h"
#include "widgets/kit_ports.h"

#include <QPointer>

namespace zk {

namespace kit_account_ports_detail {

class AuthKitSession : public KitSession {
public:
    explicit AuthKitSession(AuthService* auth) : m_auth(auth) {}

    const Rx<bool>& loggedIn() const override { return m_auth->loggedIn(); }
    const Rx<int>& profileRevision() const override { return m_auth->profileRevision(); }
    KitAccountInfo account() const override {
        const UserSafeStore& safe = m_auth->userSafe();
        KitAccountInfo info;
        info.sn = safe.sn;
        info.name = safe.name;
        info.antiphish = safe.antiphish;
        info.type = saturatedInt(safe.type);
        info.rank = saturatedInt(safe.rank);
        info.pro = safe.pro != 0;
        return info;
    }
    void refreshProfile() override { runDetached(refresh(m_auth), QStringLiteral("profile refresh")); }
    QCoro::Task<> logout() override {
        QPointer<AuthService> auth = m_auth;
        if (auth) co_await auth->logout(std::nullopt);
    }

private:
    static QCoro::Task<> refresh(QPointer<AuthService> auth) {
        if (!auth) co_return;
        co_await auth->refreshMy();
    }

    AuthService* m_auth;
};

class CacheAvatarSource : public AvatarSource {
public:
    CacheAvatarSource(AvatarCache* cache, FileService* files, UserRepository* users)
        : m_cache(cache), m_files(files), m_users(users) {}

    std::optional<QByteArray> memory(const QString& sn) override { return m_cache ? m_cache->held(sn) : std::nullopt; }
    QCoro::Task<> load(QString sn, OnBytes onBytes) override {
        QPointer<AvatarCache> cache = m_cache;
        if (cache) co_await cache->loadOwn(std::move(sn), std::move(onBytes));
    }
    QCoro::Task<std::optional<PickedAvatar>> pick() override {
        PickOptions options;
        options.allowMultiple = false;
        options.forceJpeg = true;
        options.shouldCompress = true;
        options.width = 96;
        options.height = 96;
        options.maxSize = FileSort::maxSizeOf(QStringLiteral("avatar"));
        QList<PickedFileData> picked = co_await PlatformService::to().pf().pickFiles(PickFileType::image, options);
        if (picked.isEmpty()) co_return std::nullopt;
        co_return PickedAvatar{picked.front().bytes, picked.front().name};
    }
    QCoro::Task<std::optional<QString>> upload(QByteArray bytes, QString contentType, QString name) override {
        QPointer<FileService> files = m_files;
        if (!files) co_return std::nullopt;
        std::optional<FileRecord> record =
            co_await files->upload(std::move(bytes), std::move(contentType), std::move(name), QStringLiteral("avatar"));
        if (!record || record->filekey.isEmpty()) co_return std::nullopt;
        co_return std::move(record->filekey);
    }
    QCoro::Task<> put(QString sn, QString fileKey, QByteArray bytes) override {
        QPointer<AvatarCache> cache = m_cache;
        if (cache) co_await cache->store(std::move(sn), std::move(fileKey), std::move(bytes));
    }
    QCoro::Task<> updateAvatar(QString fileKey) override {
        if (!m_users) co_return;
        Result result = co_await m_users->updateAvatar(std::move(fileKey));
        // A refusal is the server's to explain; the picture stays the device's.
        if (!result.isSuccess()) SnackbarUtil::show(result);
    }

private:
    QPointer<AvatarCache> m_cache;
    QPointer<FileService> m_files;
    UserRepository* m_users;
};

// The code fields' view of the app's own authenticator: a matching account's
// name and its codes, the secret kept here.
class StoreAuthenticatorCodes : public AuthenticatorCodes {
public:
    explicit StoreAuthenticatorCodes(AuthenticatorStore* store) : m_store(store) {}

    QCoro::Task<std::optional<KitTotpAccount>> find(QString account, QString sn) override {
        QPointer<AuthenticatorStore> store = m_store;
        if (!store) co_return std::nullopt;
        auto load = store->ensureLoaded();
        const bool loaded = co_await load;
        if (!store || !loaded) co_return std::nullopt;
        for (const AuthenticatorAccount& a : store->accounts().get()) {
            if (!a.matches(account, sn)) continue;
            KitTotpAccount found;
            found.displayName = a.displayName();
            found.codeAt = [secret = a.secret](qint64 nowMs) -> std::optional<QString> {
                try {
                    return TotpUtil::generate(secret, nowMs);
                } catch (const TotpFormatError&) {
                    return std::nullopt;
                }
            };
            co_return found;
        }
        co_return std::nullopt;
    }

private:
    QPointer<AuthenticatorStore> m_store;
};

}  // namespace kit_account_ports_detail

void registerKitAccountPorts(KitPorts& kit, KitAccountDeps deps, SessionHooks& hooks) {
    using namespace kit_account_ports_detail;
    auto& reg = Registry::instance();
    kit.session = reg.put<KitSession>(std::make_unique<AuthKitSession>(deps.auth), {}, true);
    kit.avatars =
        reg.put<AvatarSource>(std::make_unique<CacheAvatarSource>(deps.avatars, deps.files, deps.users), {}, true);
    kit.authenticatorCodes =
        reg.put<AuthenticatorCodes>(std::make_unique<StoreAuthenticatorCodes>(deps.authenticator), {}, true);
    // After the media caches' reset (added before): the avatar empties, then
    // loads the new account's picture. The kit's controller is made after this step.
    hooks.addSessionReset(QStringLiteral("own avatar"), [&kit](QString) {
        if (AvatarController* avatar = kit.avatar.get()) avatar->reloadForSession();
    });
}

}  // namespace zk
