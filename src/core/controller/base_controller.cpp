#include "core/controller/base_controller.h"

#include "core/controller/auth_logout.h"
#include "core/controller/controller_diagnostics.h"
#include "core/controller/dialogs.h"
#include "core/controller/frame_scheduler.h"
#include "core/kv_box.h"
#include "core/net/http_provider.h"
#include "core/result.h"
#include "core/translator.h"
#include "core/uncaught_error.h"

#include <QDebug>
#include <QPointer>

#include <exception>
#include <stdexcept>

namespace zk {

namespace base_controller_detail {
template <typename T>
void setOnce(T*& field, T* value, const char* name) {
    if (field) throw std::logic_error(std::string(name) + " is already set");
    field = value;
}

template <typename T>
T* required(T* found, const char* what) {
    if (!found) throw RegistryError(std::string("not registered: ") + what);
    return found;
}

template <typename T>
T& present(T* field, const char* name) {
    if (!field) throw std::logic_error(std::string(name) + " is not set before onInit");
    return *field;
}
}  // namespace base_controller_detail

BaseController::BaseController(QObject* parent) : QObject(parent) {}

BaseController::~BaseController() = default;

void BaseController::onInit() {
    namespace d = base_controller_detail;
    const ControllerServices* services = tryFind<ControllerServices>();
    Themes* themes = d::required(services ? services->themes : nullptr, "Themes");
    HttpProvider* given = services ? services->httpProvider : nullptr;
    HttpProvider* http = d::required(given ? given : tryFind<HttpProvider>(), "HttpProvider");
    if (!KvBox::isOpen(QString())) throw RegistryError("not registered: the default key-value box");
    d::setOnce(m_themes, themes, "themes");
    d::setOnce(m_httpProvider, http, "httpProvider");
    d::setOnce(m_storage, &KvBox::defaultBox(), "storage");
}

void BaseController::onClose() {
    ControllerDiagnostics::noteControllerClosed(*this);
    m_closed = true;
    releaseIfIdle();
}

Themes& BaseController::themes() const { return base_controller_detail::present(m_themes, "themes"); }
HttpProvider& BaseController::httpProvider() const {
    return base_controller_detail::present(m_httpProvider, "httpProvider");
}
KvBox& BaseController::storage() const { return base_controller_detail::present(m_storage, "storage"); }

void BaseController::updateTitle(const QString& text) {
    QPointer<BaseController> guard = this;
    afterFrame([guard, text] {
        if (guard) guard->title().set(text);
    });
}

void BaseController::attachView() {
    ++m_views;
    m_scoped = true;
}

void BaseController::detachView() {
    if (m_views > 0) --m_views;
    releaseIfIdle();
}

void BaseController::detachForm(const FormProvider& provider) {
    if (m_formProvider.isSet() && m_formProvider.scope == provider.scope) m_formProvider = FormProvider{};
}

bool BaseController::validateForm() const {
    if (!m_formProvider.isSet()) return true;
    FormState* state = m_formProvider.state();
    return state ? state->validate() : true;
}

void BaseController::afterFrame(std::function<void()> action) { FrameScheduler::runAfterFrame(std::move(action)); }

void BaseController::launch(QCoro::Task<> task) {
    runDetached(std::move(task), QString::fromUtf8(metaObject()->className()));
}

void BaseController::showSnackBar(const QString& text, MessageType mt) const {
    SnackbarUtil::show(Result::fromMsgWithState(text, static_cast<int>(mt)));
}

void BaseController::closeGetDialog(const QVariant& result) const {
    if (auto* dialogs = tryFind<Dialogs>()) dialogs->closeGetDialog(result);
}

QCoro::Task<> BaseController::onLogout() {
    Dialogs* dialogs = tryFind<Dialogs>();
    if (!dialogs) {
        qWarning() << "logout: no dialog host to confirm with";
        co_return;
    }
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("logout"));
    args.content = zk::tr(QStringLiteral("confirm_logout"));
    args.confirmText = zk::tr(QStringLiteral("logout"));
    const bool confirmed = co_await dialogs->confirmDialog(std::move(args));
    if (!confirmed) co_return;
    // Signing out belongs to the session, so it goes on even when this page
    // closed while the dialog was open; nothing below touches this controller.
    AuthLogout* auth = tryFind<AuthLogout>();
    if (!auth) {
        qWarning() << "logout: no session service registered";
        co_return;
    }
    co_await auth->logout();
}

void BaseController::releaseIfIdle() {
    if (!m_closed || m_views > 0) return;
    if (!m_disposers.empty() && !m_scoped) ControllerDiagnostics::noteUnscopedController(*this);
    std::vector<std::function<void()>> run = std::move(m_disposers);
    m_disposers.clear();
    // Every clean-up runs even when one before it fails; the first failure is
    // passed on once all have had their turn.
    std::exception_ptr first;
    for (auto& action : run) {
        if (!action) continue;
        try {
            action();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

}  // namespace zk
