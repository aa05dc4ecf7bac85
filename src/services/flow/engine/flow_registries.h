// What other features plug into the flow engine: the forms of their business
// types, custom detail views, reject reasons, the failure keys of their acts
// under step-up and the confirmation of a last approval. One FlowRegistries is
// owned by the composition root and filled by the features' register functions
// before any page exists; a write replaces the entry under its key whole, and
// nothing is removed.
#pragma once

#include "core/json.h"
#include "models/flow/common/flow_records.h"
#include "models/flow/common/flow_reject_codes.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace zk {

class FlowFormEditor;

// One read-only row of a form's data.
struct FlowField {
    QString label;
    QString value;
    bool selectable = false;  // may be selected, copied and wrap
    bool mono = false;
    // Shown in place of the value when set.
    std::function<QWidget*(QWidget* parent)> child = {};
};

struct FlowFormSpec {
    // The editor of the form: (its state key, the initial data, busy, parent).
    std::function<FlowFormEditor*(const QString& key, const Json& initial, bool busy, QWidget* parent)> build;
    // The rows that show saved data.
    std::function<QList<FlowField>(const Json& data)> view;
};

// Shown above the approve button; the button stays disabled while one is set.
struct FlowApproveGate {
    QString message;
    bool warn = false;
    QString key;
    bool operator==(const FlowApproveGate&) const = default;
};

// What a custom detail view may ask of the instance page that hosts it.
class FlowDetailHost {
public:
    virtual ~FlowDetailHost() = default;
    virtual QCoro::Task<> load() = 0;
    virtual void setApproveGate(std::optional<FlowApproveGate> gate) = 0;
    // Calls fn with the error key of each failed action, while ctx lives.
    virtual void watchActFailures(QObject* ctx, std::function<void(const QString& key)> fn) = 0;
};

struct FlowDetailViewSpec {
    std::function<QWidget*(const FlowDetail& detail, FlowDetailHost& host, QWidget* parent)> build;
    // The gate to install when the instance first loads, if any.
    std::function<FlowApproveGate()> gate = {};
};

// The confirmation of the approval that completes a flow: translation keys.
struct FlowFinalConfirm {
    QString title;
    QString body;
    QString verb;
};

class FlowRegistries {
public:
    // All forms of a business type at once, by form code.
    void registerForms(const QString& biztype, QMap<QString, FlowFormSpec> forms) { m_forms[biztype] = std::move(forms); }
    void registerDetailView(const QString& viewKey, FlowDetailViewSpec spec) { m_views[viewKey] = std::move(spec); }
    void registerRejectCodes(const QString& biztype, FlowRejectCodes codes) { m_rejectCodes[biztype] = std::move(codes); }
    void registerActFailKeys(const QString& biztype, QSet<QString> keys) { m_actFailKeys[biztype] = std::move(keys); }
    void registerFinalConfirm(const QString& biztype, FlowFinalConfirm confirm) {
        m_finalConfirms[biztype] = std::move(confirm);
    }

    // None when the type or the form is not registered.
    const FlowFormSpec* formOf(const QString& biztype, const QString& code) const;
    const FlowDetailViewSpec* detailViewOf(const QString& viewKey) const;
    const FlowRejectCodes* rejectCodesOf(const QString& biztype) const;
    const QSet<QString>* actFailKeysOf(const QString& biztype) const;
    const FlowFinalConfirm* finalConfirmOf(const QString& biztype) const;

    // The keys of each registry, sorted: what start-up registered.
    QStringList formTypes() const;
    QStringList formCodes(const QString& biztype) const;
    QStringList detailViewKeys() const;
    QStringList rejectCodeTypes() const;
    QStringList actFailTypes() const;
    QStringList finalConfirmTypes() const;

    // flowRejectCodeLabel and flowStepComment over the registered reject codes.
    QString rejectCodeLabel(const QString& biztype, int code) const;
    QString stepComment(const QString& biztype, const QString& comment, qint64 sn, bool hasRejectCodes) const;

private:
    QHash<QString, QMap<QString, FlowFormSpec>> m_forms;
    QHash<QString, FlowDetailViewSpec> m_views;
    QHash<QString, FlowRejectCodes> m_rejectCodes;
    QHash<QString, QSet<QString>> m_actFailKeys;
    QHash<QString, FlowFinalConfirm> m_finalConfirms;
};

}  // namespace zk
