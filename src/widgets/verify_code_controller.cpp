#include "widgets/verify_code_controller.h"
#include "core/json.h"
#include "widgets/kit_ports.h"

#include "core/net/http_provider.h"
#include "core/net/verify_code_sender.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "core/text/core_util.h"
#include "core/translator.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zk {

VerifyCodeController::VerifyCodeController(TextController* text, FocusNode* nextFocus, Options options, QObject* parent)
    : QObject(parent), m_ownText(text ? nullptr : std::make_unique<TextController>()),
      m_text(text ? text : m_ownText.get()), m_focus(std::make_unique<FocusNode>()), m_nextFocus(nextFocus),
      m_options(std::move(options)),
      m_unreachable(m_options.unreachable ? m_options.unreachable : std::make_shared<ChannelSet>()) {
    if (m_options.time) {
        m_time = *m_options.time;
    } else if (const TimeSource* registered = kitPort(kitPorts().time)) {
        m_time = *registered;
    }
    m_sendLabel.set(zk::tr(QStringLiteral("send")));
}

VerifyCodeController::~VerifyCodeController() { stopCountdown(); }

std::optional<QString> VerifyCodeController::onVerifyCodeValid(const QString& text) const {
    if (text.isEmpty()) return zk::tr(QStringLiteral("required"));
    if (!CoreUtil::isVerifyCode(text)) return zk::tr(QStringLiteral("must_6_number"));
    if (m_options.confirm && text != m_options.confirm->value()) return zk::tr(QStringLiteral("newWithConfirmErr"));
    return std::nullopt;
}

void VerifyCodeController::onPaste() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    const QString text = clipboard->text();
    if (text.isEmpty()) return;
    m_text->setText(text);
}

QCoro::Task<std::optional<Result>> VerifyCodeController::onSend(QString channel) {
    if (m_sending || m_timer) co_return std::nullopt;
    m_sending = true;
    Json body = Json::object();
    if (m_apiParams.is_object()) {
        for (auto it = m_apiParams.begin(); it != m_apiParams.end(); ++it) {
            if (!it.value().is_null()) body[it.key()] = it.value();
        }
    }
    if (!channel.isEmpty()) body["channel"] = toStd(channel);
    m_reqCode.set(QString());
    const bool silent = channel == QStringLiteral("device");

    VerifyCodeSender* sender = m_options.sender ? m_options.sender : kitPort(kitPorts().codeSender);
    if (!sender) {
        m_sending = false;
        const Result missing = Result::fromError(zk::tr(QStringLiteral("failed")));
        SnackbarUtil::show(missing);
        co_return missing;
    }
    QPointer<VerifyCodeController> guard(this);
    Result result;
    try {
        auto send = sender->sendVerifyCode(m_apiUrl, std::move(body), silent);
        result = co_await send;
    } catch (...) {
        if (guard) guard->m_sending = false;
        throw;
    }
    if (!guard) co_return result;
    if (result.isSuccess()) {
        m_reqCode.set(parseReqCode(result.value()));
        m_timer = m_time.periodic(kTickMs, [this] { tick(); });
        m_sending = false;
        co_return result;
    }
    if (result.key() == QLatin1String(kDeviceUnreachable)) m_unreachable->insert(QStringLiteral("device"));
    if (silent && ownToastAfterSilent(result)) SnackbarUtil::show(result);
    m_sending = false;
    co_return result;
}

QString VerifyCodeController::parseReqCode(const std::optional<Json>& value) {
    if (!value || !value->is_object()) return {};
    const auto it = value->find("reqcode");
    if (it == value->end() || !it->is_string()) return {};
    const QString code = toQString(it->get<std::string>());
    if (code.size() != 5) return {};
    for (const QChar c : code) {
        if (c < u'0' || c > u'9') return {};
    }
    return code;
}

bool VerifyCodeController::ownToastAfterSilent(const Result& result) {
    if (result.key() == QLatin1String(kDeviceUnreachable)) return false;
    return shouldToast(result);
}

void VerifyCodeController::tick() {
    const int left = m_countdown.get() - 1;
    if (left < 1) {
        resetCountdown();
        return;
    }
    m_countdown.set(left);
    m_sendLabel.set(zk::tr(QStringLiteral("verify_countdown"), {{QStringLiteral("n"), QString::number(left)}}));
}

void VerifyCodeController::resetCountdown() {
    m_sendLabel.set(zk::tr(QStringLiteral("send")));
    m_timer.reset();
    m_countdown.set(kCountdownSec);
}

void VerifyCodeController::stopCountdown() {
    if (!m_timer) return;
    resetCountdown();
}

}  // namespace zk
