/*
 * Keeps the records of staged wallets in the key-value box and moves a staged wallet into an
 * account, either right after sign-in or later with the password typed again. The box is read
 * afresh for each lookup, while m_live marks in memory the numbers a running flow is using, so
 * that the sweep and the pending lookups pass them by. An adoption first writes the target account
 * into the record and then runs moveWallet, so an interrupted one can be found by that target and
 * resumed. A staged wallet leaves through discard, which drops the record last; a vault entry that
 * could not be deleted therefore stays listed. WalletAdoptResume puts the password sheet and the
 * messages on top of resumeAdopt.
 */
#include "features/wallet/setup/wallet_prelogin_stash.h"

#include "core/json.h"
#include "core/caught.h"
#include "core/keep_captures.h"
#include "core/kv_box.h"
#include "core/translator.h"
#include "features/wallet/setup/wallet_flow_controller.h"
#include "models/wallet/common/wallet_exception.h"
#include "platform/wallet_signer.h"
#include "services/wallet/state/wallet_password.h"
#include "services/wallet/state/wallet_store.h"

#include <QRegularExpression>

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace zk {

namespace wallet_prelogin_stash_detail {

// Rethrows the stored exception to learn its type, since an exception_ptr can't be inspected
// directly. The pointer must not be null: rethrowing a null one is undefined. Anything but a
// WalletException counts as no match.
bool isWallet(std::exception_ptr error, std::initializer_list<WalletError> kinds) {
    try {
        std::rethrow_exception(error);
    } catch (const WalletException& e) {
        return std::find(kinds.begin(), kinds.end(), e.error()) != kinds.end();
    } catch (...) {
        return false;
    }
}

QByteArray sodiumRandom(int n) {
    // sodium_init answers 1 when the library is already set up, so calling it each time is fine
    // and only a negative result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium unavailable");
    QByteArray out(n, Qt::Uninitialized);
    randombytes_buf(out.data(), size_t(n));
    return out;
}

}  // namespace wallet_prelogin_stash_detail

bool walletIsStagingSn(const QString& sn) {
    // Anchored at both ends, so a longer text that merely contains such a number doesn't match. No
    // text passes both this test and the account one, as that accepts digits alone; discard relies
    // on this to refuse account numbers.
    static const QRegularExpression kPattern(QRegularExpression::anchoredPattern(QStringLiteral("pl[0-9a-f]{32}")));
    return kPattern.match(sn).hasMatch();
}

bool walletIsAccountSn(const QString& sn) {
    static const QRegularExpression kPattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,64}")));
    return kPattern.match(sn).hasMatch();
}

QString adoptOutcomeText(AdoptOutcome outcome) {
    switch (outcome) {
    case AdoptOutcome::adopted: return QStringLiteral("AdoptOutcome.adopted");
    case AdoptOutcome::sameWallet: return QStringLiteral("AdoptOutcome.sameWallet");
    case AdoptOutcome::differentWallet: return QStringLiteral("AdoptOutcome.differentWallet");
    case AdoptOutcome::failed: return QStringLiteral("AdoptOutcome.failed");
    case AdoptOutcome::pending: return QStringLiteral("AdoptOutcome.pending");
    }
    // Reached only by a value outside the cases above; without a default label the compiler can
    // warn when an outcome is added.
    return {};
}

// Anything but an array gives an empty list. An item needs a text "sn" to be kept; an optional
// field of the wrong type is ignored and leaves its default, so one bad field doesn't lose the
// record of a wallet still in the vault.
QList<WalletStashEntry> walletStashEntries(const Json& stored) {
    QList<WalletStashEntry> out;
    if (!stored.is_array()) return out;
    for (const Json& item : stored) {
        if (item.is_string()) {
            out << WalletStashEntry{toQString(item.get<std::string>()), std::nullopt, {}, 0};
            continue;
        }
        if (!item.is_object() || !item.contains("sn") || !item["sn"].is_string()) continue;
        WalletStashEntry e;
        e.sn = toQString(item["sn"].get<std::string>());
        if (item.contains("at") && item["at"].is_number_integer()) e.at = item["at"].get<qint64>();
        if (item.contains("target") && item["target"].is_string()) e.target = toQString(item["target"].get<std::string>());
        // Counts below 1 stay 0 and large ones are cut to 1000 before the narrowing to int: -3
        // reads as 0 and 5000000000 as 1000.
        if (item.contains("tries") && item["tries"].is_number_integer() && item["tries"].get<qint64>() >= 1)
            e.tries = int(std::min<qint64>(item["tries"].get<qint64>(), 1000));
        out << e;
    }
    return out;
}

