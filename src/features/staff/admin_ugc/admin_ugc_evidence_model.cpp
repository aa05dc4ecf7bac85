/*
 * Looks up a post's evidence by the typed id, keeps the raw reply beside its parsed form and
 * exports the raw reply on request. The constructor takes the secure screen; dispose wipes the
 * bundle and gives the screen back. Both lookup and save suspend, so each copies the call it
 * awaits into its own frame and checks that the model still lives before touching a member again.
 * m_busy and m_saving keep a second lookup or save from starting while one runs.
 */
#include "features/staff/admin_ugc/admin_ugc_evidence_model.h"

#include "core/keep_captures.h"
#include "platform/keys/key_bytes.h"
#include "repositories/staff/admin/admin_ugc_api.h"

#include <QPointer>

#include <exception>

namespace zk {

std::function<QCoro::Task<WriteOutcome<Json>>(QString)> adminUgcEvidenceLookupOver(std::shared_ptr<AdminUgcApi> api) {
    // A coroutine lambda's captures live in the closure, not in the coroutine frame, so the
    // closure has to outlast a suspended call.
    return keepCaptures([api](QString postid) -> QCoro::Task<WriteOutcome<Json>> {
        std::shared_ptr<AdminUgcApi> held = api;  // the client outlives the call
        if (!held) co_return WriteOutcome<Json>::refused(Result());
        co_return co_await held->evidence(std::move(postid));
    });
}

AdminUgcEvidenceModel::AdminUgcEvidenceModel(AdminUgcEvidenceDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    secure(true);
}

AdminUgcEvidenceModel::~AdminUgcEvidenceModel() { dispose(); }

// m_release doubles as the held flag: taking twice does nothing, nor does taking after dispose.
// The alive test goes through a QPointer because it may be asked after the model is deleted.
void AdminUgcEvidenceModel::secure(bool on) {
    if (on) {
        if (m_release || m_disposed || !m_deps.holdSecure) return;
        QPointer<AdminUgcEvidenceModel> self(this);
        m_release = m_deps.holdSecure([self] { return self && !self->m_disposed; });
        return;
    }
    // Emptied before it is called, so a nested secure(false) finds nothing to release.
    if (auto release = std::exchange(m_release, {})) release();
}

void AdminUgcEvidenceModel::dispose() {
    if (m_disposed) return;
    // Set first, so the alive test already answers false while the screen is given back, and a
    // suspended lookup or save sees it on resuming.
    m_disposed = true;
    wipe();
    secure(false);
}

void AdminUgcEvidenceModel::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    Q_EMIT changed();
}

std::optional<QString> AdminUgcEvidenceModel::normId() const { return adminUgcNormId(m_text.trimmed()); }

void AdminUgcEvidenceModel::wipe() {
    m_raw.reset();
    m_evidence.reset();
    m_postId.clear();
    m_fetchedMs = 0;
}

void AdminUgcEvidenceModel::clear() {
    if (m_disposed) return;
    wipe();
    m_outcome = Outcome::none;
    Q_EMIT changed();
}

QCoro::Task<> AdminUgcEvidenceModel::lookup() {
    const std::optional<QString> id = normId();
    if (m_disposed || m_busy || !id || !m_deps.lookup) co_return;
    QPointer<AdminUgcEvidenceModel> self(this);
    // The old bundle goes before the wait, so it can't be shown or saved while the new id is being
    // looked up.
    wipe();
    m_busy = true;
    m_outcome = Outcome::none;
    m_failKey.clear();
    Q_EMIT changed();
    const auto lookupCall = m_deps.lookup;  // kept by the frame, not by the model
    const WriteOutcome<Json> result = co_await lookupCall(*id);
    if (!self || m_disposed) co_return;
    m_busy = false;
    switch (result.end()) {
        case WriteEnd::done:
            // Success leaves the outcome at none; a set m_evidence is what tells it. m_postId
            // takes the id that was asked for, since the text may have changed during the wait.
            m_raw = result.value();
            m_evidence = AdminUgcEvidence::fromJson(*m_raw);
            m_postId = *id;
            m_fetchedMs = m_deps.nowMs ? m_deps.nowMs() : 0;
            break;
        case WriteEnd::refused:
            m_failKey = result.failure().key();
            if (m_failKey == QLatin1String("ugc.evidence_none")) {
                m_outcome = Outcome::empty;
            } else if (m_failKey == QLatin1String("system.busy")) {
                m_outcome = Outcome::busy;
            } else if (m_failKey == QLatin1String("ugc.not_allowed") ||
                       m_failKey == QLatin1String("system.permission_denied")) {
                m_outcome = Outcome::denied;
            } else {
                m_outcome = Outcome::failed;
            }
            break;
        case WriteEnd::unknown:
            // No answer is no refusal: it is told as a lookup to make again.
            m_outcome = Outcome::unconfirmed;
            break;
        case WriteEnd::left:
            break;
    }
    Q_EMIT changed();
}

QCoro::Task<> AdminUgcEvidenceModel::save() {
    if (m_disposed || !m_raw || m_saving || !m_deps.canSave || !m_deps.save) co_return;
    QPointer<AdminUgcEvidenceModel> self(this);
    m_saving = true;
    Q_EMIT changed();
    auto buffer = std::make_shared<QByteArray>();
    const auto saveCall = m_deps.save;
    const auto toast = m_deps.toast;
    const auto saveFailed = m_deps.saveFailed;
    const QString tz = m_deps.tzName ? m_deps.tzName() : QString();
    bool ok = false;
    QString path;
    try {
        // Id, time and bundle are passed by value, so a lookup or clear during the write doesn't
        // alter the export.
        path = co_await saveCall(m_postId, m_fetchedMs, *m_raw, tz, buffer);
        ok = true;
    } catch (...) {
        ok = false;
    }
    // Whatever the writer did, the bytes do not stay behind in memory.
    keybytes::wipe(*buffer);
    const bool alive = self && !m_disposed;
    if (ok) {
        if (alive && toast) {
            toast(path.isEmpty() ? zk::tr(QStringLiteral("admin_ugc_ev_saved_web"))
                                 : zk::tr(QStringLiteral("admin_ugc_ev_saved"), {{QStringLiteral("path"), path}}),
                  true);
        }
    } else {
        // Runs even when the model is gone, from the copy in the frame; the toast needs a living
        // model.
        if (saveFailed) saveFailed();
        if (alive && toast) toast(zk::tr(QStringLiteral("admin_ugc_ev_save_failed")), false);
    }
    if (!alive) co_return;
    m_saving = false;
    Q_EMIT changed();
}

}  // namespace zk
