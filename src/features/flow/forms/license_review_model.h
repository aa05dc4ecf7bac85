// The state of one shop business-licence review: the submission, the state of
// each of its images and the approve gate they make. The bytes are held by the
// tiles that show them (see the identity review); this model hands out loaders
// and hears back when an image was painted or failed.
#pragma once

#include "core/async_util.h"
#include "models/staff/admin/admin_license_detail.h"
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

class AdminLicenseApi;

class LicenseReviewModel : public QObject {
    Q_OBJECT
public:
    using Loader = std::function<QCoro::Task<std::optional<QByteArray>>()>;

    struct Image {
        ReviewImageState state = ReviewImageState::Failed;  // a slot without an entry counts as failed
        QString token;
        quint64 serial = 0;
    };

    LicenseReviewModel(QString instid, bool open, std::shared_ptr<AdminLicenseApi> api, QObject* parent = nullptr);

    bool open() const { return m_open; }
    bool loading() const { return m_loading; }
    bool stale() const { return m_stale; }
    const std::optional<AdminLicenseDetail>& detail() const { return m_detail; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    std::exception_ptr error() const { return m_error; }
    Image image(int slot) const { return m_images.value(slot); }
    ReviewGate gate() const;

    void start();
    void retry();
    void retryImages();
    void setReloadInstance(std::function<QCoro::Task<>()> reload) { m_reloadInstance = std::move(reload); }
    QCoro::Task<> load();
    // Fresh tokens for every failed image; a slot the fresh read lacks stays failed.
    QCoro::Task<> retryFiles();
    void imageShown(int slot, quint64 serial);
    void imageFailed(int slot, quint64 serial);
    // A failed approve or reject: a submission no longer pending reloads.
    void actFailed(const QString& key);
    Loader loader(int slot) const;

    static bool staleKey(const QString& key);

Q_SIGNALS:
    void changed();

private:
    void goStale(const QString& text, std::exception_ptr error);

    QString m_instid;
    bool m_open = false;
    std::shared_ptr<AdminLicenseApi> m_api;
    bool m_loading = false;
    bool m_stale = false;
    std::optional<AdminLicenseDetail> m_detail;
    std::optional<QString> m_errorText;
    std::exception_ptr m_error;
    QMap<int, Image> m_images;
    quint64 m_serials = 0;
    LoadGeneration m_gen;
    std::function<QCoro::Task<>()> m_reloadInstance;
    // The page builds a new view on every instance reload, so a view's own
    // first load going stale must not reload again: that would loop.
    bool m_reloadOnStale = false;
};

}  // namespace zk