// Leaves out fields that hold their default, which walletStashEntries reads back as the same
// default. An entry read from a bare text is written as an object from then on.
Json walletStashJson(const QList<WalletStashEntry>& entries) {
    Json out = Json::array();
    for (const WalletStashEntry& e : entries) {
        Json item{{"sn", e.sn.toStdString()}};
        if (e.at) item["at"] = *e.at;
        if (!e.target.isEmpty()) item["target"] = e.target.toStdString();
        if (e.tries > 0) item["tries"] = e.tries;
        out.push_back(std::move(item));
    }
    return out;
}

// Missing required parts fail here rather than in the middle of an adoption; clock and random
// source fall back to the system ones.
WalletVaultStash::WalletVaultStash(WalletStashDeps deps) : m_deps(std::move(deps)) {
    if (!m_deps.vault || !m_deps.password || !m_deps.stores)
        throw std::logic_error("the pre-login stash needs the vault, the wallet password and the stores");
    if (!m_deps.clock) m_deps.clock = &Clock::system();
    if (!m_deps.random) m_deps.random = &wallet_prelogin_stash_detail::sodiumRandom;
}

KvBox& WalletVaultStash::box() const { return m_deps.box ? m_deps.box() : KvBox::defaultBox(); }

QList<WalletStashEntry> WalletVaultStash::entries() const { return walletStashEntries(box().value(kBoxKey)); }

bool WalletVaultStash::write(const QList<WalletStashEntry>& entries) const {
    return box().put(kBoxKey, walletStashJson(entries));
}

// Changes the entry of sn, or adds one when there is none, and answers whether the box took the
// list. It has no suspension point between reading and writing, so no other coroutine on the same
// thread can slip a change in between.
bool WalletVaultStash::update(const QString& sn, const std::function<void(WalletStashEntry&)>& change) const {
    QList<WalletStashEntry> list = entries();
    const auto it = std::find_if(list.begin(), list.end(), [&](const WalletStashEntry& e) { return e.sn == sn; });
    if (it != list.end()) {
        change(*it);
        // Set after the change, so the date is the time of this call whatever the change did to
        // it. It restarts the stale period that sweep measures.
        it->at = now();
    } else {
        WalletStashEntry e{sn, now(), {}, 0};
        change(e);
        e.at = now();
        list << e;
    }
    return write(list);
}

// Newest first, because resumeAdopt takes the first entry. Undated entries count as 0 and go last,
// and equal dates keep their stored order.
QList<WalletStashEntry> WalletVaultStash::targetedAt(const QString& account) const {
    QList<WalletStashEntry> out;
    for (const WalletStashEntry& e : entries())
        if (e.target == account && walletIsStagingSn(e.sn)) out << e;
    std::stable_sort(out.begin(), out.end(),
                     [](const WalletStashEntry& a, const WalletStashEntry& b) { return a.at.value_or(0) > b.at.value_or(0); });
    return out;
}

QList<WalletStashEntry> WalletVaultStash::pendingFor(const QString& account) const {
    QList<WalletStashEntry> out;
    for (const WalletStashEntry& e : targetedAt(account))
        if (!m_live.contains(e.sn)) out << e;
    return out;
}

