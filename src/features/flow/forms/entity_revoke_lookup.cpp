/*
 * Looks up the entity lines of a serial number and checks the revoke request made from them.
 * lookup starts the coroutine run, whose answer is stored only if the generation it was given is
 * still the current one. collect then accepts a request only if its serial number equals the one
 * last looked up and the chosen line is among the valid lines of that result.
 */
#include "features/flow/forms/entity_revoke_lookup.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/flow/forms/entity_forms.h"
#include "repositories/staff/admin/admin_entity_api.h"

namespace zk {

EntityRevokeLookup::EntityRevokeLookup(std::shared_ptr<AdminEntityApi> api, QObject* parent)
    : QObject(parent), m_api(std::move(api)) {}

EntityRevokeLookup::~EntityRevokeLookup() { m_live.kill(); }

bool EntityRevokeLookup::lookup(const QString& sn, const QString& preferredLine) {
    const QString t = sn.trimmed();
    if (!entitySnOk(t)) {
        // A refused number sets only this error; an earlier result or a running lookup stays as it
        // was.
        m_errors.insert(QStringLiteral("sn"), zk::tr(QStringLiteral("entrv_err_sn")));
        Q_EMIT changed();
        return false;
    }
    // Raising the counter makes any earlier lookup outdated: if numbers 1 and 2 are both on their
    // way, only the answer to 2 is stored.
    const quint64 generation = ++m_generation;
    m_looking = true;
    m_error.reset();
    m_errors.remove(QStringLiteral("sn"));
    Q_EMIT changed();
    runDetached(run(t, preferredLine, generation), QStringLiteral("entity revoke lookup"));
    return true;
}

// The texts are taken by value because the coroutine goes on after lookup has returned and its
// local text is gone.
QCoro::Task<> EntityRevokeLookup::run(QString sn, QString preferred, quint64 generation) {
    const std::weak_ptr<int> alive = m_live.token();
    std::shared_ptr<AdminEntityApi> api = m_api;  // the call outlives a closed form
    std::optional<Reply<AdminEntityOf>> reply;
    if (api) reply = co_await api->of(sn);
    // Liveness is tested first, since reading m_generation needs the object. An outdated answer
    // leaves m_looking to the newer lookup or edit.
    if (alive.expired() || generation != m_generation) co_return;
    m_looking = false;
    if (reply && reply->ok()) {
        m_result = *reply->value;
        m_lookedUp = sn;
        m_line.reset();
        for (const AdminEntityLine& l : m_result->valid()) {
            // The preferred line is chosen only if it is among the valid ones; otherwise no line
            // is chosen.
            if (!preferred.isEmpty() && l.lineid == preferred) m_line = preferred;
        }
    } else {
        m_result.reset();
        m_lookedUp.clear();
        m_line.reset();
        m_error = reply ? adminEntityErrorText(reply->result) : zk::tr(QStringLiteral("msg_load_failed"));
    }
    Q_EMIT changed();
}

void EntityRevokeLookup::snEdited(const QString& text) {
    // Compared after trimming, so adding a blank around the looked-up number keeps the result.
    if (text.trimmed() == m_lookedUp) return;
    ++m_generation;
    // Noted before the resets, so changed is emitted only if there was something to drop. The
    // chosen code is kept, as it does not depend on the number.
    const bool had = m_result || m_error || m_looking || m_line;
    m_result.reset();
    m_lookedUp.clear();
    m_line.reset();
    m_error.reset();
    m_looking = false;
    if (had) Q_EMIT changed();
}

void EntityRevokeLookup::chooseLine(const QString& lineid) {
    m_line = lineid;
    Q_EMIT changed();
}

void EntityRevokeLookup::chooseCode(int code) {
    m_code = code;
    Q_EMIT changed();
}

FormCheck EntityRevokeLookup::collect(const QString& sn, const QString& note) {
    FormCheck out;
    const QString s = sn.trimmed();
    const QString n = note.trimmed();
    // A result for another number does not count, even if it is still held.
    const bool counts = m_result && m_lookedUp == s;
    std::optional<QString> line;
    if (counts && m_line) {
        for (const AdminEntityLine& l : m_result->valid()) {
            // The line is looked for again because chooseLine stores any id unchecked.
            if (l.lineid == *m_line) line = l.lineid;
        }
    }
    if (!entitySnOk(s)) {
        out.errors.insert(QStringLiteral("sn"), zk::tr(QStringLiteral("entrv_err_sn")));
    } else if (!counts) {
        out.errors.insert(QStringLiteral("sn"), zk::tr(QStringLiteral("entrv_err_lookup")));
    }
    // Reported only with a matching lookup; without one, the "sn" error already says what is
    // needed first.
    if (counts && !line) out.errors.insert(QStringLiteral("line"), zk::tr(QStringLiteral("entrv_err_line")));
    if (!m_code) out.errors.insert(QStringLiteral("code"), zk::tr(QStringLiteral("entrv_err_code")));
    if (codePointCount(n) > 200) out.errors.insert(QStringLiteral("note"), zk::tr(QStringLiteral("entrv_err_note")));
    m_errors = out.errors;
    if (out.errors.isEmpty()) {
        // No errors means that both line and m_code are set, so they can be dereferenced. The note
        // may be empty.
        out.data = Json{{"sn", s.toStdString()}, {"lineid", line->toStdString()}, {"code", *m_code}, {"note", n.toStdString()}};
    }
    Q_EMIT changed();
    return out;
}

}  // namespace zk
