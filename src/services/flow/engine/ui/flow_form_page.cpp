#include "services/flow/engine/ui/flow_form_page.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/flow/engine/ui/flow_form_editor.h"
#include "themes/themes.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <any>

namespace zk {

namespace flow_form_page_detail {

// Back arrow, the title cut to one line, and room on the right as wide as the
// arrow so the title stays in the middle.
QWidget* bar(ElidedLabel* title, QToolButton* back) {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("flow_form_bar"));
    bar->setFixedHeight(56);
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setProperty("kit", QStringLiteral("appbar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    back->setObjectName(QStringLiteral("flow_form_back"));
    back->setAutoRaise(true);
    back->setIcon(AppIcons::icon(AppIcon::back, presentThemeColor().primary()));
    back->setIconSize(QSize(24, 24));
    back->setFixedSize(40, 40);
    back->setCursor(Qt::PointingHandCursor);
    back->setProperty("kit", QStringLiteral("iconButton"));
    back->setToolTip(zk::tr(QStringLiteral("back")));
    title->setObjectName(QStringLiteral("flow_form_title"));
    title->setAlignment(Qt::AlignCenter);
    QFont f = KitTextScale::sized(title->font(), 16);
    f.setBold(true);
    title->setFont(f);
    row->addWidget(back);
    row->addWidget(title, 1);
    row->addSpacing(40);
    return bar;
}

}  // namespace flow_form_page_detail

FlowFormPage::FlowFormPage(QString title, const FlowFormSpec& spec, Json initial, FlowFormSubmit submit,
                           std::function<void(bool)> close, QWidget* parent)
    : QWidget(parent), m_submit(std::move(submit)), m_close(std::move(close)) {
    namespace d = flow_form_page_detail;
    setObjectName(QStringLiteral("flow_form_page"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_title = new ElidedLabel(title);
    auto* back = new QToolButton;
    m_backButton = back;
    connect(back, &QToolButton::clicked, this, [this] { this->back(); });
    col->addWidget(d::bar(m_title, back));

    auto* body = new AppFormBody;
    body->setObjectName(QStringLiteral("flow_form_body"));
    if (spec.build) m_editor = spec.build(kEditorKey, initial, false, nullptr);
    if (m_editor) body->addChild(m_editor);

    m_submitButton = new QPushButton(zk::tr(QStringLiteral("flow_submit")));
    m_submitButton->setObjectName(QStringLiteral("flow_form_submit"));
    m_submitButton->setProperty("variant", QStringLiteral("filled"));
    m_submitButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_submitButton->setCursor(Qt::PointingHandCursor);
    auto* inner = new QHBoxLayout(m_submitButton);
    inner->setContentsMargins(0, 0, 0, 0);
    m_spinner = new AppInlineSpinner;
    m_spinner->setColor(presentThemeColor().onPrimary());
    m_spinner->hide();
    inner->addWidget(m_spinner, 0, Qt::AlignCenter);
    connect(m_submitButton, &QPushButton::clicked, this, [this] { this->submit(); });
    body->addChild(m_submitButton);
    col->addWidget(body, 1);

    // While it sends, Escape and the mouse's back button are held from the window.
    new AppBackGuard(this, [this] { return m_busy; });
}

FlowFormPage::~FlowFormPage() = default;

void FlowFormPage::submit() {
    if (m_busy || !m_editor) return;
    std::optional<Json> data = m_editor->collect();
    if (!data) return;
    runDetached(send(std::move(*data)), QStringLiteral("flow form submit"));
}

void FlowFormPage::back() {
    if (m_busy) return;
    if (m_close) m_close(false);
}

QCoro::Task<> FlowFormPage::send(Json data) {
    QPointer<FlowFormPage> guard = this;
    setBusy(true);
    FlowFormSubmit submit = m_submit;
    bool ok = false;
    try {
        if (submit) {
            QCoro::Task<bool> sending = submit(std::move(data));
            ok = co_await sending;
        }
    } catch (...) {
        // The page must not stay held; the error goes on to be reported.
        if (guard) setBusy(false);
        throw;
    }
    if (!guard) co_return;
    setBusy(false);
    if (ok && m_close) m_close(true);
}

void FlowFormPage::setBusy(bool busy) {
    m_busy = busy;
    m_submitButton->setEnabled(!busy);
    m_submitButton->setText(busy ? QString() : zk::tr(QStringLiteral("flow_submit")));
    m_spinner->setVisible(busy);
    m_backButton->setEnabled(!busy);
    if (m_editor) m_editor->setBusy(busy);
}

QCoro::Task<bool> openFlowForm(QWidget* context, Json initial, FlowFormSubmit submit, FlowFormSpec spec,
                               QString title) {
    RootNavigator* nav = context ? nearestNavigator(context) : rootNavigator();
    if (!nav) co_return false;
    auto* page = new FlowFormPage(std::move(title), spec, std::move(initial), std::move(submit),
                                  [nav](bool ok) { nav->pop(std::any(ok)); });
    // The page stands above another one and paints its own background.
    page->setAutoFillBackground(true);
    std::any result;
    try {
        QCoro::Task<std::any> shown = nav->pushPlain(QStringLiteral("flow_form"), {}, page, {});
        result = co_await shown;
    } catch (const std::exception&) {
        co_return false;
    }
    const bool* ok = std::any_cast<bool>(&result);
    co_return ok != nullptr && *ok;
}

QCoro::Task<FlowFiled> fileFlowForm(QWidget* context, FlowRepository* repository, StaffStepUpWrite stepUp,
                                    FlowStartItem item, FlowFormSpec spec, Json initial) {
    if (!repository) co_return FlowFiled::no;
    // Opened before anything is awaited, while context stands.
    FlowFormOpen open = [context, initial, spec, title = item.bizname](std::function<QCoro::Task<bool>(Json)> submit) {
        return openFlowForm(context, initial, std::move(submit), spec, title);
    };
    FlowFormStart start = [repository, stepUp, item](Json data) {
        return startFlow(repository, stepUp, item, std::move(data));
    };
    auto filing = fileThroughFlowForm(std::move(open), std::move(start));
    co_return co_await filing;
}

}  // namespace zk
