// What the staff document reviews' models (identity, entity, business licence)
// share: a load that takes a LoadGeneration, the state of each private image
// and its serial, the stale submission and the reload it asks of the page,
// the retry of the failed images alone, and an approve or reject that failed
// on a changed submission. The images' bytes are not kept here: each is
// fetched and held by the tile that shows it (one buffer per picture,
// zero-filled when the tile goes), so the model hands out loaders and hears
// back when a picture was painted or failed. Each token an image is fetched
// with has its own serial: a new serial asks the view for a new tile.
//
// A review supplies its Traits: its Key, Detail, Api and Error types, the
// slots a detail opens with, a slot's token, its gate, its stale keys, and
// what a failed slot becomes when a retry cannot give it a token.
#pragma once

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/staff/admin/admin_review_gate.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zk {

// One document image of a review as the model tracks it.
struct ReviewImage {
    ReviewImageState state = ReviewImageState::None;
    QString token;  // none while loading: a retry's fresh one is on its way
    quint64 serial = 0;
};

// The part without types: the signal and the plain state.
class DocReviewModelBase : public QObject {
    Q_OBJECT
public:
    using Loader = std::function<QCoro::Task<std::optional<QByteArray>>()>;
    using Image = ReviewImage;

    bool open() const { return m_open; }
    bool loading() const { return m_loading; }
    bool stale() const { return m_stale; }
    // The failed load's text; none while nothing failed.
    const std::optional<QString>& errorText() const { return m_errorText; }
    std::exception_ptr error() const { return m_error; }
    // How the page reads the instance again once the submission changed under the review.
    void setReloadInstance(std::function<QCoro::Task<>()> reload) { m_reloadInstance = std::move(reload); }

Q_SIGNALS:
    void changed();

protected:
    DocReviewModelBase(QString instid, bool open, QString name, QObject* parent)
        : QObject(parent), m_instid(std::move(instid)), m_open(open), m_name(std::move(name)) {}

    // A label for a detached task: the review's name and what it does.
    QString task(const char* what) const { return m_name + QLatin1Char(' ') + QLatin1String(what); }
    // After a stale state is set: the page reads the instance again, when asked.
    void reloadInstanceIfAsked() {
        if (m_reloadInstance && m_reloadOnStale) runDetached(m_reloadInstance(), task("instance"));
    }

    QString m_instid;
    bool m_open = false;
    QString m_name;
    bool m_loading = false;
    bool m_stale = false;
    // The page builds a new view on every instance reload, so a view's own
    // first load going stale must not reload again: that would loop.
    bool m_reloadOnStale = false;
    std::optional<QString> m_errorText;
    std::exception_ptr m_error;
    quint64 m_serials = 0;
    LoadGeneration m_gen;
    std::function<QCoro::Task<>()> m_reloadInstance;
};

template <typename Traits>
class DocReviewModel : public DocReviewModelBase {
public:
    using Key = typename Traits::Key;
    using Detail = typename Traits::Detail;
    using Api = typename Traits::Api;
    using Error = typename Traits::Error;

    const std::optional<Detail>& detail() const { return m_detail; }
    ReviewGate gate() const {
        QMap<Key, ReviewImageState> states;
        for (auto it = m_images.cbegin(); it != m_images.cend(); ++it) states.insert(it.key(), it.value().state);
        return Traits::gate(m_stale, m_detail, states);
    }

    // The first load, when the instance is open.
    void start() {
        if (m_open) runDetached(load(), task("load"));
    }
    // The view's intents: load again, fetch the failed images again.
    void retry() {
        m_reloadOnStale = true;
        runDetached(load(), task("retry"));
    }
    void retryFailed() { runDetached(retryFiles(), task(Traits::kFilesTask)); }

    QCoro::Task<> load();
    // Fresh tokens for every failed image; a changed submission goes stale.
    QCoro::Task<> retryFiles();

    // What the view's tiles report, for the serial they were made for.
    void imageShown(const Key& slot, quint64 serial) {
        auto it = m_images.find(slot);
        if (it == m_images.end() || it->serial != serial || it->state == ReviewImageState::Shown) return;
        it->state = ReviewImageState::Shown;
        Q_EMIT changed();
    }
    void imageFailed(const Key& slot, quint64 serial) {
        auto it = m_images.find(slot);
        if (it == m_images.end() || it->serial != serial) return;
        it->state = ReviewImageState::Failed;
        Q_EMIT changed();
    }
    // A failed approve or reject: a changed submission reloads.
    void actFailed(const QString& key) {
        if (!m_open || !Traits::staleKey(key)) return;
        m_reloadOnStale = true;
        runDetached(load(), task("reload"));
    }
    // The download of the image as it stands now.
    Loader loader(const Key& slot) const;

    static bool staleKey(const QString& key) { return Traits::staleKey(key); }

protected:
    DocReviewModel(QString instid, bool open, std::shared_ptr<Api> api, QObject* parent)
        : DocReviewModelBase(std::move(instid), open, QString::fromLatin1(Traits::kName), parent), m_api(std::move(api)) {}

    // The entry of a slot; none when the model holds none.
    std::optional<ReviewImage> entry(const Key& slot) const {
        const auto it = m_images.constFind(slot);
        if (it == m_images.constEnd()) return std::nullopt;
        return *it;
    }

private:
    void setImages(const Detail& detail) {
        m_images.clear();
        // A slot given twice keeps its first token.
        for (const auto& [slot, token] : Traits::slotsOf(detail)) {
            if (m_images.contains(slot)) continue;
            m_images.insert(slot, token.isEmpty() ? ReviewImage{}
                                                  : ReviewImage{ReviewImageState::Loading, token, ++m_serials});
        }
    }
    void goStale(const QString& text, std::exception_ptr error) {
        m_gen.invalidate();
        m_detail.reset();
        m_images.clear();
        m_loading = false;
        m_errorText = text;
        m_error = std::move(error);
        m_stale = true;
        Q_EMIT changed();
        reloadInstanceIfAsked();
    }
    // The detail as the server gives it now, or why it could not.
    static QCoro::Task<std::pair<std::optional<Detail>, std::exception_ptr>> read(std::shared_ptr<Api> api, QString instid);
    // The stale key of a failure, as its text; none for any other failure.
    static std::optional<QString> staleText(const std::exception_ptr& failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const Error& e) {
            if (Traits::staleKey(e.key())) return e.text();
        } catch (...) {
        }
        return std::nullopt;
    }

    std::shared_ptr<Api> m_api;
    std::optional<Detail> m_detail;
    QMap<Key, ReviewImage> m_images;
};

