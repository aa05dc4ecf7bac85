/*
 * Connects the step-up dialog's input fields to the controller that holds the verification state.
 * The constructor ties the texts together both ways, builds the field controllers over them and
 * installs one captcha reset hook that fans out to the registered ones. User actions then go to
 * the controller (a captcha answer, a finished authenticator set-up) or to the injected services,
 * with a short message as the reply. The authenticator task runs on the controller, so it checks
 * after its wait that this object is still there. The destructor takes the hook back and clears
 * copied secrets.
 */
#include "features/account/step_up/validate_inputs.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "platform/oauth/external_launchers.h"
#include "services/account/authenticator/authenticator_store.h"
#include "services/clipboard/clipboard_guard.h"


namespace zk {

namespace validate_inputs_detail {

VerifyCodeOptions codeOptions(const ValidateInputsDeps& deps) {
    VerifyCodeOptions o;
    o.sender = deps.sender;
    o.time = deps.time;
    return o;
}

// The send request's body: the account and target of the call being verified.
Json sendParams(const Json& base) {
    // Both keys are always present: a missing one, or a base that is no object, gives "". So
    // {"account": "a1", "amount": 5} becomes {"account": "a1", "target": ""}.
    Json out = Json::object();
    for (const char* key : {"account", "target"}) {
        const auto it = base.is_object() ? base.find(key) : base.end();
        out[key] = base.is_object() && it != base.end() ? *it : Json("");
    }
    return out;
}

}  // namespace validate_inputs_detail

namespace vi = validate_inputs_detail;

// The texts are bound before the field controllers are built over them, so the fields start from
// the controller's current values. All five fields share one focus node. m_guard can read m_deps
// here because m_deps is declared before it.
ValidateInputs::ValidateInputs(ValidateController& controller, ValidateInputsDeps deps, QObject* parent)
    : QObject(parent),
      m_controller(&controller),
      m_deps(std::move(deps)),
      m_codeFocus(std::make_unique<FocusNode>()),
      m_guard(m_deps.clipboard) {
    bind(m_passwordText, controller.passwordText());
    bind(m_tradingText, controller.tradingText());
    bind(m_emailText, controller.emailCodeText());
    bind(m_smsText, controller.smsCodeText());
    bind(m_totpText, controller.totpCodeText());
    m_password = std::make_unique<PasswordController>(&m_passwordText, m_codeFocus.get());
    m_trading = std::make_unique<VerifyCodeController>(&m_tradingText, m_codeFocus.get(), vi::codeOptions(m_deps));
    m_email = std::make_unique<VerifyCodeController>(&m_emailText, m_codeFocus.get(), vi::codeOptions(m_deps));
    m_sms = std::make_unique<VerifyCodeController>(&m_smsText, m_codeFocus.get(), vi::codeOptions(m_deps));
    m_totpCode = std::make_unique<VerifyCodeController>(&m_totpText, m_codeFocus.get(), vi::codeOptions(m_deps));
    // Taken once, at construction: a later change of the base params does not reach the send
    // requests.
    const Json params = vi::sendParams(controller.baseParams());
    m_email->setApiUrl(QString::fromLatin1(kSendEmailPath));
    m_email->setApiParams(params);
    m_sms->setApiUrl(QString::fromLatin1(kSendSmsPath));
    m_sms->setApiParams(params);
    // The controller runs one hook before each new challenge; it runs every live control's.
    QPointer<ValidateInputs> self(this);
    controller.setCaptchaResetHook([self] {
        if (!self) return;
        // Runs over a copy, since a hook may call addResetHook, which erases from and appends to
        // the list. An entry whose context object is gone is skipped.
        const auto hooks = self->m_resetHooks;
        for (const auto& [ctx, hook] : hooks)
            if (ctx) hook();
    });
}

ValidateInputs::~ValidateInputs() {
    // The controller may be gone first; if not, it must drop the hook, which is of no use without
    // this object.
    if (m_controller) m_controller->setCaptchaResetHook({});
    // The dialog closed: a secret copied from it leaves the clipboard now,
    // however it got there; a text the user copied since stays.
    if (m_guard)
        for (const QString& secret : std::as_const(m_copied)) m_guard->clearIfHolds(secret);
}

void ValidateInputs::bind(TextController& text, Rx<QString>& source) {
    // The controller's text is copied before either side is watched, so it wins at the start;
    // afterwards the side that changed last does.
    text.setText(source.get());
    source.changes(this, [&text](const QString& v) { text.setText(v); });
    text.text().changes(this, [&source](const QString& v) { source.set(v); });
}

// Entries with a dead context are dropped on each call, so rebuilt captcha controls do not pile
// up: with A alive and B gone, adding C leaves A and C.
void ValidateInputs::addResetHook(QObject* ctx, std::function<void()> hook) {
    for (auto it = m_resetHooks.begin(); it != m_resetHooks.end();)
        it = it->first ? it + 1 : m_resetHooks.erase(it);
    m_resetHooks.append({QPointer<QObject>(ctx), std::move(hook)});
}

void ValidateInputs::sbsvCaptcha(QList<double> answer) {
    if (m_controller) m_controller->sbsvCaptcha(std::move(answer));
}

void ValidateInputs::say(const QString& text, MessageType type) const {
    if (m_deps.toast) {
        m_deps.toast(text, type);
    } else {
        SnackbarUtil::say(text, type);
    }
}

void ValidateInputs::copySecret() {
    const QString secret = info().get().secret;
    if (secret.isEmpty()) return;
    ClipboardGuard* guard = m_deps.clipboard;
    if (!guard) {
        say(zk::tr(QStringLiteral("copy_unavailable")), MessageType::fail);
        return;
    }
    guard->copy(secret);
    // Remembered once for the destructor, however often the user copies it.
    if (!m_copied.contains(secret)) m_copied.append(secret);
    say(zk::tr(QStringLiteral("key_copied")), MessageType::success);
}

void ValidateInputs::openDownload() {
    const TotpInfo& i = info().get();
    const QString link = !i.web.isEmpty() ? i.web : i.url.startsWith(QLatin1String("http")) ? i.url : QString();
    if (link.isEmpty()) {
        say(zk::tr(QStringLiteral("totp_download_unavailable")), MessageType::fail);
        return;
    }
    const QUrl url(link);
    // Only a web page opens from here; a server link of another scheme does not.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        say(zk::tr(QStringLiteral("totp_download_unavailable")), MessageType::fail);
        return;
    }
    if (m_deps.openUrl) {
        m_deps.openUrl(url);
    } else {
        launchExternal(url);
    }
}

