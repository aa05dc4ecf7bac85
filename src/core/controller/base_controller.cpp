#include "core/controller/base_controller.h"

#include "core/controller/auth_logout.h"
#include "core/controller/controller_diagnostics.h"
#include "core/controller/dialogs.h"
#include "core/controller/frame_scheduler.h"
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
T* required(T* given, const char* name) {
    if (!given) throw std::logic_error(std::string("a controller is built without ") + name);
    return given;
}

template <typename T>
T& present(T* field, const char* name) {
    if (!field) throw std::logic_error(std::string(name) + " was not given to this controller");
    return *field;
}
}  // namespace base_controller_detail

Dialogs* windowDialogs() { return tryFind<Dialogs>(); }

BaseController::BaseController(QObject* parent) : QObject(parent) {}

BaseController::BaseController(const ControllerServices& services, QObject* parent)
    : QObject(parent),
      m_themes(base_controller_detail::required(services.themes, "themes")),
      m_httpProvider(base_controller_detail::required(services.httpProvider, "httpProvider")),
      m_storage(base_controller_detail::required(services.storage, "storage")) {}

BaseController::~BaseController() = default;

void BaseController::onInit() {}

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
    followLanguage();
}

void BaseController::followLanguage() {
    const QString language = presentLanguageCode();
    if (language == m_language) return;
    m_language = language;
    retranslate();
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
    if (auto* dialogs = windowDialogs()) dialogs->closeGetDialog(result);
}

QCoro::Task<> BaseController::onLogout(AuthLogout* session) {
    Dialogs* dialogs = windowDialogs();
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
    if (!session) {
        qWarning() << "logout: no session to sign out";
        co_return;
    }
    co_await session->logout();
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
