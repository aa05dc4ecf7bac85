/*
 * Turns the fields of the bank form into one addBank call. The change handlers store values and
 * verdicts such as m_cardCheck and m_nameOk, and ready() and the error getters are worked out from
 * these. runSubmit() asks ready(), sends the form and, once a method id comes back, leaves the
 * page with true as its result. Both coroutines look at a QPointer and isClosed() after their
 * await, before they touch a member again.
 */
#include "features/money/balance/paymethod/pm_add_bank_controller.h"

#include "core/translator.h"

#include <QPointer>

#include <algorithm>

namespace zk {

// m_api is made from the member m_deps, so m_deps must stay declared before it; m_deps.api has to
// be set, unlike done and back, which are tested before use.
PmAddBankController::PmAddBankController(PayMethodPageDeps deps, BalanceBankPicker picker, QString holder,
                                         QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_picker(std::move(picker)), m_api(m_deps.api()),
      m_holder(std::move(holder)) {}

PmAddBankController::~PmAddBankController() = default;

void PmAddBankController::onInit() {
    BaseController::onInit();
    retranslate();
}

void PmAddBankController::onClose() { BaseController::onClose(); }

void PmAddBankController::retranslate() { updateTitle(zk::tr(QStringLiteral("balance_pm_add_bank"))); }

QString PmAddBankController::cardHint() const {
    return m_cardCheck() == CardNoCheck::luhnWarn ? zk::tr(QStringLiteral("balance_pm_card_check")) : QString();
}

// An empty number is an error only once a submit was tried; luhnWarn gives none here because
// cardHint() shows it.
QString PmAddBankController::cardError() const {
    switch (m_cardCheck()) {
    case CardNoCheck::invalid: return zk::tr(QStringLiteral("balance_pm_card_invalid"));
    case CardNoCheck::ibanBad: return zk::tr(QStringLiteral("balance_pm_iban_bad"));
    case CardNoCheck::empty: return m_tried() ? zk::tr(QStringLiteral("balance_pm_card_required")) : QString();
    default: return {};
    }
}

// The local rule goes first, so the server's refusal shows only while the code passes it.
QString PmAddBankController::codeError() const {
    if (!pmBankCodeOk(m_code(), m_country())) return zk::tr(QStringLiteral("balance_pm_bank_code_invalid"));
    return m_serverCodeError();
}

// Name and code count only for a typed bank. A number with luhnWarn still passes: that check warns
// and does not block.
bool PmAddBankController::ready() const {
    if (m_country().isEmpty() || !m_bank()) return false;
    if (m_bank()->typed() && !(m_nameOk() && pmBankCodeOk(m_code(), m_country()))) return false;
    if (m_cardCheck() != CardNoCheck::ok && m_cardCheck() != CardNoCheck::luhnWarn) return false;
    return !m_currencies().isEmpty();
}

// A pick belongs to its country, so a real change drops it with the server's verdict on the code;
// setting the same country again keeps both.
void PmAddBankController::setCountry(const QString& code) {
    if (code == m_country()) return;
    m_country.set(code);
    m_serverCodeError.set(QString());
    m_bank.set(std::nullopt);
}

QCoro::Task<> PmAddBankController::runPick() {
    if (m_country().isEmpty() || m_busy() || !m_picker) co_return;
    QPointer<PmAddBankController> self = this;
    const std::optional<BalanceBankPick> pick = co_await m_picker(m_country(), m_api, m_bank());
    if (!self || isClosed() || !pick) co_return;
    m_bank.set(pick);
}

void PmAddBankController::onBankNameChanged(const QString& text) { m_nameOk.set(pmPlainText(text, 128)); }

void PmAddBankController::onBankCodeChanged(const QString& text) {
    m_code.set(text);
    m_serverCodeError.set(QString());
}

// ready() goes by this stored verdict while runSubmit() reads m_cardNo itself, so each edit of the
// number must be reported here.
void PmAddBankController::onCardChanged(const QString& text) { m_cardCheck.set(checkCardNo(text)); }

void PmAddBankController::setCurrencies(const QStringList& list) { m_currencies.set(list); }

QCoro::Task<> PmAddBankController::runSubmit() {
    if (m_busy()) co_return;
    // Set before ready() is asked, so that a submit stopped by an empty number makes cardError()
    // speak.
    m_tried.set(true);
    if (!ready()) co_return;
    const std::optional<QString> n = normalizeCardNo(m_cardNo.value());
    if (!n) co_return;
    QPointer<PmAddBankController> self = this;
    m_busy.set(true);
    const bool typed = m_bank()->typed();
    try {
        // A typed bank goes out as id "0" with its name and code; a catalogue bank as its id with
        // both left empty.
        const QString bankid = typed ? QStringLiteral("0") : m_bank()->bankid;
        const QString name = typed ? m_bankName.value().trimmed() : QString();
        const QString code = typed ? m_bankCode.value().trimmed() : QString();
        auto call = m_api.addBank(m_country(), bankid, name, code, *n, m_currencies());
        const std::optional<QString> pmid = co_await call;
        if (!self || isClosed()) co_return;
        if (pmid) {
            if (m_deps.done) m_deps.done(zk::tr(QStringLiteral("balance_pm_added")));
            m_busy.set(false);
            if (m_deps.back) m_deps.back(RouteId::balanceMethods, std::any(true));
            co_return;
        }
    } catch (const BalanceApiError& error) {
        if (!self || isClosed()) co_return;
        // Only this refusal is put under the code field, until the code is edited or the country
        // changes.
        if (error.key() == QLatin1String("balance.pm_bank_code_invalid")) {
            const QString message = error.result().message();
            m_serverCodeError.set(message.isEmpty() ? zk::tr(QStringLiteral("balance_pm_bank_code_invalid")) : message);
        }
    } catch (const std::exception&) {
        if (!self || isClosed()) co_return;
    }
    // Reached when no id came back or the call threw: the form stays filled and can be sent again.
    m_busy.set(false);
}

// The empty result differs from the true of a saved method.
void PmAddBankController::leave() const {
    if (m_deps.back) m_deps.back(RouteId::balanceMethods, {});
}

// The pointer form of any_cast gives null for an empty or different argument instead of throwing.
QString pmHolderOf(const std::any& arguments) {
    if (const auto* args = std::any_cast<PayMethodAddArgs>(&arguments)) return args->holder;
    return {};
}

// Blank text has 0 points and fails, whatever max is.
bool pmPlainText(const QString& text, int max) {
    const QString t = text.trimmed();
    int points = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        char32_t c = t[i].unicode();
        // A surrogate pair is joined and counts once: "a" and an emoji are 3 UTF-16 units but 2
        // points. A lone surrogate counts as one.
        if (QChar::isHighSurrogate(c) && i + 1 < t.size() && QChar::isLowSurrogate(t[i + 1].unicode()))
            c = QChar::surrogateToUcs4(char16_t(c), t[++i].unicode());
        ++points;
        if (c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x600 && c <= 0x605) || c == 0x61C ||
            c == 0x6DD || c == 0x70F || c == 0x180E || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
            (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) ||
            (c >= 0xE0000 && c <= 0xE007F))
            return false;
    }
    return points >= 1 && points <= max;
}

}  // namespace zk
