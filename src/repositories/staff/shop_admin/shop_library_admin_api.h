// The client of the library's staff calls ("/admin/shop/industry/...",
// "/admin/shop/catalog/...", "/admin/shop/clone/..."). Reads post silently and
// throw ShopAdminError; writes run through the staff step-up and never throw
// for a server failure: they answer with the write's outcome (the order saves
// only whether it was done). The client holds nothing besides its two
// replaceable operations.
#pragma once

#include "core/json.h"
#include "core/write_outcome.h"
#include "models/staff/shop_admin/shop_industry_doc.h"
#include "models/staff/shop_admin/shop_library_records.h"
#include "repositories/staff/shop_admin/shop_admin_api.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopLibraryAdminApi {
public:
    using Post = ShopAdminApi::Post;
    // The staff step-up (stepUpWrite).
    using StepUp = ShopAdminApi::Write;
    // Media key -> (signed URL, expiry in epoch ms).
    using Signed = QHash<QString, QPair<QString, qint64>>;

    static constexpr int kPageSize = 50;
    static constexpr int kSignMax = 50;

    ShopLibraryAdminApi(Post post, StepUp stepUp) : m_post(std::move(post)), m_stepUp(std::move(stepUp)) {}

    // The parts an import from a store names, always all of them in this order.
    static const QStringList& importParts();
    // A sign call's answer; elements without a key are skipped, a later key wins.
    static Signed signedOf(const Json& reply);

    QCoro::Task<QList<AdminIndustryRow>> industryList();
    QCoro::Task<bool> industrySort(QStringList ids);
    QCoro::Task<AdminIndustryDetail> industryGet(QString industryid);
    // The answer map names the saved template's "industryid".
    QCoro::Task<WriteOutcome<Json>> industrySave(AdminIndustryDetail detail);
    // op: "list", "unlist" or "delete".
    QCoro::Task<WriteOutcome<Json>> industryState(QString industryid, QString version, QString op);
    // The presets go numbered in list order; the answer map names the new "version".
    QCoro::Task<WriteOutcome<Json>> industryRoles(QString industryid, QString version, QList<ShopTplRole> roles);
    // Done with the import job's id ("" when the reply names none).
    QCoro::Task<WriteOutcome<QString>> importStore(QString merchantid, QMap<QString, bool> parts);
    QCoro::Task<AdminCloneJob> importStatus(QString jobid);

    QCoro::Task<AdminLibPage<AdminCatalogRow>> catalogList(AdminCatalogFilter filter, QString after,
                                                           QString keyword = {}, QString barcode = {});
    QCoro::Task<AdminCatalogDetail> catalogGet(QString catalogid);
    // catalogid and version "" for a new entry; the document is prepared for
    // the server here. The answer map names the saved entry's "catalogid".
    QCoro::Task<WriteOutcome<Json>> catalogSave(QString catalogid, Json doc, QString lang, Json refPrice,
                                                QString version);
    // op: "list", "unlist", "delete", "promote", "demote". The reason travels
    // only with "unlist", the take-down flag with "unlist" and "delete".
    QCoro::Task<WriteOutcome<Json>> catalogState(QString catalogid, QString version, QString op, QString reason = {},
                                                 bool takedown = false);
    // Order saves carry no version: the later save wins.
    QCoro::Task<bool> catalogSort(QString category, QStringList ids);
    // Sends at most the first kSignMax keys.
    QCoro::Task<Signed> catalogSign(QString catalogid, QStringList keys);

    QCoro::Task<AdminLibPage<AdminCloneJob>> cloneList(AdminCloneFilter filter, QString after);
    QCoro::Task<AdminCloneJob> cloneGet(QString jobid);
    QCoro::Task<WriteOutcome<Json>> cloneCancel(QString jobid);
    QCoro::Task<WriteOutcome<Json>> cloneRetry(QString jobid);

private:
    QCoro::Task<Json> read(QString path, Json body);
    // Done with the answer's value as a map (an empty map when it is not one).
    QCoro::Task<WriteOutcome<Json>> write(QString path, Json body);

    Post m_post;
    StepUp m_stepUp;
};

}  // namespace zk
