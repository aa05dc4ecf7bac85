/*
 * An entry point claims m_busy, gets the bytes and passes them to saveAndTell, which awaits the
 * host's save and turns its result into a toast or the settings question. Capture and save each
 * run under their own withinLimit, so one region save can wait for two limits in turn. After a
 * wait, members are touched only once a QPointer shows that the saver still exists.
 */
#include "services/files/image_saver.h"

#include "core/async_util.h"
#include "core/translator.h"

#include <qcoro/qcorosignal.h>

#include <memory>

namespace zk {

namespace image_saver_detail {

// The task's value, or none when it fails or the limit passes first (the task
// is not cancelled; its late value is dropped).
template <typename T>
QCoro::Task<std::optional<T>> withinLimit(QCoro::Task<T> task, qint64 limitMs, const OneShotTimerFactory& oneShot) {
    // Shared by the timer, the runner and the waiter: whichever of the first two sets settled
    // decides the outcome, and the other then does nothing.
    struct State {
        std::optional<T> value;
        bool settled = false;
        FlightSignal done;
    };
    auto state = std::make_shared<State>();
    auto timer = oneShot(limitMs, [state] {
        if (state->settled) return;
        state->settled = true;
        Q_EMIT state->done.done();
    });
    // Parameters, not captures, carry the task and the state: they live in the coroutine's own
    // frame, which can outlast this lambda.
    auto run = [](QCoro::Task<T> t, std::shared_ptr<State> s) -> QCoro::Task<> {
        std::optional<T> v;
        try {
            // A throw leaves v empty, so the caller sees the same as a passed limit.
            v = co_await t;
        } catch (...) {
        }
        if (s->settled) co_return;
        s->value = std::move(v);
        s->settled = true;
        Q_EMIT s->done.done();
    };
    auto runner = run(std::move(task), state);
    QCoro::connect(std::move(runner), &state->done, [] {});
    // A task that never suspended has emitted done already; waiting then would hang, since the
    // timer emits nothing once settled is set.
    if (!state->settled) co_await qCoro(&state->done, &FlightSignal::done);
    co_return std::move(state->value);
}

}  // namespace image_saver_detail

ImageSaver::ImageSaver(ImageSaverDeps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {}

void ImageSaver::setCapture(std::function<QCoro::Task<std::optional<QByteArray>>(QPointer<QObject>, qreal)> capture) {
    m_deps.capture = std::move(capture);
}

void ImageSaver::setAskSettings(std::function<QCoro::Task<bool>()> askSettings) {
    m_deps.askSettings = std::move(askSettings);
}

ConfirmDialogArgs ImageSaver::settingsQuestion() {
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("image_save_denied_title"));
    args.content = zk::tr(QStringLiteral("image_save_denied_desc"));
    args.confirmText = zk::tr(QStringLiteral("image_save_open_settings"));
    return args;
}

QCoro::Task<std::optional<SaveImageOutcome>> ImageSaver::saveBoundary(QPointer<QObject> target, QString name) {
    if (m_busy) co_return std::nullopt;
    m_busy = true;
    QPointer<ImageSaver> guard = this;
    std::optional<QByteArray> bytes;
    if (m_deps.capture) {
        // At ratio 3.0 a 200 by 100 region is asked for as 600 by 300 pixels.
        auto capture = m_deps.capture(target, 3.0);
        auto limited = image_saver_detail::withinLimit<std::optional<QByteArray>>(std::move(capture), m_deps.limitMs,
                                                                                  m_deps.oneShot);
        // The outer optional is empty on a throw or a passed limit, the inner one when the capture
        // gave nothing; both leave bytes empty.
        std::optional<std::optional<QByteArray>> got = co_await limited;
        if (!guard) co_return std::nullopt;
        if (got) bytes = std::move(*got);
    }
    SaveImageOutcome outcome = SaveImageOutcome::failed;
    if (bytes && !bytes->isEmpty()) {
        outcome = co_await saveAndTell(std::move(*bytes), std::move(name));
        if (!guard) co_return outcome;
    } else {
        tell({});
    }
    m_busy = false;
    co_return outcome;
}

QCoro::Task<std::optional<SaveImageOutcome>> ImageSaver::saveBytes(QByteArray bytes, QString name) {
    if (m_busy) co_return std::nullopt;
    m_busy = true;
    QPointer<ImageSaver> guard = this;
    SaveImageOutcome outcome = SaveImageOutcome::failed;
    // Empty input returns failed; none here means only that another save is running.
    if (bytes.isEmpty()) {
        tell({});
    } else {
        outcome = co_await saveAndTell(std::move(bytes), std::move(name));
        if (!guard) co_return outcome;
    }
    m_busy = false;
    co_return outcome;
}

QCoro::Task<SaveImageOutcome> ImageSaver::saveAndTell(QByteArray bytes, QString name) {
    QPointer<ImageSaver> guard = this;
    // This default result stands when no save is set, when it throws or when the limit passes.
    SaveImageResult result;
    if (m_deps.save) {
        auto save = m_deps.save(std::move(bytes), std::move(name));
        auto limited = image_saver_detail::withinLimit<SaveImageResult>(std::move(save), m_deps.limitMs, m_deps.oneShot);
        std::optional<SaveImageResult> got = co_await limited;
        if (!guard) co_return SaveImageOutcome::failed;
        if (got) result = *got;
    }
    if (result.outcome == SaveImageOutcome::denied) {
        if (m_deps.askSettings) {
            // No limit applies here and m_busy stays set, so new requests are dropped while the
            // question is open.
            const bool open = co_await m_deps.askSettings();
            if (!guard) co_return SaveImageOutcome::denied;
            if (open && m_deps.openSettings) co_await m_deps.openSettings();
        }
        co_return SaveImageOutcome::denied;
    }
    tell(result);
    const SaveImageOutcome outcome = result.outcome;
    co_return outcome;
}

void ImageSaver::tell(const SaveImageResult& result) {
    if (!m_deps.toast) return;
    switch (result.outcome) {
    case SaveImageOutcome::gallery: m_deps.toast(zk::tr(QStringLiteral("msg_saved_gallery")), true); return;
    case SaveImageOutcome::file:
        // A path of "/p/a.png" is put into the msg_saved_at text; with no path the plain msg_saved
        // is shown.
        if (result.path.isEmpty()) {
            m_deps.toast(zk::tr(QStringLiteral("msg_saved")), true);
        } else {
            m_deps.toast(zk::tr(QStringLiteral("msg_saved_at"), {{QStringLiteral("path"), result.path}}), true);
        }
        return;
    case SaveImageOutcome::saved: m_deps.toast(zk::tr(QStringLiteral("msg_saved")), true); return;
    default: m_deps.toast(zk::tr(QStringLiteral("msg_save_failed")), false); return;
    }
}

}  // namespace zk
