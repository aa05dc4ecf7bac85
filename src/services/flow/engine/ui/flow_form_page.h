// The page that hosts a flow form's editor: a bar with the title, the editor in
// a scrolling body and a submit button. While the data is sent the page is
// busy: the button shows a spinner and the page cannot be left.
//
// Object names: "flow_form_page", its back button "flow_form_back", the title
// "flow_form_title", the editor "flow_form_editor", the button "flow_form_submit".
#pragma once

#include "core/json.h"
#include "services/flow/engine/flow_registries.h"
#include "services/flow/engine/flow_zones.h"
#include "services/flow/engine/ui/flow_form_editor.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QPushButton;

namespace zk {

class AppInlineSpinner;
class ElidedLabel;

// Sends the collected data; true when the server took it.
using FlowFormSubmit = std::function<QCoro::Task<bool>(Json data)>;

class FlowFormPage : public QWidget {
    Q_OBJECT
public:
    static inline const QString kEditorKey = QStringLiteral("flow_form_editor");

    // close is called with true after a successful submit, with false for back.
    FlowFormPage(QString title, const FlowFormSpec& spec, Json initial, FlowFormSubmit submit,
                 std::function<void(bool)> close, QWidget* parent = nullptr);
    ~FlowFormPage() override;

    FlowFormEditor* editor() const { return m_editor; }
    QPushButton* submitButton() const { return m_submitButton; }
    ElidedLabel* title() const { return m_title; }
    bool busy() const { return m_busy; }

    // What the button does: collect, then send unless busy or invalid.
    void submit();
    // What back does: closes with false unless busy.
    void back();

private:
    QCoro::Task<> send(Json data);
    void setBusy(bool busy);

    FlowFormSubmit m_submit;
    std::function<void(bool)> m_close;
    QPointer<FlowFormEditor> m_editor;
    QPushButton* m_submitButton = nullptr;
    QWidget* m_backButton = nullptr;
    AppInlineSpinner* m_spinner = nullptr;
    ElidedLabel* m_title = nullptr;
    bool m_busy = false;
};

// Opens the registered form's editor on the navigator nearest to context (the window's) with
// title, the initial data and submit; true only when it was submitted
// successfully, false when it was left otherwise or cannot be shown.
QCoro::Task<bool> openFlowForm(QWidget* context, Json initial, FlowFormSubmit submit, FlowFormSpec spec,
                               QString title);

// Files item's flow through its form (spec) on the navigator nearest to context,
// started through stepUp: fileThroughFlowForm over openFlowForm.
QCoro::Task<FlowFiled> fileFlowForm(QWidget* context, FlowRepository* repository, StaffStepUpWrite stepUp,
                                    FlowStartItem item, FlowFormSpec spec, Json initial);

}  // namespace zk