void ValidateInputs::addLocalTwoFa() {
    const QString uri = info().get().url;
    if (uri.isEmpty() || !m_controller) return;
    m_controller->launch(addLocalTask(uri));
}

QCoro::Task<> ValidateInputs::addLocalTask(QString uri) {
    AuthenticatorStore* store = m_deps.authenticator;
    if (!store) {
        say(zk::tr(QStringLiteral("totp_unsupported")), MessageType::fail);
        co_return;
    }
    QPointer<ValidateInputs> self(this);
    // The uri is held by the coroutine itself, so it does not depend on the set-up info staying
    // unchanged during the wait.
    auto adding = store->addFromUri(std::move(uri));
    const AddResult r = co_await adding;
    if (!self) co_return;
    switch (r) {
    // A duplicate counts as success: the secret is already in the store, so the user can go on to
    // the code just the same.
    case AddResult::added:
    case AddResult::duplicate:
        say(zk::tr(r == AddResult::added ? QStringLiteral("totp_added") : QStringLiteral("totp_already_added")),
            MessageType::success);
        // The secret is in this device's authenticator: on to the code step.
        if (m_controller) m_controller->totpFinish();
        break;
    case AddResult::unsupported:
        say(zk::tr(QStringLiteral("totp_unsupported")), MessageType::warn);
        break;
    case AddResult::invalid:
        say(zk::tr(QStringLiteral("totp_add_failed")), MessageType::fail);
        break;
    }
}

}  // namespace zk
