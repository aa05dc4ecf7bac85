// The account's identity verification record as the server keeps it: an
// immutable value with the review steps. Reading is typed: a value of the
// wrong JSON type fails the whole parse with ModelTypeError.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

#include <cstddef>

namespace zk {

// One review step of a KycInfo. It has getters but no setters, so an instance changes only when a
// whole new value is assigned to it.
class KycStepView {
public:
    KycStepView() = default;
    KycStepView(int step, QString status, QString time, qint64 timeMs, int rejectcode);

    static KycStepView fromJson(const Json& map);
    Json toJson() const;
    QString toString() const;

    int step() const { return m_step; }
    const QString& status() const { return m_status; }
    const QString& time() const { return m_time; }
    // Read from "time_ms" independently of time(); neither is derived from the other, so one can
    // be set while the other is empty or 0.
    qint64 timeMs() const { return m_timeMs; }
    int rejectcode() const { return m_rejectcode; }

    bool operator==(const KycStepView&) const = default;

private:
    int m_step = 0;
    QString m_status;
    QString m_time;
    qint64 m_timeMs = 0;
    int m_rejectcode = 0;
};

// Apart from copies, outside code can obtain only a default record or one built by fromJson,
// because there is no constructor that takes fields and no setter.
class KycInfo {
public:
    KycInfo() = default;

    // Missing keys and null take the defaults; "editable" defaults to true.
    static KycInfo fromJson(const Json& map);
    Json toJson() const;
    QString toString() const;

    const QString& sn() const { return m_sn; }
    int state() const { return m_state; }
    int level() const { return m_level; }
    int doctype() const { return m_doctype; }
    const QString& country() const { return m_country; }
    const QString& realname() const { return m_realname; }
    const QString& idno() const { return m_idno; }
    const QString& birthday() const { return m_birthday; }
    const QString& expire() const { return m_expire; }
    const QString& frontkey() const { return m_frontkey; }
    const QString& backkey() const { return m_backkey; }
    const QString& facekey() const { return m_facekey; }
    int rejectcode() const { return m_rejectcode; }
    const QString& updatetime() const { return m_updatetime; }
    bool editable() const { return m_editable; }
    bool masked() const { return m_masked; }
    bool hasfront() const { return m_hasfront; }
    bool hasback() const { return m_hasback; }
    bool hasface() const { return m_hasface; }
    // Read-only: the record is a value.
    const QList<KycStepView>& steps() const { return m_steps; }
    int redostep() const { return m_redostep; }

    // Compares all members, including the steps in order. A new member is covered automatically
    // here, but not in qHash or toJson.
    bool operator==(const KycInfo&) const = default;

private:
    QString m_sn;
    int m_state = 0;
    int m_level = 0;
    int m_doctype = 0;
    QString m_country;
    QString m_realname;
    QString m_idno;
    QString m_birthday;
    QString m_expire;
    QString m_frontkey;
    QString m_backkey;
    QString m_facekey;
    int m_rejectcode = 0;
    QString m_updatetime;
    // Keep in step with the default that fromJson passes for "editable"; otherwise a default
    // record and one read from {} would differ.
    bool m_editable = true;
    bool m_masked = false;
    bool m_hasfront = false;
    bool m_hasback = false;
    bool m_hasface = false;
    // Empty for a missing, null or empty "steps" alike, so these cases cannot be told apart after
    // parsing.
    QList<KycStepView> m_steps;
    int m_redostep = 0;
};

size_t qHash(const KycStepView& v, size_t seed = 0);
// Together with operator== this lets records serve as QHash keys and QSet members.
size_t qHash(const KycInfo& v, size_t seed = 0);

}  // namespace zk
