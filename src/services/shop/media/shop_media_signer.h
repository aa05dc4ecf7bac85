// Signed URLs of shop pictures. Pictures are private on the object store: the
// server signs them per product (or shared-catalogue item) for a limited time.
// The signer remembers the URLs it was given, grouped per owner, asks for the
// missing and stale ones in batches (one pump per owner, started on the next
// loop turn so keys asked for in one turn share a request) and drops every
// answer that arrives after clear() started a new generation. UI thread only.
#pragma once

#include "core/clock.h"
#include "core/json.h"
#include "models/shop/common/shop_media.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zk {

// Whose pictures these are.
struct ShopMediaRef {
    bool catalog = false;
    QString merchantid;
    QString productid;  // the catalogue item's id when catalog is on
    QString locationid;
    bool admin = false;  // signed through the staff's path
    bool draft = false;

    // "c:<item>" for a catalogue item, else "p:<merchant>:<product>".
    QString group() const;
    bool operator==(const ShopMediaRef&) const = default;
};

struct ShopSignedUrl {
    QString key;
    QString url;
    QString thUrl;
    qint64 expMs = 0;  // 0 or less: not signed
    bool pending = false;
    bool operator==(const ShopSignedUrl&) const = default;
};

// The signing calls as the API client makes them. Each answers the reply's
// value map and throws on a failure ("feature.off" included).
class ShopMediaSignCalls {
public:
    virtual ~ShopMediaSignCalls() = default;
    // "/shop/media/sign" (with "draft"), or "/admin/shop/media/sign" when admin.
    virtual QCoro::Task<Json> signProducts(Json items, bool admin, bool draft) = 0;
    // "/shop/catalog/sign".
    virtual QCoro::Task<Json> signCatalog(QString merchantid, QString catalogid, QStringList keys) = 0;
};

class ShopRepository;

// The signing calls through the shop's poster: "feature.off" throws
// ShopFeatureOffError, any other failure ShopBrowseFailure.
class ShopRepositorySignCalls : public ShopMediaSignCalls {
public:
    explicit ShopRepositorySignCalls(ShopRepository* repository) : m_repository(repository) {}
    QCoro::Task<Json> signProducts(Json items, bool admin, bool draft) override;
    QCoro::Task<Json> signCatalog(QString merchantid, QString catalogid, QStringList keys) override;

private:
    QCoro::Task<Json> call(QString path, Json body);
    ShopRepository* m_repository;
};

// The staff's catalogue signing ({"items": [{"key", "url", "exp_ms"}]}), which the admin console registers.
using ShopAdminCatalogSign = std::function<QCoro::Task<Json>(QString catalogid, QStringList keys)>;
// The catalogue area's signing of its pictures: storage key -> (URL, expiry in
// epoch milliseconds), keys left out stay unsigned; it throws on a failure.
using ShopCatalogSign = std::function<QCoro::Task<QHash<QString, QPair<QString, qint64>>>(
    QString merchantid, QString catalogid, QStringList keys)>;
// Runs fn on a later turn of the event loop.
using ShopTurnScheduler = std::function<void(std::function<void()> fn)>;

class ShopMediaSigner : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kPendingMs = 20'000;
    static constexpr qint64 kAskAgainMs = 30'000;
    static constexpr qint64 kStaleMs = 30'000;
    static constexpr int kSlice = 40;
    static constexpr int kCatalogSlice = 25;

    // calls: null signs nothing. schedule: none posts to the event loop.
    explicit ShopMediaSigner(ShopMediaSignCalls* calls, TimeSource time = {}, ShopTurnScheduler schedule = {},
                             QObject* parent = nullptr);
    ~ShopMediaSigner() override;

    // Completes when the pass that covers the keys has ended (also on failure).
    // force: a 403 or the retry button; keys asked less than 30 s ago go again.
    QCoro::Task<> refresh(ShopMediaRef owner, QStringList keys, bool force = false);
    QString urlOf(const ShopMedia& media, bool thumb);
    qint64 expOf(const ShopMedia& media);
    bool stale(const ShopMedia& media);
    bool pendingOf(const ShopMedia& media);
    void clearPending(const QString& key);
    void noteThumb(const ShopMedia& media);

    // force: the answer of a forced re-sign, stored even when it expires
    // earlier than the held URL (that one was just refused).
    void put(const QString& group, const ShopSignedUrl& entry, bool force = false);
    void absorb(const ShopMediaRef& ref, const QList<ShopMedia>& medias);
    void dropProduct(const ShopMediaRef& ref);
    // New generation: every table but the thumbnail keys empties.
    void clear();

    // The store's forgetting of a product the server no longer knows.
    void setForgetProduct(std::function<void(const ShopMediaRef&)> forget) { m_forget = std::move(forget); }
    void setAdminCatalogSign(ShopAdminCatalogSign sign) { m_adminCatalog = std::move(sign); }
    // Once set, catalogue pictures are signed through it rather than the sign calls.
    void setCatalogSign(ShopCatalogSign sign) { m_catalogSign = std::move(sign); }

    quint64 generation() const { return m_gen; }
    // For tests: the stored entry of a key, none when absent (no validity step).
    std::optional<ShopSignedUrl> held(const QString& key) const;
    bool queued(const QString& group) const { return m_queues.contains(group); }

private:
    struct Pass;
    struct Queue;
    const ShopSignedUrl* entry(const QString& key);
    void startPump(const std::shared_ptr<Queue>& q);
    QCoro::Task<> pump(std::shared_ptr<Queue> q);
    QCoro::Task<> sign(std::shared_ptr<Queue> q, QStringList keys);
    QCoro::Task<bool> signCatalog(std::shared_ptr<Queue> q, QStringList keys);
    qint64 now() const { return m_time.clock->nowMs(); }

    ShopMediaSignCalls* m_calls;
    TimeSource m_time;
    ShopTurnScheduler m_schedule;
    QHash<QString, ShopSignedUrl> m_urls;
    QHash<QString, qint64> m_pendingAt;
    QHash<QString, qint64> m_askedAt;
    QHash<QString, QSet<QString>> m_groups;
    QHash<QString, std::shared_ptr<Queue>> m_queues;
    quint64 m_gen = 0;
    QSet<QString> m_pendingGone;
    QHash<QString, QString> m_thumbs;
    std::function<void(const ShopMediaRef&)> m_forget;
    ShopAdminCatalogSign m_adminCatalog;
    ShopCatalogSign m_catalogSign;
    // Keys whose next answer comes from a forced re-sign.
    QSet<QString> m_forced;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace zk