// Wider than pendingFor: live numbers and those not shaped like a staging number are included. An
// empty account gives nothing, otherwise it would match the entries that have no target.
QStringList WalletVaultStash::pendingSnsIn(const QString& account) const {
    QStringList out;
    for (const WalletStashEntry& e : entries())
        if (!account.isEmpty() && e.target == account) out << e.sn;
    return out;
}

QStringList WalletVaultStash::registeredSns() const {
    QStringList out;
    for (const WalletStashEntry& e : entries()) out << e.sn;
    return out;
}

void WalletVaultStash::forget(const QString& stagingSn) {
    m_live.remove(stagingSn);
    QList<WalletStashEntry> list = entries();
    const qsizetype before = list.size();
    list.removeIf([&](const WalletStashEntry& e) { return e.sn == stagingSn; });
    // Writes only when an entry really went, so forgetting an unknown number leaves the box
    // untouched.
    if (list.size() != before) write(list);
}

// 16 random bytes give 32 lower-case hex digits, the form walletIsStagingSn demands. The number is
// live from here until an adoption, a discard or forget releases it.
QCoro::Task<QString> WalletVaultStash::newStagingSn() {
    const QByteArray bytes = m_deps.random(16);
    // A short answer would make a number that fails the staging test and that discard would then
    // refuse to delete.
    if (bytes.size() != 16) throw std::runtime_error("secure random source gave too few bytes");
    const QString sn = QStringLiteral("pl") + QString::fromLatin1(bytes.toHex());
    m_live.insert(sn);
    QList<WalletStashEntry> list = entries();
    list << WalletStashEntry{sn, now(), {}, 0};
    write(list);
    co_return sn;
}

// Deletes in a fixed order: vault wallet, local store, record. Only a failed deleteWallet ends it
// early, with the record kept as the one trace of what is still in the vault; errors of the other
// two steps are swallowed.
QCoro::Task<> WalletVaultStash::discard(QString stagingSn) {
    if (!walletIsStagingSn(stagingSn)) throw WalletArgumentError("stagingSn: 不是暂存号码，拒绝删除");
    // Held weakly across the awaits: once the stash is destroyed the pointer expires, and no
    // member may be touched after that.
    m_live.remove(stagingSn);
    // Gone meanwhile: the entry stays for the sweep of a later start.
    const std::weak_ptr<int> alive = m_alive;
    try {
        auto dropping = m_deps.vault->walletDiscardCreated(stagingSn);
        co_await dropping;
    } catch (...) {
    }
    if (alive.expired()) co_return;
    try {
        auto deleting = m_deps.password->deleteWallet(stagingSn);
        co_await deleting;
    } catch (...) {
        // Still in the vault: the entry stays for a later sweep.
        co_return;
    }
    if (alive.expired()) co_return;
    try {
        m_deps.stores->of(stagingSn).clear();
    } catch (...) {
    }
    forget(stagingSn);
}

// For paths whose outcome is already decided: a failing clean-up must not replace it. It also
// swallows the argument error of discard.
QCoro::Task<> WalletVaultStash::discardQuietly(QString staging) {
    try {
        auto discarding = discard(std::move(staging));
        co_await discarding;
    } catch (...) {
    }
}

// Walks a snapshot of the list, so the discards and rewrites inside the loop don't disturb it.
// Each entry has its own try, so one that fails doesn't stop the rest.
QCoro::Task<> WalletVaultStash::sweep() {
    try {
        auto ready = m_deps.vault->walletCapabilityReady();
        co_await ready;
        QString session;
        try {
            session = m_deps.sessionSn ? m_deps.sessionSn() : QString();
        } catch (...) {
        }
        const qint64 at = now();
        for (const WalletStashEntry& e : entries()) {
            try {
                // A malformed number is only struck from the list, as discard would throw on it.
                if (!walletIsStagingSn(e.sn)) {
                    forget(e.sn);
                } else if (m_live.contains(e.sn)) {
                } else if (!e.target.isEmpty() && e.target == session) {
                } else if (e.at && *e.at - at <= kStaleMs) {
                    if (at - *e.at >= kStaleMs) {
                        auto discarding = discard(e.sn);
                        co_await discarding;
                    }
                } else {
                    // Undated, or dated far ahead by a clock that was wrong.
                    QList<WalletStashEntry> list = entries();
                    for (WalletStashEntry& x : list)
                        if (x.sn == e.sn) {
                            x.at = at;
                            break;
                        }
                    write(list);
                }
            } catch (...) {
            }
        }
    } catch (...) {
    }
}

