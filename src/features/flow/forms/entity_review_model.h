// The state of one legal-entity review: the submission, the state of each
// submitted document and the approve gate they make. As in the identity
// review, the documents' bytes are not kept here but by the tiles that show
// them; this model hands out loaders and hears back when a document was
// painted or failed. Each token a document is fetched with has its own
// serial: a new serial asks the view for a new tile.
#pragma once

#include "core/async_util.h"
#include "models/staff/admin/admin_entity_detail.h"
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

class AdminEntityApi;

class EntityReviewModel : public QObject {
    Q_OBJECT
public:
    using Loader = std::function<QCoro::Task<std::optional<QByteArray>>()>;

    struct Image {
        ReviewImageState state = ReviewImageState::None;
        QString token;
        quint64 serial = 0;
    };

    EntityReviewModel(QString instid, bool open, std::shared_ptr<AdminEntityApi> api, QObject* parent = nullptr);

    bool open() const { return m_open; }
    bool loading() const { return m_loading; }
    bool stale() const { return m_stale; }
    const std::optional<AdminEntityDetail>& detail() const { return m_detail; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    std::exception_ptr error() const { return m_error; }
    // An entry per submitted document still held; none for the others.
    std::optional<Image> image(const QString& slot) const;
    ReviewGate gate() const;

    void start();
    void retry();
    void retryDocuments();
    void setReloadInstance(std::function<QCoro::Task<>()> reload) { m_reloadInstance = std::move(reload); }
    QCoro::Task<> load();
    // Fresh tokens for every failed document; another submission goes stale,
    // and a document the fresh read no longer has counts as missing.
    QCoro::Task<> retryFiles();
    void imageShown(const QString& slot, quint64 serial);
    void imageFailed(const QString& slot, quint64 serial);
    // A failed approve or reject: a changed submission reloads.
    void actFailed(const QString& key);
    Loader loader(const QString& slot) const;

    static bool staleKey(const QString& key);

Q_SIGNALS:
    void changed();

private:
    void goStale(const QString& text);

    QString m_instid;
    bool m_open = false;
    std::shared_ptr<AdminEntityApi> m_api;
    bool m_loading = false;
    bool m_stale = false;
    std::optional<AdminEntityDetail> m_detail;
    std::optional<QString> m_errorText;
    std::exception_ptr m_error;
    QMap<QString, Image> m_images;
    quint64 m_serials = 0;
    LoadGeneration m_gen;
    std::function<QCoro::Task<>()> m_reloadInstance;
    // The page builds a new view on every instance reload, so a view's own
    // first load going stale must not reload again: that would loop.
    bool m_reloadOnStale = false;
};

}  // namespace zk
