// The state of the instance page's reject and terminate sheets: the comment
// or the picked reject code, their errors and the busy flag. Submitting asks
// through the controller's confirmation, then acts; the sheet closes
// (finished) only when the action succeeded.
#pragma once

#include "core/rx.h"
#include "models/flow/common/flow_records.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class FlowDetailController;
struct FlowRejectCodes;

class FlowRejectSheet : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxComment = 512;

    FlowRejectSheet(FlowDetailController& controller, FlowNode node, QObject* parent = nullptr);

    const FlowNode& node() const { return m_node; }
    // The loaded instance's reject codes (empty: the comment is asked instead).
    const QList<int>& codes() const { return m_codes; }
    const QString& biztype() const { return m_biztype; }
    // Translated: the subtitle, and the button's and question's verb.
    QString hint() const;
    QString verb() const;
    QString codeLabel(int code) const;
    // What the applicant must redo for a code; "" when nothing is registered.
    QString redoOf(int code) const;

    TextController& comment() { return m_comment; }
    const Rx<QString>& commentError() const { return m_commentError; }
    const Rx<std::optional<int>>& picked() const { return m_picked; }
    const Rx<bool>& missingCode() const { return m_missingCode; }
    const Rx<bool>& busy() const { return m_busy; }

    void pick(int code);
    // The view's submit button.
    void submit();
    // Checks, asks, rejects; true when the sheet is to close.
    QCoro::Task<bool> send();
    // The sheet went away: a question answered later acts no more.
    void dismissed() { m_shown = false; }

Q_SIGNALS:
    void finished();

private:
    const FlowRejectCodes* registered() const;

    QPointer<FlowDetailController> m_controller;
    FlowNode m_node;
    QList<int> m_codes;
    QString m_biztype;
    QList<FlowNode> m_nodes;
    TextController m_comment;
    Rx<QString> m_commentError;
    Rx<std::optional<int>> m_picked;
    Rx<bool> m_missingCode{false};
    Rx<bool> m_busy{false};
    bool m_shown = true;
};

class FlowTerminateSheet : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxComment = 500;

    explicit FlowTerminateSheet(FlowDetailController& controller, QObject* parent = nullptr);

    TextController& comment() { return m_comment; }
    const Rx<QString>& commentError() const { return m_commentError; }
    const Rx<bool>& busy() const { return m_busy; }

    void submit();
    QCoro::Task<bool> send();
    void dismissed() { m_shown = false; }

Q_SIGNALS:
    void finished();

private:
    QPointer<FlowDetailController> m_controller;
    TextController m_comment;
    Rx<QString> m_commentError;
    Rx<bool> m_busy{false};
    bool m_shown = true;
};

}  // namespace zk