QCoro::Task<AdoptOutcome> WalletVaultStash::adopt(WalletPreloginSessionPtr session, QString sn, QString confirmedAddress) {
    // The sign-in's adoption releases the live mark set by newStagingSn; resumeAdopt passes false
    // because it sets and removes the mark itself.
    auto adopting = adoptWith(std::move(session), std::move(sn), std::move(confirmedAddress), true);
    co_return co_await adopting;
}

// Ends in one of three ways: the staged wallet is moved and discarded, it is discarded without a
// move, or it stays with its target recorded and the answer is pending.
QCoro::Task<AdoptOutcome> WalletVaultStash::adoptWith(WalletPreloginSessionPtr session, QString account,
                                                      QString confirmedAddress, bool releaseLive) {
    if (!session || !walletIsStagingSn(session->stagingSn()) || !walletIsAccountSn(account))
        throw WalletArgumentError("adopt: 号码不对");
    const QString staging = session->stagingSn();
    // Addresses are compared in lower case throughout, since the same EVM address may be written
    // with mixed-case checksum letters.
    const QString address = session->address().toLower();
    auto release = [this, staging, releaseLive] {
        if (releaseLive) m_live.remove(staging);
    };
    // An empty confirmed address skips this check; resumeSteps passes none, having read the
    // address from the vault itself.
    if (!confirmedAddress.isEmpty() && confirmedAddress.toLower() != address) {
        release();
        co_await discardQuietly(staging);
        co_return AdoptOutcome::failed;
    }
    // The target must be stored before anything moves: without it an interrupted move would leave
    // an entry that targetedAt can't find. If it can't be stored, the adoption is given up.
    if (!update(staging, [&](WalletStashEntry& e) { e.target = account; })) {
        release();
        co_await discardQuietly(staging);
        co_return AdoptOutcome::failed;
    }
    // The error is carried out as a value because co_await is not allowed inside a catch handler,
    // and the failure path below has to await a discard.
    auto moving = caught([&] { return moveWallet(session, account, address, release); });
    const Caught<std::optional<AdoptOutcome>> moved = co_await std::move(moving);
    if (moved.error) {
        namespace d = wallet_prelogin_stash_detail;
        release();
        // These errors are taken as final, so the staged wallet goes. Any other error leaves
        // wallet and target in place for a later resume.
        if (d::isWallet(moved.error,
                        {WalletError::wrongPassword, WalletError::notFound, WalletError::invalidMnemonic})) {
            co_await discardQuietly(staging);
            co_return AdoptOutcome::failed;
        }
        co_return AdoptOutcome::pending;
    }
    // The outer optional holds the result of the call, the inner one an outcome. An inner value
    // means moveWallet decided and has already released and discarded; none means the words were
    // imported and the closing steps follow.
    if (*moved.value) co_return **moved.value;
    try {
        // The wallet is already in the account, so a failure to note the backup doesn't change the
        // outcome.
        m_deps.stores->of(account).setBackedUp(true);
    } catch (...) {
    }
    release();
    co_await discardQuietly(staging);
    co_return AdoptOutcome::adopted;
}

