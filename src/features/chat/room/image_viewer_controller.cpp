/*
 * Shows one image message and guards the saving of it. A load fills the bytes, expiry or error,
 * and canSave joins the bytes with the save rule, which is asked afresh each time. A gone notice
 * clears the bytes and leaves a text that also blocks the results of loads still waiting.
 */
#include "features/chat/room/image_viewer_controller.h"

#include "features/chat/room/viewer_end.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "services/chat/im/im_display_rules.h"

#include <QPointer>

namespace zk {

ImageViewerController::ImageViewerController(ImageViewerDeps deps, ChatMessage message, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_message(std::move(message)),
      m_attachment(im_media::attachmentOf(m_message, m_deps.mySn ? m_deps.mySn() : QString())),
      m_fetch(m_deps.fetch, m_attachment, MsgKind::image) {
    followViewerEnd(m_deps, this, m_message, m_attachment, [this](const QString& text) { markGone(text); });
    // The save rule reads the burn flag through a plain callback that announces no change, so this
    // counter is raised to signal one.
    if (m_deps.onConversations) m_deps.onConversations(this, [this] { m_saveRev.set(m_saveRev.get() + 1); });
}

ImageViewerController::~ImageViewerController() { close(); }

void ImageViewerController::start() {
    if (m_started) return;
    m_started = true;
    runDetached(load(false), QStringLiteral("image viewer load"));
}

bool ImageViewerController::saveAllowed() const {
    // Without a lookup each flag reads as off, so the rest of imageSaveAllowed decides.
    const ConvFlagLookup flag = m_deps.convFlag ? m_deps.convFlag : ConvFlagLookup([](int, const QString&, qint64) { return false; });
    return imageSaveAllowed(m_message, [&flag](const ChatMessage& m) { return convBurnOnFrom(m, flag); });
}

QWidget* ImageViewerController::placeholder(QWidget* parent) const {
    // No blur text or no factory gives null, so callers must test the answer.
    if (!m_attachment || m_attachment->blur.isEmpty() || !m_deps.placeholder) return nullptr;
    return m_deps.placeholder(m_attachment->blur, parent);
}

bool ImageViewerController::canSave() const { return m_bytes.get().has_value() && saveAllowed(); }

QCoro::Task<> ImageViewerController::load(bool force) {
    QPointer<ImageViewerController> self(this);
    // Progress can arrive after the viewer was destroyed or closed; the weak pointer and the
    // closed flag drop it.
    const FileProgress progress = [self](double fraction) {
        if (self && !self->m_closed) self->m_progress.set(fraction);
    };
    const ViewerFetch::Result got = co_await m_fetch.load(force, progress);
    // Without the test of the gone text, a load ending late could put back the bytes that markGone
    // cleared.
    if (!self || got.outcome == ViewerFetch::Outcome::dropped || !m_goneText.get().isEmpty()) co_return;
    if (got.outcome == ViewerFetch::Outcome::expired) {
        m_expired.set(true);
    } else if (got.outcome == ViewerFetch::Outcome::ok) {
        m_bytes.set(*got.bytes);
    } else {
        m_errorText.set(got.errorText());
    }
}

void ImageViewerController::retry() {
    m_expired.set(false);
    m_progress.set(0);
    runDetached(load(true), QStringLiteral("image viewer retry"));
}

QCoro::Task<> ImageViewerController::save() {
    // The saving flag turns away a second call while the first still waits.
    if (!m_bytes.get() || m_saving.get()) co_return;
    if (!saveAllowed()) {
        // The rule changed since the button showed: it goes away.
        m_saveRev.set(m_saveRev.get() + 1);
        co_return;
    }
    if (!m_deps.saveBytes) co_return;
    QPointer<ImageViewerController> self(this);
    m_saving.set(true);
    const QString name = m_attachment && !m_attachment->name.isEmpty() ? m_attachment->name : QString::fromLatin1(kDefaultName);
    try {
        co_await m_deps.saveBytes(*m_bytes.get(), name);
    } catch (...) {
        // The flag must fall on failure too, or each later save would return at the first test.
        // The exception then goes on to whoever runs the task.
        if (self) self->m_saving.set(false);
        throw;
    }
    if (self) m_saving.set(false);
}

void ImageViewerController::saveShown() { runDetached(save(), QStringLiteral("image viewer save")); }

void ImageViewerController::close() {
    if (m_closed) return;
    m_closed = true;
    m_fetch.stop();
}

void ImageViewerController::markGone(const QString& text) {
    if (m_closed) return;
    m_fetch.stop();
    m_goneText.set(text);
    // Clearing the bytes also turns canSave false, whatever the save rule says.
    m_bytes.set(std::nullopt);
    m_expired.set(false);
}

}  // namespace zk
