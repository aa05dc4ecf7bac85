// One post's evidence looked up by id, read on screen and saved as it came.
// The model holds the secure screen for as long as it lives; the reply and
// its reading are kept together and dropped together (a new lookup, clear,
// the pane going). After every wait it changes nothing once it is gone.
#pragma once

#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/write_outcome.h"
#include "models/staff/admin/admin_ugc_evidence.h"
#include "models/staff/admin/admin_ugc_records.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AdminUgcApi;

struct AdminUgcEvidenceDeps {
    // The lookup through the staff step-up; adminUgcEvidenceLookupOver binds a client.
    std::function<QCoro::Task<WriteOutcome<Json>>(QString postid)> lookup;
    // Epoch milliseconds now: the moment a bundle arrives.
    std::function<qint64()> nowMs;
    // The device zone's name, read when saving ("" without one).
    std::function<QString()> tzName;
    // Writes the export into buffer and saves it; the saved path. Throws on failure.
    std::function<QCoro::Task<QString>(QString postId, qint64 fetchedMs, Json data, QString tz,
                                       std::shared_ptr<QByteArray> buffer)>
        save;
    // Takes the secure screen and its privacy mask while alive answers true; gives the release.
    // None: nothing is held.
    std::function<std::function<void()>(std::function<bool()> alive)> holdSecure;
    // A toast: a success or a failure.
    std::function<void(QString text, bool ok)> toast;
    // Records a failed save (no details).
    std::function<void()> saveFailed;
    bool canSave = true;
    // A server key's own text, else the fallback's (the user-content texts).
    std::function<QString(const QString& key, const QString& fallback)> serverText;
    // A type's name by the registry, else the server's label and name, else "#n".
    std::function<QString(int code, const QString& name, const QString& label)> typeLabel;
};

// The lookup over a client the calls keep alive.
std::function<QCoro::Task<WriteOutcome<Json>>(QString)> adminUgcEvidenceLookupOver(std::shared_ptr<AdminUgcApi> api);

class AdminUgcEvidenceModel : public BaseController {
    Q_OBJECT
public:
    enum class Outcome { none, empty, busy, denied, failed, unconfirmed };

    explicit AdminUgcEvidenceModel(AdminUgcEvidenceDeps deps, QObject* parent = nullptr);
    ~AdminUgcEvidenceModel() override;

    // The typed id.
    const QString& text() const { return m_text; }
    void setText(const QString& text);
    std::optional<QString> normId() const;
    bool inputOk() const { return normId().has_value(); }
    // Something is typed that is no id.
    bool inputBad() const { return !m_text.trimmed().isEmpty() && !inputOk(); }

    bool busy() const { return m_busy; }
    bool saving() const { return m_saving; }
    bool canSave() const { return m_deps.canSave; }
    const AdminUgcEvidenceDeps& deps() const { return m_deps; }
    bool mayLookUp() const { return !m_busy && inputOk(); }
    Outcome outcome() const { return m_outcome; }
    const QString& failKey() const { return m_failKey; }
    const std::optional<AdminUgcEvidence>& evidence() const { return m_evidence; }
    const std::optional<Json>& raw() const { return m_raw; }
    const QString& postId() const { return m_postId; }
    qint64 fetchedMs() const { return m_fetchedMs; }
    bool holdsScreen() const { return static_cast<bool>(m_release); }

    QCoro::Task<> lookup();
    QCoro::Task<> save();
    void clear();
    // Drops the bundle and gives the screen back; nothing lands afterwards.
    void dispose();

    // The view's intents.
    void startLookup() { launch(lookup()); }
    void startSave() { launch(save()); }

Q_SIGNALS:
    void changed();

private:
    void wipe();
    void secure(bool on);

    AdminUgcEvidenceDeps m_deps;
    QString m_text;
    bool m_disposed = false;
    bool m_busy = false;
    bool m_saving = false;
    Outcome m_outcome = Outcome::none;
    QString m_failKey;
    std::optional<Json> m_raw;
    std::optional<AdminUgcEvidence> m_evidence;
    QString m_postId;
    qint64 m_fetchedMs = 0;
    std::function<void()> m_release;
};

}  // namespace zk