// Settles an interrupted adoption without a password where the vault alone can tell. None means
// undecided: no signing support, no wallet under the account yet, or an error, and in these cases
// nothing is discarded.
QCoro::Task<std::optional<AdoptOutcome>> WalletVaultStash::reconcileOne(QString staging, QString account) {
    try {
        auto ready = m_deps.vault->walletCapabilityReady();
        co_await ready;
        if (!m_deps.vault->supportsWalletSigning()) co_return std::nullopt;
        auto stagedExists = m_deps.vault->walletExists(staging);
        if (!co_await stagedExists) {
            co_await discardQuietly(staging);
            co_return AdoptOutcome::failed;
        }
        auto accountExists = m_deps.vault->walletExists(account);
        // With a wallet in both places the move is over, for example when the app stopped between
        // import and discard. Only the account's wallet is kept, and the addresses tell whether
        // the two were the same.
        if (!co_await accountExists) co_return std::nullopt;
        // Both addresses are read before the discard, after which the staged one could no longer
        // be read; a failed read leaves the staged wallet in place.
        auto readingStaged = m_deps.vault->walletAddresses(staging);
        const QString stagedEvm = (co_await readingStaged).evm.toLower();
        auto readingHeld = m_deps.vault->walletAddresses(account);
        const QString heldEvm = (co_await readingHeld).evm.toLower();
        co_await discardQuietly(staging);
        co_return stagedEvm == heldEvm ? AdoptOutcome::sameWallet : AdoptOutcome::differentWallet;
    } catch (...) {
        co_return std::nullopt;
    }
}

// Reconciles each pending entry but answers for the newest alone, even if that is none: with
// results none and then failed, the answer is none. The seen flag tells a first result of none
// from no result yet.
QCoro::Task<std::optional<AdoptOutcome>> WalletVaultStash::reconcilePending(QString account) {
    std::optional<AdoptOutcome> first;
    bool seen = false;
    for (const WalletStashEntry& e : pendingFor(account)) {
        // Marked live while it is worked on, so that a sweep or a second lookup running during the
        // awaits skips it; the mark goes on both ways out.
        m_live.insert(e.sn);
        std::optional<AdoptOutcome> outcome;
        try {
            auto reconciling = reconcileOne(e.sn, account);
            outcome = co_await reconciling;
        } catch (...) {
            m_live.remove(e.sn);
            throw;
        }
        m_live.remove(e.sn);
        if (!seen) first = outcome;
        seen = true;
    }
    co_return first;
}

