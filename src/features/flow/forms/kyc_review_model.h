// The state of one identity review: the submission, the state of each of its
// three photos and the approve gate they make. The photos' bytes are not kept
// here: each is fetched and held by the tile that shows it (one buffer per
// picture, zero-filled when the tile goes), so this model hands out loaders
// and hears back when a picture was painted or failed. Each token a photo is
// fetched with has its own serial: a new serial asks the view for a new tile.
#pragma once

#include "core/async_util.h"
#include "models/staff/admin/admin_kyc_detail.h"
#include "models/staff/admin/admin_review_gate.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AdminKycApi;

class KycReviewModel : public QObject {
    Q_OBJECT
public:
    using Loader = std::function<QCoro::Task<std::optional<QByteArray>>()>;

    struct Image {
        ReviewImageState state = ReviewImageState::None;
        QString token;
        quint64 serial = 0;
    };

    KycReviewModel(QString instid, bool open, std::shared_ptr<AdminKycApi> api, QObject* parent = nullptr);

    bool open() const { return m_open; }
    bool loading() const { return m_loading; }
    bool stale() const { return m_stale; }
    const std::optional<AdminKycDetail>& detail() const { return m_detail; }
    // The failed load's text; none while nothing failed.
    const std::optional<QString>& errorText() const { return m_errorText; }
    std::exception_ptr error() const { return m_error; }
    Image image(KycFileSlot slot) const { return m_images.value(slot); }
    ReviewGate gate() const;

    // The first load, when the instance is open.
    void start();
    // The view's intents: load again, fetch the failed photos again.
    void retry();
    void retryPhotos();
    // How the page reads the instance again once the submission changed under the review.
    void setReloadInstance(std::function<QCoro::Task<>()> reload) { m_reloadInstance = std::move(reload); }
    QCoro::Task<> load();
    // Fresh tokens for every failed photo; a changed submission goes stale.
    QCoro::Task<> retryFiles();
    // What the view's tiles report, for the serial they were made for.
    void imageShown(KycFileSlot slot, quint64 serial);
    void imageFailed(KycFileSlot slot, quint64 serial);
    // A failed approve or reject: a changed submission reloads.
    void actFailed(const QString& key);
    // The download of the photo as it stands now.
    Loader loader(KycFileSlot slot) const;

    static bool staleKey(const QString& key);

Q_SIGNALS:
    void changed();

private:
    void goStale(const std::exception& error);
    void setImages(const AdminKycDetail& detail);

    QString m_instid;
    bool m_open = false;
    std::shared_ptr<AdminKycApi> m_api;
    bool m_loading = false;
    bool m_stale = false;
    // The page builds a new view on every instance reload, so a view's own
    // first load going stale must not reload again: that would loop.
    bool m_reloadOnStale = false;
    std::optional<AdminKycDetail> m_detail;
    std::optional<QString> m_errorText;
    std::exception_ptr m_error;
    QMap<KycFileSlot, Image> m_images;
    quint64 m_serials = 0;
    LoadGeneration m_gen;
    std::function<QCoro::Task<>()> m_reloadInstance;
};

}  // namespace zk
