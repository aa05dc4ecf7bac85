// A store's business licences from the merchant's side: the list with the
// kinds the platform requires, whether the user owns the store, submitting a
// licence (its photographs uploaded first) and withdrawing one in review.
// Reads are silent and throw ShopLicenseError for any failure; the writes
// answer the transport's Result, which has shown its own failure toast.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/common/shop_license.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace zk {

class ShopRepository;

class ShopLicenseError : public std::runtime_error {
public:
    explicit ShopLicenseError(Result result);
    const Result& result() const { return m_result; }
    // The result's message, else "msg_load_failed" translated.
    QString text() const;

private:
    Result m_result;
};

class ShopLicenseApi {
public:
    // Posts below "/api/v1"; silent true: the transport shows nothing.
    using Post = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;
    // One photograph from the platform's picker; none when nothing was picked.
    using Pick = std::function<QCoro::Task<std::optional<ShopLicenseImage>>()>;
    // The stored file's key; none (or empty) when the upload failed.
    using Upload = std::function<QCoro::Task<std::optional<QString>>(ShopLicenseImage image)>;

    // Largest side and bytes of a photograph as picked.
    static constexpr int kImageSide = 1600;
    static constexpr qint64 kImageBytes = 2 * 1024 * 1024;
    static constexpr const char* kFileSort = "shop_license";

    explicit ShopLicenseApi(Post post, Pick pick = {}, Upload upload = {});
    // Over the shop's poster, which adds "platform"; repository must outlive the client.
    static ShopLicenseApi over(ShopRepository* repository, Pick pick = {}, Upload upload = {});

    QCoro::Task<ShopLicenseList> list(QString merchantid);
    // True when the user's standing in the store is the owner's.
    QCoro::Task<bool> owner(QString merchantid);
    QCoro::Task<Result> submit(QString merchantid, QString kind, QStringList files, QString licno, QDate expire);
    QCoro::Task<Result> withdraw(QString merchantid, QString licid);

    QCoro::Task<std::optional<ShopLicenseImage>> pick() const;
    QCoro::Task<std::optional<QString>> upload(ShopLicenseImage image) const;

    static Json submitBody(const QString& merchantid, const QString& kind, const QStringList& files,
                           const QString& licno, const QDate& expire);

private:
    QCoro::Task<Json> read(QString path, Json body);

    Post m_post;
    Pick m_pick;
    Upload m_upload;
};

}  // namespace zk
