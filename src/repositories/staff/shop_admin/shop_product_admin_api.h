// The product moderation's client: products and the catalogue entries waiting
// in the audit queue ("/admin/shop/product/list"), 50 a page by the "after"
// cursor, a product's detail at any revision, its ban and unban, and closing an
// item of the audit queue. Reads post silently and throw ShopAdminError, which
// keeps the server's key; ban and unban run through the staff step-up and
// answer with the write's outcome.
#pragma once

#include "core/net/base_repository.h"
#include "core/write_outcome.h"
#include "models/staff/shop_admin/shop_product_mod_records.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopProductAdminApi : public BaseRepository {
public:
    // The staff step-up (stepUpWrite).
    using StepUp = std::function<QCoro::Task<WriteOutcome<Json>>(QString path, Json body)>;

    inline static constexpr int kPageSize = 50;
    // The audit results: passed, banned (for a catalogue entry: unlisted).
    inline static constexpr int kAuditPassed = 2;
    inline static constexpr int kAuditBanned = 3;

    explicit ShopProductAdminApi(HttpProvider* provider, StepUp stepUp = {})
        : BaseRepository(provider), m_stepUp(std::move(stepUp)) {}

    QCoro::Task<AdminProductPage> list(AdminProductFilter filter, QString after = {}, QString keyword = {});
    // rev 0 or less asks for the server's default revision.
    QCoro::Task<AdminProductDetail> detail(QString merchantid, QString productid, qint64 rev = 0);
    // reason: one of shopProductBanReasons().
    QCoro::Task<WriteOutcome<Json>> ban(QString merchantid, QString productid, QString reason);
    QCoro::Task<WriteOutcome<Json>> unban(QString merchantid, QString productid);
    // Not silent: a refusal is told by the transport.
    QCoro::Task<bool> auditDone(QString auditid, int result);

private:
    // The successful reply; a failure throws.
    QCoro::Task<Result> reply(QString path, Json body);
    QCoro::Task<Json> read(QString path, Json body);
    QCoro::Task<WriteOutcome<Json>> stepWrite(QString path, Json body);

    StepUp m_stepUp;
};

}  // namespace zk
