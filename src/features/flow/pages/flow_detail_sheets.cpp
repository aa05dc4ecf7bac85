/*
 * Keeps the input of the two sheets and carries it to the controller. Both send() methods take the
 * same route: check the input, ask through the controller, check again that sheet and controller
 * are still there, raise the busy flag, await the action, then emit finished if it succeeded. The
 * reject sheet has two modes, fixed at construction by whether the instance lists reject codes: a
 * picked code or a typed comment. The controller is held through a QPointer, as it may go first.
 */
#include "features/flow/pages/flow_detail_sheets.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/flow/pages/flow_detail_controller.h"
#include "models/flow/common/flow_reject_codes.h"
#include "services/flow/engine/flow_badges.h"
#include "services/flow/engine/flow_registries.h"

namespace zk {

namespace flow_detail_sheets_detail {

// Clears a sheet's busy flag however its action ends.
struct SheetBusy {
    // Held as a plain QObject so that both sheet classes can use this one type. The flag lies
    // inside the owner and must not be touched once that is gone.
    QPointer<QObject> owner;
    Rx<bool>* flag;
    ~SheetBusy() {
        if (owner) flag->set(false);
    }
};

}  // namespace flow_detail_sheets_detail

FlowRejectSheet::FlowRejectSheet(FlowDetailController& controller, FlowNode node, QObject* parent)
    : QObject(parent), m_controller(&controller), m_node(std::move(node)) {
    // Codes, type and nodes are copied once, so a reload while the sheet is open does not change
    // what it offers. With no instance loaded the lists stay empty and the sheet asks for a
    // comment.
    if (const std::optional<FlowDetail>& shown = controller.detail().get()) {
        m_codes = shown->rejectcodes;
        m_biztype = shown->biztype;
        m_nodes = shown->nodes;
    }
    m_comment.text().changes(this, [this](const QString&) { m_commentError.set(QString()); });
}

// Null when the controller has gone, has no registries or knows no codes for this type; callers
// have to provide a fallback.
const FlowRejectCodes* FlowRejectSheet::registered() const {
    if (!m_controller || !m_controller->registries()) return nullptr;
    return m_controller->registries()->rejectCodesOf(m_biztype);
}

QString FlowRejectSheet::hint() const {
    if (m_node.reject == 3) return zk::tr(QStringLiteral("flow_reject_hint_void"));
    if (m_node.reject == 2) {
        for (const FlowNode& n : m_nodes) {
            // Names the target only if it is set and found among the nodes. With target "b" and
            // nodes "a" and "b" the hint carries the label of "b"; an unknown target falls through
            // to the previous-step hint.
            if (!m_node.target.isEmpty() && n.key == m_node.target)
                return zk::tr(QStringLiteral("flow_reject_hint_to"), {{QStringLiteral("name"), flowNodeLabel(n)}});
        }
    }
    return zk::tr(QStringLiteral("flow_reject_hint_prev"));
}

QString FlowRejectSheet::verb() const {
    const FlowRejectCodes* codes = registered();
    // The registered verb counts only when the instance itself has codes; otherwise the node's
    // reject value picks between voiding and returning.
    if (!m_codes.isEmpty() && codes) return zk::tr(codes->verb);
    return zk::tr(m_node.reject == 3 ? QStringLiteral("flow_void_verb") : QStringLiteral("flow_return_verb"));
}

QString FlowRejectSheet::codeLabel(int code) const { return flowRejectCodeLabel(registered(), code); }

QString FlowRejectSheet::redoOf(int code) const {
    const FlowRejectCodes* codes = registered();
    // redo is an optional function of the registration, so it is tested before the call.
    return codes && codes->redo ? codes->redo(code) : QString();
}

void FlowRejectSheet::pick(int code) {
    // A pick during sending is ignored, so the marked code stays the one being sent.
    if (m_busy.get()) return;
    m_picked.set(code);
    m_missingCode.set(false);
}

void FlowRejectSheet::submit() { runDetached(send(), "flow reject sheet"); }

QCoro::Task<bool> FlowRejectSheet::send() {
    if (m_busy.get() || !m_controller) co_return false;
    QPointer<FlowRejectSheet> self(this);
    ConfirmDialogArgs ask;
    ask.danger = true;
    ask.confirmText = verb();
    // code and text are locals filled before the question, so what is sent is what was asked
    // about, even if the input changes meanwhile. Code 0 stands for the comment mode and selects
    // the call further down.
    int code = 0;
    QString text;
    if (m_codes.isEmpty()) {
        text = m_comment.value().trimmed();
        if (text.isEmpty()) {
            m_commentError.set(zk::tr(QStringLiteral("flow_comment_required")));
            co_return false;
        }
        ask.title = verb();
        ask.content = zk::tr(m_node.reject == 3 ? QStringLiteral("flow_void_confirm") : QStringLiteral("flow_return_confirm"));
    } else {
        if (!m_picked.get()) {
            m_missingCode.set(true);
            co_return false;
        }
        code = *m_picked.get();
        const FlowRejectCodes* codes = registered();
        ask.title = codes && !codes->confirmTitle.isEmpty() ? zk::tr(codes->confirmTitle) : verb();
        const QString redo = redoOf(code);
        // Two lines: the code's label, then what must be redone for it, or the general hint when
        // redoOf gives an empty string.
        ask.content = codeLabel(code) + QLatin1Char('\n') + (redo.isEmpty() ? hint() : redo);
    }
    auto asked = m_controller->confirm(std::move(ask));
    const bool yes = co_await asked;
    // The order matters: self comes first because m_shown and m_controller are members of a sheet
    // that may have been destroyed while the question was open.
    if (!self || !yes || !m_shown || !m_controller) co_return false;
    m_busy.set(true);
    bool ok = false;
    {
        flow_detail_sheets_detail::SheetBusy busy{QPointer<QObject>(this), &m_busy};
        if (code > 0) {
            auto rejecting = m_controller->rejectWithCode(code);
            ok = co_await rejecting;
        } else {
            auto rejecting = m_controller->reject(text);
            ok = co_await rejecting;
        }
        if (!self) co_return false;
    }
    // After a failure the sheet stays open with its input, ready for another try.
    if (ok) Q_EMIT finished();
    co_return ok;
}

FlowTerminateSheet::FlowTerminateSheet(FlowDetailController& controller, QObject* parent)
    : QObject(parent), m_controller(&controller) {
    m_comment.text().changes(this, [this](const QString&) { m_commentError.set(QString()); });
}

void FlowTerminateSheet::submit() { runDetached(send(), "flow terminate sheet"); }

// Same sequence as the reject sheet with a comment as the only input; one of nothing but spaces
// counts as missing and is stopped before the question.
QCoro::Task<bool> FlowTerminateSheet::send() {
    if (m_busy.get() || !m_controller) co_return false;
    QPointer<FlowTerminateSheet> self(this);
    const QString text = m_comment.value().trimmed();
    if (text.isEmpty()) {
        m_commentError.set(zk::tr(QStringLiteral("flow_comment_required")));
        co_return false;
    }
    ConfirmDialogArgs ask{zk::tr(QStringLiteral("flow_terminate_title")), zk::tr(QStringLiteral("flow_terminate_confirm")),
                          zk::tr(QStringLiteral("flow_terminate")), {}, true};
    auto asked = m_controller->confirm(std::move(ask));
    const bool yes = co_await asked;
    if (!self || !yes || !m_shown || !m_controller) co_return false;
    m_busy.set(true);
    bool ok = false;
    {
        flow_detail_sheets_detail::SheetBusy busy{QPointer<QObject>(this), &m_busy};
        auto terminating = m_controller->terminate(text);
        // Also true when the request was sent but got no answer, so the sheet closes in that case
        // too.
        ok = co_await terminating;
        if (!self) co_return false;
    }
    if (ok) Q_EMIT finished();
    co_return ok;
}

}  // namespace zk
