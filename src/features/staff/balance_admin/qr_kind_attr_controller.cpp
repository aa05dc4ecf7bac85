/*
 * Loads one QR kind's rules, holds the edits staff make to them and writes them back. load() reads
 * the list of kinds and picks the one with this itemid; the setters change the observable fields
 * and mark the form dirty; runSave() checks the rules, sends the fields and reports through
 * onDone; runLeave() asks before edits are dropped. After a wait the coroutines check that the
 * controller still exists and is open, and a generation count drops the answer to an older load.
 */
#include "features/staff/balance_admin/qr_kind_attr_controller.h"

#include "core/translator.h"
#include "services/money/balance/admin_qr_kind_rules.h"

#include <QPointer>

namespace zk {

// m_api is made from m_deps because deps has been moved from by then; this relies on m_deps being
// declared before m_api.
QrKindAttrController::QrKindAttrController(BalanceAdminDeps deps, qint64 itemid, QString name, QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_api(m_deps.api ? m_deps.api() : AdminBalanceApi()),
      m_itemid(itemid),
      m_name(std::move(name)) {}

QrKindAttrController::~QrKindAttrController() = default;

void QrKindAttrController::onInit() {
    BaseController::onInit();
    retranslate();
    reload();
}

void QrKindAttrController::onClose() {
    // Makes a load that is still waiting stale, so its answer is dropped.
    ++m_generation;
    BaseController::onClose();
}

void QrKindAttrController::retranslate() {
    updateTitle(zk::tr(QStringLiteral("bal_admin_qr_title"), {{QStringLiteral("name"), m_name}}));
}

void QrKindAttrController::setPrefixText(const QString& text) {
    if (text == m_prefixText()) return;
    m_prefixText.set(text);
    touch();
}

void QrKindAttrController::setPatternText(const QString& text) {
    if (text == m_patternText()) return;
    m_patternText.set(text);
    touch();
}

void QrKindAttrController::setCurrencies(const QStringList& codes) {
    m_currencies.set(codes);
    touch();
}

std::optional<QString> QrKindAttrController::prefixError() const {
    if (!m_tried()) return std::nullopt;
    return adminQrPrefixesError(adminQrPrefixes(m_prefixText()));
}

std::optional<QString> QrKindAttrController::patternError() const {
    if (!m_tried()) return std::nullopt;
    const std::optional<QString> key = adminQrPatternError(m_patternText());
    if (!key) return std::nullopt;
    return zk::tr(*key);
}

std::optional<QString> QrKindAttrController::currencyError() const { return adminQrCurrencyError(m_currencies()); }

// Applies the rules directly and not through prefixError() and patternError(), which stay silent
// until a save was tried.
bool QrKindAttrController::canSave() const {
    return m_found() && !currencyError() && !adminQrPrefixesError(adminQrPrefixes(m_prefixText())) &&
           !adminQrPatternError(m_patternText());
}

QCoro::Task<> QrKindAttrController::load() {
    const quint64 generation = ++m_generation;
    m_loading.set(true);
    m_errorText.set(std::nullopt);
    QPointer<QrKindAttrController> self = this;
    try {
        auto call = m_api.qrAttrs();
        const QList<BalanceQrKind> kinds = co_await call;
        if (!self || isClosed() || generation != m_generation) co_return;
        std::optional<BalanceQrKind> mine;
        for (const BalanceQrKind& k : kinds) {
            if (k.itemid == m_itemid) {
                mine = k;
                break;
            }
        }
        // A kind missing from the answer is not an error: found turns false, the fields become
        // empty and canSave() refuses.
        m_found.set(mine.has_value());
        m_currencies.set(mine ? mine->currencies : QStringList{});
        m_prefixText.set(mine ? mine->prefixes.join(QLatin1Char('\n')) : QString());
        m_patternText.set(mine ? mine->pattern : QString());
        m_dirty.set(false);
    } catch (const std::exception& error) {
        if (!self || isClosed() || generation != m_generation) co_return;
        m_errorText.set(adminErrorText(error));
    }
    // Cleared last: the view builds its form from the fields when loading ends, so they must hold
    // their new values by then.
    m_loading.set(false);
}

QCoro::Task<> QrKindAttrController::runSave() {
    if (m_saving()) co_return;
    // Set before the check, so that a save stopped by the rules makes the prefix and pattern
    // errors visible.
    m_tried.set(true);
    const QStringList prefixes = adminQrPrefixes(m_prefixText());
    if (!canSave()) co_return;
    m_saving.set(true);
    QPointer<QrKindAttrController> self = this;
    // A write that throws keeps this value and ends as left: the page stays open with its edits.
    WriteOutcome<Json> outcome = WriteOutcome<Json>::left();
    try {
        auto call = m_api.saveQrAttr(m_currencies(), m_itemid, m_patternText(), prefixes);
        outcome = co_await call;
    } catch (const std::exception& error) {
        if (m_deps.log)
            m_deps.log(QStringLiteral("balance admin: qr kind save write failed: ") + QString::fromUtf8(error.what()));
    }
    if (!self || isClosed()) co_return;
    m_saving.set(false);
    switch (outcome.end()) {
        case WriteEnd::done:
            m_dirty.set(false);
            if (m_deps.done) m_deps.done(zk::tr(QStringLiteral("saved")));
            if (onDone) onDone(true);
            break;
        case WriteEnd::unknown:
            // No answer: it may have been saved. The list read again on the way back shows whether.
            if (onDone) onDone(true);
            break;
        case WriteEnd::refused:
        case WriteEnd::left:
            break;
    }
}

QCoro::Task<> QrKindAttrController::runLeave() {
    if (!m_dirty()) {
        if (onDone) onDone(std::nullopt);
        co_return;
    }
    // Changes are not dropped unasked, so without a dialog to ask with the page stays open.
    if (!m_deps.confirmDiscard) co_return;
    QPointer<QrKindAttrController> self = this;
    auto ask = m_deps.confirmDiscard();
    const bool discard = co_await ask;
    if (!self || isClosed() || !discard) co_return;
    if (onDone) onDone(false);
}

}  // namespace zk
