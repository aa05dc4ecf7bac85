// The client of the shared catalogue's calls below "/shop/catalog/" and of the
// report of a catalogue entry ("/report", target type 21). Reads post silently
// and throw ShopFeatureOffError for "feature.off" and ShopManageError for any
// other failure; writes never throw: they answer the Result and show a failure
// by the transport's rule unless its key is one the asking page explains itself.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/catalog/shop_catalog.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class ShopRepository;

// A "use" request's outcome: the Result and the entries' results (none when it failed as a whole).
struct ShopCatalogUseOutcome {
    Result result;
    QList<ShopCatalogUseResult> items;
};

// A signed catalogue picture: its address and expiry in epoch milliseconds.
struct ShopCatalogSigned {
    QString url;
    qint64 expMs = 0;
    bool operator==(const ShopCatalogSigned&) const = default;
};

class ShopCatalogApi {
public:
    static constexpr int kPageSize = 30;
    static constexpr int kReportTarget = 21;

    // Posts below "/api/v1"; the host's "platform" is the poster's to add.
    using Post = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;
    // Shows a failed write (the snackbar's Result toast in the app).
    using Show = std::function<void(const Result& result)>;

    explicit ShopCatalogApi(Post post, Show show = {});
    // Over the shop's poster, which adds "platform"; repository must outlive the client.
    static ShopCatalogApi over(ShopRepository* repository);

    // The keys the submit page explains by itself.
    static const QSet<QString>& submitPageKeys();

    QCoro::Task<ShopCatalogPage> search(QString merchantid, ShopCatalogQuery query, QString after = {});
    QCoro::Task<ShopCatalogDetail> get(QString merchantid, QString catalogid);
    // "publish" is always false: new products start as drafts.
    QCoro::Task<ShopCatalogUseOutcome> use(QString merchantid, QList<ShopCatalogUseItem> items);
    QCoro::Task<ShopCatalogSubmitPreview> submitPreview(QString merchantid, QString productid, QString lang);
    QCoro::Task<Result> submit(ShopCatalogSubmit submission);
    QCoro::Task<ShopCatalogMinePage> mine(QString merchantid, QString after = {});
    QCoro::Task<Result> withdraw(QString merchantid, QString catalogid, QString version);
    QCoro::Task<Result> report(QString catalogid, qint64 reason, QString detail, QString evidenceUrl);
    // Storage key -> (address, expiry); keys the answer leaves out stay unsigned.
    QCoro::Task<QHash<QString, ShopCatalogSigned>> sign(QString merchantid, QString catalogid, QStringList keys);

    // The sign answer's readers, apart for tests: a non-integer expiry is parsed
    // from its text, so a fraction, null and junk give 0.
    static QHash<QString, ShopCatalogSigned> signedOf(const Json& value);

private:
    QCoro::Task<Json> read(QString path, Json body);
    QCoro::Task<Result> write(QString path, Json body, QSet<QString> pageKeys);

    Post m_post;
    Show m_show;
};

}  // namespace zk
