/*
 * Loads the attachment of one message through a fetch helper and publishes the bytes, expiry,
 * error and progress as observable values. start runs the first load once, retry forces another,
 * and a gone notice or close stops the fetch. The text form is not stored: it is decoded again
 * from the held bytes at each call.
 */
#include "features/chat/room/file_viewer_controller.h"

#include "features/chat/room/viewer_end.h"

#include "core/translator.h"
#include "core/uncaught_error.h"

#include <QPointer>
#include <QStringDecoder>

namespace zk {

// The initializers build on each other: the attachment reads m_deps and m_message, and m_fetch
// reads all three, so their order of declaration in the class matters.
FileViewerController::FileViewerController(FileViewerDeps deps, ChatMessage message, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_message(std::move(message)),
      m_attachment(im_media::attachmentOf(m_message, m_deps.mySn ? m_deps.mySn() : QString())),
      m_fetch(m_deps.fetch, m_attachment, m_message.kind) {
    followViewerEnd(m_deps, this, m_message, m_attachment, [this](const QString& text) { markGone(text); });
}

FileViewerController::~FileViewerController() { close(); }

std::optional<QString> FileViewerController::textPreview(const QByteArray& bytes, const QString& name,
                                                         const QString& mime) {
    // The limit is inclusive: 262144 bytes may still show as text, 262145 may not.
    if (bytes.size() > kTextMax) return std::nullopt;
    const QString m = mime.toLower();
    const QString n = name.toLower();
    static const QStringList kExts = {".txt", ".md", ".json", ".csv", ".log", ".xml", ".yaml", ".yml"};
    bool textual = m.startsWith(QLatin1String("text/")) || m.contains(QLatin1String("json")) ||
                   m.contains(QLatin1String("xml"));
    // The name alone is enough: "Notes.MD" typed "application/octet-stream" counts as textual,
    // since the name was lowered first.
    for (const QString& ext : kExts) textual = textual || n.endsWith(ext);
    if (!textual) return std::nullopt;
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = strict.decode(bytes);
    // The decoding ran when its result was turned into a QString above, so the error state can be
    // read only from here on. One malformed sequence rejects the whole file.
    if (strict.hasError()) return std::nullopt;
    return text;
}

QString FileViewerController::title() const {
    return m_attachment && !m_attachment->name.isEmpty() ? m_attachment->name : zk::tr(QStringLiteral("msg_file"));
}

std::optional<QString> FileViewerController::text() const {
    if (!m_bytes.get() || !m_attachment) return std::nullopt;
    return textPreview(*m_bytes.get(), m_attachment->name, m_attachment->mime);
}

void FileViewerController::start() {
    if (m_started) return;
    m_started = true;
    runDetached(load(false), QStringLiteral("file viewer load"));
}

QCoro::Task<> FileViewerController::load(bool force) {
    QPointer<FileViewerController> self(this);
    const ViewerFetch::Result got = co_await m_fetch.load(force);
    // The viewer may be destroyed during the wait, so self is tested before a member is touched.
    if (!self || got.outcome == ViewerFetch::Outcome::dropped) co_return;
    if (got.outcome == ViewerFetch::Outcome::broken || !m_deps.fetch) {
        m_errorText.set(got.errorText());
        co_return;
    }
    const bool expired = got.outcome == ViewerFetch::Outcome::expired;
    m_bytes.set(got.bytes);
    m_expired.set(expired);
    if (got.outcome == ViewerFetch::Outcome::failed) m_errorText.set(got.errorText());
    m_progress.set(1.0);
}

void FileViewerController::retry() {
    m_expired.set(false);
    m_progress.set(0);
    runDetached(load(true), QStringLiteral("file viewer retry"));
}

void FileViewerController::share() {
    if (!m_bytes.get() || !m_attachment || !m_deps.share) return;
    runDetached(m_deps.share(*m_bytes.get(), m_attachment->mime, m_attachment->name), QStringLiteral("file viewer share"));
}

void FileViewerController::close() {
    if (m_closed) return;
    m_closed = true;
    m_fetch.stop();
}

void FileViewerController::markGone(const QString& text) {
    if (m_closed) return;
    // A later notice only replaces the text; the first one has already stopped the fetch.
    if (!m_goneText.isEmpty()) {
        m_goneText = text;
        m_errorText.set(text);
        return;
    }
    m_fetch.stop();
    m_goneText = text;
    // With no bytes, text gives none and share returns at once.
    m_bytes.set(std::nullopt);
    m_expired.set(false);
    m_errorText.set(text);
}

}  // namespace zk
