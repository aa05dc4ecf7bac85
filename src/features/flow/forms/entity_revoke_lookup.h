// The state of an entity revoke request: the lookup of the user's entity lines
// and the choices made from it. A lookup answer applies only while its
// generation is current: editing the serial number or starting another lookup
// drops every answer still on its way, so a request is only filed for the
// serial number whose lines were looked up after its last edit.
#pragma once

#include "core/async_util.h"
#include "features/flow/forms/form_value_rules.h"
#include "models/staff/admin/admin_entity_records.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zk {

class AdminEntityApi;

class EntityRevokeLookup : public QObject {
    Q_OBJECT
public:
    // api may be null: every lookup then fails with "msg_load_failed".
    explicit EntityRevokeLookup(std::shared_ptr<AdminEntityApi> api, QObject* parent = nullptr);
    ~EntityRevokeLookup() override;

    // Starts a lookup of the trimmed sn; false (and the "sn" error
    // "entrv_err_sn", nothing sent) when it is no serial number.
    bool lookup(const QString& sn, const QString& preferredLine = {});
    // The field's text changed: a text other than the looked-up sn drops the result.
    void snEdited(const QString& text);
    void chooseLine(const QString& lineid);
    void chooseCode(int code);

    const std::optional<AdminEntityOf>& result() const { return m_result; }
    const QString& lookedUpSn() const { return m_lookedUp; }
    bool looking() const { return m_looking; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<QString>& chosenLine() const { return m_line; }
    std::optional<int> chosenCode() const { return m_code; }
    // The field errors of the last collect (translation keys); "sn" also after a refused lookup.
    const QMap<QString, QString>& fieldErrors() const { return m_errors; }

    // Checks the request against the lookup; replaces the field errors.
    // Data {"sn", "lineid", "code", "note"}.
    FormCheck collect(const QString& sn, const QString& note);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> run(QString sn, QString preferred, quint64 generation);

    std::shared_ptr<AdminEntityApi> m_api;
    std::optional<AdminEntityOf> m_result;
    QString m_lookedUp;
    bool m_looking = false;
    std::optional<QString> m_error;
    std::optional<QString> m_line;
    std::optional<int> m_code;
    QMap<QString, QString> m_errors;
    quint64 m_generation = 0;
    Liveness m_live;
};

}  // namespace zk