// The members that call the Api are defined here, out of the class, so that
// a review's header can declare its model's instantiation extern and only its
// own source (which knows the Api) instantiates them.

template <typename Traits>
typename DocReviewModel<Traits>::Loader DocReviewModel<Traits>::loader(const Key& slot) const {
    std::shared_ptr<Api> api = m_api;
    const QString token = m_images.value(slot).token;
    return keepCaptures([api, token]() -> QCoro::Task<std::optional<QByteArray>> {
        if (!api || token.isEmpty()) co_return std::nullopt;
        QByteArray bytes = co_await api->file(token);
        co_return bytes;
    });
}

template <typename Traits>
QCoro::Task<std::pair<std::optional<typename Traits::Detail>, std::exception_ptr>> DocReviewModel<Traits>::read(
    std::shared_ptr<Api> api, QString instid) {
    std::pair<std::optional<Detail>, std::exception_ptr> out;
    try {
        out.first = co_await api->detail(instid);
    } catch (...) {
        out.second = std::current_exception();
    }
    co_return out;
}

template <typename Traits>
QCoro::Task<> DocReviewModel<Traits>::load() {
    if (!m_open || !m_api) co_return;
    const quint64 ticket = m_gen.next();
    m_loading = true;
    m_errorText.reset();
    Q_EMIT changed();
    QPointer<DocReviewModelBase> self(this);
    auto [got, failure] = co_await read(m_api, m_instid);
    if (!self || !m_gen.isCurrent(ticket) || !m_open) co_return;
    m_loading = false;
    if (got) {
        m_stale = false;
        m_error = nullptr;
        m_detail = std::move(got);
        setImages(*m_detail);
        Q_EMIT changed();
        co_return;
    }
    if (const std::optional<QString> text = staleText(failure)) {
        goStale(*text, failure);
        co_return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const Error& e) {
        m_errorText = e.text();
    } catch (...) {
        m_errorText = zk::tr(QStringLiteral("msg_load_failed"));
    }
    m_error = failure;
    m_detail.reset();
    m_images.clear();
    Q_EMIT changed();
}

template <typename Traits>
QCoro::Task<> DocReviewModel<Traits>::retryFiles() {
    QList<Key> failed;
    for (auto it = m_images.cbegin(); it != m_images.cend(); ++it)
        if (it->state == ReviewImageState::Failed) failed << it.key();
    if (failed.isEmpty() || !m_api) co_return;
    m_reloadOnStale = true;
    // Loading without a token until the fresh read: the token that failed is not fetched again meanwhile.
    QMap<Key, ReviewImage> before;
    for (const Key& slot : failed) {
        before.insert(slot, m_images.value(slot));
        m_images[slot] = ReviewImage{ReviewImageState::Loading, {}, 0};
    }
    Q_EMIT changed();
    const quint64 ticket = m_gen.current();
    QPointer<DocReviewModelBase> self(this);
    auto [fresh, failure] = co_await read(m_api, m_instid);
    if (!self || !m_gen.isCurrent(ticket) || !m_open) co_return;
    if (!fresh) {
        if (const std::optional<QString> text = staleText(failure)) {
            goStale(*text, failure);
            co_return;
        }
        for (const Key& slot : failed)
            m_images[slot] = Traits::kFailedReadForgets ? ReviewImage{ReviewImageState::Failed, {}, 0} : before.value(slot);
        Q_EMIT changed();
        co_return;
    }
    if constexpr (requires { Traits::changedSubmission(*m_detail, *fresh); }) {
        if (!m_detail || Traits::changedSubmission(*m_detail, *fresh)) {
            goStale(Traits::changedText(), Traits::changedError());
            co_return;
        }
    }
    // The detail on screen stays; the fresh read only lends its tokens.
    for (const Key& slot : failed) {
        const QString token = Traits::tokenOf(*fresh, slot);
        if (!token.isEmpty()) {
            m_images[slot] = ReviewImage{ReviewImageState::Loading, token, ++m_serials};
        } else if (const std::optional<ReviewImageState> gone = Traits::kGone) {
            m_images[slot] = ReviewImage{*gone, {}, 0};
        } else {
            m_images.remove(slot);
        }
    }
    Q_EMIT changed();
}

}  // namespace zk
