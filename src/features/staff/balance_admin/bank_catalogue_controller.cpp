/*
 * Runs two pages: a list that loads banks for the chosen country, and an edit form for one bank.
 * The list opens the form through a callback, waits until it has gone and loads again. The form
 * keeps its fields in reactive values, marks itself dirty on edits, and sends writes through a
 * wrapper that turns exceptions into an outcome. It closes through onDone, telling whether the
 * server may have changed. After a wait, the coroutines check that their controller still exists
 * and is open before touching it.
 */
#include "features/staff/balance_admin/bank_catalogue_controller.h"

#include "core/translator.h"
#include "services/money/balance/card_no_rules.h"

#include <QPointer>

namespace zk {

// m_api is made from m_deps, so the declaration order of the two members matters.
BankListController::BankListController(BalanceAdminDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_api(m_deps.api ? m_deps.api() : AdminBalanceApi()) {}

BankListController::~BankListController() = default;

void BankListController::onInit() {
    BaseController::onInit();
    retranslate();
    reload();
}

void BankListController::onClose() {
    // Makes the answer of a load still running outdated.
    ++m_generation;
    BaseController::onClose();
}

void BankListController::retranslate() { updateTitle(zk::tr(QStringLiteral("bal_admin_banks"))); }

void BankListController::filter(const QString& country) {
    m_country.set(country);
    // Emptied before loading, so rows of the former country do not linger, and a failed load shows
    // its error in the page, not as a toast.
    m_rows.set({});
    reload();
}

QCoro::Task<> BankListController::load() {
    // Each load takes a new number. If load 1 is still waiting when a filter starts load 2, the
    // counter is 2 and the answer to 1 is dropped, even if it arrives last.
    const quint64 generation = ++m_generation;
    m_loading.set(true);
    m_errorText.set(std::nullopt);
    QPointer<BankListController> self = this;
    try {
        auto call = m_api.banks(m_country());
        QList<AdminBank> banks = co_await call;
        // A newer load (a later filter) or a closed page drops this answer.
        if (!self || isClosed() || generation != m_generation) co_return;
        m_rows.set(std::move(banks));
    } catch (const std::exception& error) {
        if (!self || isClosed() || generation != m_generation) co_return;
        const QString text = adminErrorText(error);
        // Rows already on screen stay usable, so the error goes to a toast; with nothing to show
        // it takes the place of the list.
        if (!m_rows().isEmpty()) {
            if (m_deps.fail) m_deps.fail(text);
        } else {
            m_errorText.set(text);
        }
    }
    // An outdated load has returned before this, so it cannot end the loading state of the newer
    // one.
    m_loading.set(false);
}

QCoro::Task<> BankListController::runOpen(std::optional<AdminBank> bank) {
    if (!m_deps.openBank) co_return;
    // Read before bank is moved away in the call below. An existing bank carries its own country,
    // so the filter is passed just for a new one.
    const QString country = bank ? QString() : m_country();
    QPointer<BankListController> self = this;
    auto shown = m_deps.openBank(std::move(bank), m_api, country);
    co_await shown;
    // Whatever the page answered, the server may have changed.
    if (!self || isClosed()) co_return;
    auto again = load();
    co_await again;
}

void BankListController::leave() const {
    if (m_deps.back) m_deps.back(RouteId::home);
}

BankEditController::BankEditController(BalanceAdminDeps deps, std::optional<AdminBank> bank, AdminBalanceApi api,
                                       QString country, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_bank(std::move(bank)), m_api(std::move(api)) {
    // The fields are set directly and not through the setters, which would mark an untouched form
    // as dirty.
    m_country.set(m_bank ? m_bank->country : country);
    m_name.set(m_bank ? m_bank->name : QString());
    m_nameEn.set(m_bank ? m_bank->nameEn : QString());
    m_code.set(m_bank ? m_bank->code : QString());
    m_seq.set(m_bank ? QString::number(m_bank->seq) : QStringLiteral("0"));
    m_on.set(m_bank ? m_bank->enabled() : true);
}

BankEditController::~BankEditController() = default;

void BankEditController::onInit() {
    BaseController::onInit();
    retranslate();
}

void BankEditController::retranslate() {
    updateTitle(zk::tr(creating() ? QStringLiteral("bal_admin_bank_add") : QStringLiteral("bal_admin_bank_edit")));
}

// An unsaved choice outweighs the stored logo: with a logo on the server, clearing it gives false
// at once, before the save.
bool BankEditController::hasLogo() const {
    const std::optional<QString>& logo = m_newLogo();
    if (!logo) return m_bank && !m_bank->logo.isEmpty();
    return !logo->isEmpty();
}

TextInputFormatter BankEditController::codeFormatter() { return BankCodeFormatter(); }

void BankEditController::setCountry(const QString& country) {
    // Setting the same value again is no edit. The comparison is with the current text, not the
    // stored one: changing "ab" to "abc" and back leaves the form dirty. The other setters work
    // alike.
    if (country == m_country()) return;
    m_country.set(country);
    touch();
}

void BankEditController::setName(const QString& text) {
    if (text == m_name()) return;
    m_name.set(text);
    touch();
}

void BankEditController::setNameEn(const QString& text) {
    if (text == m_nameEn()) return;
    m_nameEn.set(text);
    touch();
}

void BankEditController::setCode(const QString& text) {
    if (text == m_code()) return;
    m_code.set(text);
    touch();
}

void BankEditController::setSeq(const QString& text) {
    if (text == m_seq()) return;
    m_seq.set(text);
    touch();
}

std::optional<QString> BankEditController::countryError() const {
    if (!m_tried() || !m_country().isEmpty()) return std::nullopt;
    return zk::tr(QStringLiteral("bal_admin_bank_country_required"));
}

std::optional<QString> BankEditController::nameError() const {
    if (!m_tried()) return std::nullopt;
    const std::optional<QString> key = adminBankNameError(m_name());
    if (!key) return std::nullopt;
    return zk::tr(*key);
}

std::optional<QString> BankEditController::nameEnError() const {
    if (!m_tried()) return std::nullopt;
    const std::optional<QString> key = adminBankNameEnError(m_nameEn());
    if (!key) return std::nullopt;
    return zk::tr(*key);
}

std::optional<QString> BankEditController::codeError() const {
    if (!m_tried()) return std::nullopt;
    // The check takes the country too, so changing the country can raise or clear this error while
    // the code stays the same.
    const std::optional<QString> key = adminBankCodeError(m_code(), m_country());
    if (!key) return std::nullopt;
    return zk::tr(*key);
}

std::optional<QString> BankEditController::seqError() const {
    if (!m_tried() || adminBankSeq(m_seq())) return std::nullopt;
    return zk::tr(QStringLiteral("bal_admin_bank_seq_invalid"));
}

void BankEditController::logFailure(const char* what, const std::exception& error) const {
    if (m_deps.log)
        m_deps.log(QStringLiteral("balance admin: bank %1 failed: ").arg(QLatin1String(what)) +
                   QString::fromUtf8(error.what()));
}

namespace bank_catalogue_controller_detail {

// A write's outcome; one that threw, a malformed answer, counts as no answer and is told to the log.
template <typename T, typename Call>
QCoro::Task<WriteOutcome<T>> written(Call call, std::function<void(const std::exception&)> logged) {
    // The call itself sits inside the try, so a throw while starting the request is handled like
    // one while waiting for it.
    try {
        auto writing = call();
        co_return co_await writing;
    } catch (const std::exception& error) {
        logged(error);
    }
    co_return WriteOutcome<T>::left();
}

}  // namespace bank_catalogue_controller_detail

std::function<void(const std::exception&)> BankEditController::logged(const char* what) {
    // The callback can run after the page is gone; the guarded pointer then turns it into a no-op.
    QPointer<BankEditController> self = this;
    return [self, what](const std::exception& error) {
        if (self) self->logFailure(what, error);
    };
}

QCoro::Task<> BankEditController::runSave() {
    namespace d = bank_catalogue_controller_detail;
    if (busy()) co_return;
    // Set before the checks, so a refused save makes the field errors visible. The checks below
    // are the same ones the error methods use.
    m_tried.set(true);
    const std::optional<qint64> seq = adminBankSeq(m_seq());
    if (m_country().isEmpty() || adminBankNameError(m_name()) || adminBankNameEnError(m_nameEn()) ||
        adminBankCodeError(m_code(), m_country()) || !seq)
        co_return;
    // There is no wait between the busy check and this line, so a second tap cannot start another
    // save in between.
    m_saving.set(true);
    QPointer<BankEditController> self = this;
    // The lambda refers to seq and this by reference; seq lives in this coroutine's frame, which
    // lasts while the write is awaited.
    auto writing = d::written<QString>(
        [&] {
            // The id "0" stands for a new bank. An unset logo leaves the stored one unchanged,
            // while an empty one clears it.
            return m_api.saveBank(m_bank ? m_bank->bankid : QStringLiteral("0"), m_code().trimmed(), m_country(),
                                  m_newLogo(), m_name().trimmed(), m_nameEn().trimmed(), *seq);
        },
        logged("save"));
    const WriteOutcome<QString> outcome = co_await writing;
    if (!self || isClosed()) co_return;
    m_saving.set(false);
    // Done, or no answer (it may have been saved): the catalogue read again on the way back shows it.
    if (outcome.mayStand()) m_changed = true;
    // A confirmed save clears the dirty mark and shows the toast; an unanswered one closes the
    // page without claiming success.
    if (outcome.isDone()) {
        m_dirty.set(false);
        if (m_deps.done) m_deps.done(zk::tr(QStringLiteral("saved")));
    }
    // Comes last because it closes the page. After a refusal the form stays open with its edits.
    if (outcome.mayStand() && onDone) onDone(true);
}

QCoro::Task<> BankEditController::runToggle(bool value) {
    namespace d = bank_catalogue_controller_detail;
    // A new bank has no id to switch, and the call below reads m_bank without a further check.
    if (creating() || m_switching()) co_return;
    m_switching.set(true);
    QPointer<BankEditController> self = this;
    auto writing = d::written<Json>([&] { return m_api.setBankState(m_bank->bankid, value); }, logged("state"));
    const WriteOutcome<Json> outcome = co_await writing;
    if (!self || isClosed()) co_return;
    m_switching.set(false);
    // The switch moves once the server has confirmed, so a refusal leaves it where it was. The
    // dirty mark is not touched, as the state is already stored.
    if (outcome.isDone()) m_on.set(value);
    if (outcome.mayStand()) m_changed = true;
    // No answer: the switch may have been made. The catalogue read again on the way back shows it.
    if (outcome.isUnknown() && onDone) onDone(true);
}

QCoro::Task<> BankEditController::runPickLogo() {
    if (busy()) co_return;
    // Covers both the picking and the upload, so save and clear are refused until the key has
    // arrived or the attempt has ended.
    m_logoBusy.set(true);
    QPointer<BankEditController> self = this;
    try {
        auto pick = m_api.pickLogo();
        std::optional<AdminBankLogoFile> file = co_await pick;
        if (!self || isClosed()) co_return;
        if (file) {
            // Kept for the preview before the file is moved into the upload.
            const QByteArray bytes = file->bytes;
            auto upload = m_api.uploadLogo(std::move(*file));
            const std::optional<QString> key = co_await upload;
            if (!self || isClosed()) co_return;
            if (!key) {
                if (m_deps.fail) m_deps.fail(zk::tr(QStringLiteral("bal_admin_bank_logo_upload_failed")));
            } else {
                // The upload yields just a key; the bank takes on the logo when the form is saved,
                // hence the dirty mark.
                m_newLogo.set(*key);
                m_picked.set(bytes);
                touch();
            }
        }
    } catch (const std::exception& error) {
        if (!self || isClosed()) co_return;
        logFailure("logo", error);
    }
    m_logoBusy.set(false);
}

void BankEditController::clearLogo() {
    if (busy()) return;
    // Set but empty means "clear on save"; resetting to none would bring the stored logo back.
    m_newLogo.set(QString());
    m_picked.set({});
    touch();
}

QCoro::Task<> BankEditController::runLeave() {
    if (!m_dirty()) {
        if (onDone) onDone(m_changed);
        co_return;
    }
    // With edits and no way to ask, the page stays open, so they are not lost silently.
    if (!m_deps.confirmDiscard) co_return;
    QPointer<BankEditController> self = this;
    auto ask = m_deps.confirmDiscard();
    const bool discard = co_await ask;
    if (!self || isClosed() || !discard) co_return;
    // Discarding drops the form's edits, not what was already written: after a confirmed state
    // switch and a discarded name, this still reports true.
    if (onDone) onDone(m_changed);
}

}  // namespace zk
