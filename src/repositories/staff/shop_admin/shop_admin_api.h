// The one client of the catalogue administration ("/admin/shop/category/...",
// "/admin/shop/template/...", "/admin/shop/cappack/...", "/admin/shop/caps/...").
// Reads post silently and throw ShopAdminError; writes run through the staff
// step-up, answer their outcome (core/write_outcome.h) and never throw for a
// server failure. The client holds nothing besides its replaceable operations.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/util/load_fail.h"
#include "core/write_outcome.h"
#include "models/shop/common/shop_manage.h"
#include "models/staff/shop_admin/shop_caps_records.h"
#include "models/staff/shop_admin/shop_meta_records.h"
#include "models/staff/shop_admin/shop_template_records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace zk {

// A refused read of the catalogue administration.
class ShopAdminError : public std::runtime_error, public FailKeyed {
public:
    explicit ShopAdminError(Result result);
    const Result& result() const { return m_result; }
    QString key() const override { return m_result.key(); }
    // The server's message, else the text of "sys_load_failed".
    QString text() const;

private:
    Result m_result;
};

// The content type a picked picture is uploaded with: "image/png" for a name
// ending in ".png" (any case), else "image/jpeg".
QString shopImageContentType(const ShopImageFile& file);

class ShopAdminApi {
public:
    using Post = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;
    // The staff step-up as one outcome (stepUpWrite).
    using Write = std::function<QCoro::Task<WriteOutcome<Json>>(QString path, Json body)>;
    using PickIcon = std::function<QCoro::Task<std::optional<ShopImageFile>>()>;
    // The stored file's key, or none.
    using UploadIcon = std::function<QCoro::Task<std::optional<QString>>(ShopImageFile file)>;

    struct Ops {
        Post post;
        Write write;
        PickIcon pickIcon;
        UploadIcon uploadIcon;
    };

    explicit ShopAdminApi(Ops ops) : m_ops(std::move(ops)) {}

    QCoro::Task<ShopMetaList> metaList();
    QCoro::Task<ShopMallScope> mallScope();
    // rootCatid "" restores the whole tree (sent as "0"). Done with the scope
    // as saved: its version the reply's, else the one sent.
    QCoro::Task<WriteOutcome<ShopMallScope>> saveScope(QString rootCatid, Json version);
    QCoro::Task<ShopScopeImpact> scopeImpact(QString dictitem);
    QCoro::Task<qint64> onSaleCount(QString dictitem);
    // Done with the new version ("" when the reply names none: the write still counts as done).
    QCoro::Task<WriteOutcome<QString>> saveMeta(ShopMeta meta, bool statusChanged);
    // Done with the reply's map.
    QCoro::Task<WriteOutcome<Json>> saveBans(QString dictitem, QList<ShopBan> bans);
    QCoro::Task<QList<ShopCapName>> capsCatalog();
    QCoro::Task<std::optional<ShopImageFile>> pickIcon();
    QCoro::Task<std::optional<QString>> uploadIcon(ShopImageFile file);

    QCoro::Task<ShopTemplateBundle> templateOf(QString dictitem);
    // Done with the draft's id ("" when the reply names none).
    QCoro::Task<WriteOutcome<QString>> saveTemplate(QString dictitem, qint64 baseVersion, QList<ShopAdminField> fields,
                                                    QList<ShopAttrRule> rules);
    // Done with the published version.
    QCoro::Task<WriteOutcome<qint64>> publish(QString templateid);

    // The pack's reply as a map; the pack records read it (services/staff/shop_admin).
    QCoro::Task<Json> capPack(QString dictitem);
    // Done with the save's reply map.
    QCoro::Task<WriteOutcome<Json>> saveCapPack(QString dictitem, qint64 baseVersion, Json body);
    // Done with the published version.
    QCoro::Task<WriteOutcome<qint64>> publishCapPack(QString packid);

    // The read path: a success's value, else ShopAdminError.
    QCoro::Task<Json> read(QString path, Json body);

private:
    // Done with the reply's value as a map (an empty map when it is not one);
    // left when there is no step-up to send it through.
    QCoro::Task<WriteOutcome<Json>> write(QString path, Json body);

    Ops m_ops;
};

// The platform capability record's own client. Its save answers its outcome
// (core/write_outcome.h) and never throws for a server failure.
class ShopCapsAdminApi {
public:
    using Post = ShopAdminApi::Post;
    // The staff step-up (stepUpWrite).
    using StepUp = ShopAdminApi::Write;

    ShopCapsAdminApi(Post post, StepUp stepUp) : m_post(std::move(post)), m_stepUp(std::move(stepUp)) {}

    QCoro::Task<AdminCaps> get();
    // The whole record: the rules in order, the review settings, the version as
    // read. Done with the reply's map (an empty one when it is none).
    QCoro::Task<WriteOutcome<Json>> save(QList<AdminCapOff> rules, AdminCapsReview review, QString version);

private:
    Post m_post;
    StepUp m_stepUp;
};

}  // namespace zk