// Reconciles first, so entries the vault can settle don't lead to a password prompt. What is still
// listed afterwards is pending; an error answers false.
QCoro::Task<bool> WalletVaultStash::hasPendingAdopt(QString account) {
    try {
        auto reconciling = reconcilePending(account);
        co_await reconciling;
        co_return !pendingFor(account).isEmpty();
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<AdoptOutcome> WalletVaultStash::countPending(QString staging) {
    int tries = 0;
    for (const WalletStashEntry& e : entries())
        if (e.sn == staging) {
            tries = e.tries;
            break;
        }
    const int n = tries + 1;
    // kMaxTries is 4: with 3 stored tries n is 4, which is saved and answered as pending; with 4
    // stored n is 5, and the staged wallet is discarded as failed.
    if (n > kMaxTries) {
        co_await discardQuietly(staging);
        co_return AdoptOutcome::failed;
    }
    update(staging, [n](WalletStashEntry& e) { e.tries = n; });
    co_return AdoptOutcome::pending;
}

QCoro::Task<std::optional<AdoptOutcome>> WalletVaultStash::moveWallet(WalletPreloginSessionPtr session, QString account,
                                                                     QString address, std::function<void()> release) {
    const QString staging = session->stagingSn();
    auto ready = m_deps.vault->walletCapabilityReady();
    co_await ready;
    auto checking = m_deps.vault->walletExists(account);
    // A wallet the account already has is never overwritten. The staged one is dropped and the
    // outcome says whether they had the same address.
    if (co_await checking) {
        auto reading = m_deps.vault->walletAddresses(account);
        const wallet::WalletAddresses held = co_await reading;
        release();
        co_await discardQuietly(staging);
        co_return held.evm.toLower() == address ? AdoptOutcome::sameWallet : AdoptOutcome::differentWallet;
    }
    auto readingStaged = m_deps.vault->walletAddresses(staging);
    const wallet::WalletAddresses staged = co_await readingStaged;
    // The vault's staged wallet must be the one the session speaks of, or a wallet other than the
    // one shown would be imported.
    if (staged.evm.toLower() != address) {
        release();
        co_await discardQuietly(staging);
        co_return AdoptOutcome::failed;
    }
    // The salt goes over before the words: the import uses the session's key, and the password
    // gives that key again under the account only with the same salt.
    auto copying = m_deps.password->copySalt(staging, account);
    if (!co_await copying) {
        release();
        co_await discardQuietly(staging);
        co_return AdoptOutcome::failed;
    }
    auto exporting = m_deps.vault->walletExportMnemonic(staging, session->key());
    QString words = co_await exporting;
    // Caught so that the words are overwritten even when the import fails; the error travels on
    // only after that. Filling comes before clear, since clear alone doesn't overwrite the
    // characters.
    auto importing = caught([&] { return m_deps.vault->walletImport(account, words, session->key()); });
    const Caught<void> imported = co_await std::move(importing);
    words.fill(QLatin1Char(' '));
    words.clear();
    imported.rethrow();
    co_return std::nullopt;
}

QCoro::Task<std::optional<AdoptOutcome>> WalletVaultStash::resumeAdopt(QString account, QString password) {
    if (!walletIsAccountSn(account)) throw WalletArgumentError("targetSn: 不是账号号码");
    const QList<WalletStashEntry> targeted = targetedAt(account);
    if (targeted.isEmpty()) co_return std::nullopt;
    const QString staging = targeted.first().sn;
    // Uses targetedAt rather than pendingFor so that a number already being worked on answers
    // pending instead of none, which would mean there is nothing to adopt.
    if (m_live.contains(staging)) co_return AdoptOutcome::pending;
    m_live.insert(staging);
    QByteArray key;
    // The key is passed by reference and lives in this frame, which outlasts the awaited steps, so
    // it can be wiped and the live mark removed before an error is rethrown.
    auto resuming = caught([&] { return resumeSteps(staging, account, password, key); });
    Caught<std::optional<AdoptOutcome>> resumed = co_await std::move(resuming);
    wipeWalletKey(key);
    m_live.remove(staging);
    resumed.rethrow();
    co_return std::move(*resumed.value);
}

QCoro::Task<std::optional<AdoptOutcome>> WalletVaultStash::resumeSteps(QString staging, QString account,
                                                                      QString password, QByteArray& key) {
    auto reconciling = reconcileOne(staging, account);
    const std::optional<AdoptOutcome> reconciled = co_await reconciling;
    if (reconciled) co_return reconciled;
    // An empty change only renews the date, so the entry doesn't turn stale while the adoption is
    // resumed.
    update(staging, [](WalletStashEntry&) {});
    auto deriving = m_deps.password->derive(staging, password);
    key = co_await deriving;
    // Must come before adoptWith, which takes a wrong password as final and discards the staged
    // wallet. Here the error goes to the caller instead, the wallet stays and the password can be
    // typed again.
    auto verifying = m_deps.vault->walletVerifyPassword(staging, key);
    co_await verifying;
    auto reading = m_deps.vault->walletAddresses(staging);
    const QString evm = (co_await reading).evm;
    auto session = std::make_shared<WalletPreloginSession>(staging, key, evm);
    auto adopting = caught([&] { return adoptWith(session, account, {}, false); });
    const Caught<AdoptOutcome> adopted = co_await std::move(adopting);
    session->wipe();
    adopted.rethrow();
    AdoptOutcome outcome = *adopted.value;
    // Only resumed adoptions that end pending are counted; a wrong password throws earlier and
    // costs no try.
    if (outcome == AdoptOutcome::pending) {
        auto counting = countPending(staging);
        outcome = co_await counting;
    }
    co_return outcome;
}

QCoro::Task<> WalletVaultStash::abandonPending(QString account) {
    for (const WalletStashEntry& e : pendingFor(account)) co_await discardQuietly(e.sn);
}

QCoro::Task<bool> WalletAdoptResume::pending(QString account) {
    if (account.isEmpty() || !m_deps.stash) co_return false;
    auto asking = m_deps.stash->hasPendingAdopt(std::move(account));
    co_return co_await asking;
}

QCoro::Task<bool> WalletAdoptResume::stagedExists(QString account) {
    const QStringList staged = m_deps.stash->pendingSnsIn(account);
    if (staged.isEmpty()) co_return false;
    try {
        auto ready = m_deps.vault->walletCapabilityReady();
        co_await ready;
        for (const QString& sn : staged) {
            auto checking = m_deps.vault->walletExists(sn);
            if (co_await checking) co_return true;
        }
        co_return false;
    } catch (...) {
        // When the vault can't answer, the wallet is taken to exist, so that resume doesn't report
        // it as gone on a mere read error.
        co_return true;
    }
}

QCoro::Task<std::optional<WalletAdoptResume::Resumed>> WalletAdoptResume::resume(QString account) {
    // Asked before the resume, which may itself discard the staged wallet; afterwards a failed
    // adoption couldn't be told from a wallet that was already missing.
    auto checking = stagedExists(account);
    const bool existed = co_await checking;
    auto done = std::make_shared<bool>(false);
    auto kept = std::make_shared<std::optional<AdoptOutcome>>();
    WalletVaultStash* stash = m_deps.stash;
    // Captures of a coroutine lambda live in the closure and not in the coroutine frame, so the
    // closure has to outlast each suspended call. The results are shared pointers because the
    // check writes them and this function reads them later.
    auto check = keepCaptures([stash, account, done, kept](QString password) -> QCoro::Task<std::optional<QString>> {
        auto resuming = caught([&] { return stash->resumeAdopt(account, password); });
        const Caught<std::optional<AdoptOutcome>> resumed = co_await std::move(resuming);
        password.fill(QLatin1Char(' '));
        const std::exception_ptr error = resumed.error;
        // No error text means accepted, whatever the outcome: failed and pending also close the
        // sheet and are told by the messages below.
        if (!error) {
            *kept = *resumed.value;
            *done = true;
            co_return std::nullopt;
        }
        try {
            std::rethrow_exception(error);
        } catch (const WalletException& e) {
            if (e.error() == WalletError::wrongPassword) co_return zk::tr(QStringLiteral("wallet_password_wrong"));
        } catch (...) {
        }
        co_return walletUnlockErrorText(error);
    });
    bool ok = false;
    if (m_deps.askPassword) {
        auto asking = m_deps.askPassword(check);
        ok = co_await asking;
    }
    // A sheet that closed without acceptance still counts if the check had finished, because the
    // adoption has then already taken effect and must be reported.
    if (!ok && !*done) co_return std::nullopt;
    const std::optional<AdoptOutcome> outcome = *kept;
    if (m_deps.say && outcome) {
        switch (*outcome) {
        case AdoptOutcome::adopted: m_deps.say(zk::tr(QStringLiteral("wallet_login_adopted")), MessageType::success); break;
        case AdoptOutcome::sameWallet: break;
        case AdoptOutcome::differentWallet: m_deps.say(zk::tr(QStringLiteral("wallet_login_conflict")), MessageType::warn); break;
        case AdoptOutcome::failed:
            m_deps.say(zk::tr(existed ? QStringLiteral("wallet_login_adopt_failed") : QStringLiteral("wallet_login_adopt_gone")),
                       MessageType::warn);
            break;
        case AdoptOutcome::pending: m_deps.say(zk::tr(QStringLiteral("wallet_login_adopt_pending")), MessageType::warn); break;
        }
    }
    co_return Resumed{!existed, outcome};
}

QCoro::Task<bool> WalletAdoptResume::abandon(QString account) {
    // Without a way to confirm nothing is discarded, as giving up deletes the staged wallets.
    if (!m_deps.confirmAbandon) co_return false;
    auto asking = m_deps.confirmAbandon();
    if (!co_await asking) co_return false;
    auto abandoning = m_deps.stash->abandonPending(std::move(account));
    co_await abandoning;
    co_return true;
}

}  // namespace zk
