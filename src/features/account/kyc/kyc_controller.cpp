/*
 * Drives the identity verification page: it loads the record, publishes it with a phase, and turns
 * taps into a visit to the document page, a commit or a discard. The work runs in coroutines that
 * can outlast the controller, so after waiting they check a QPointer and isClosed before going on.
 * Loads carry tickets, so an outdated reply cannot overwrite newer data. A busy flag covers commit
 * and discard, and both finish by applying the returned record or loading it again.
 */
#include "features/account/kyc/kyc_controller.h"

#include "core/controller/action_item.h"
#include "core/translator.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "repositories/account/kyc/kyc_repository.h"
#include "services/account/verification/verify_live_pages.h"

#include <QPointer>

namespace zk {

KycController::KycController(KycDeps deps, QObject* parent) : BaseController(parent), m_deps(std::move(deps)) {
    // A chrome passed in takes precedence. One obtained from the shell is held in m_ownChrome,
    // since m_deps.chrome is just a plain pointer to it.
    if (!m_deps.chrome && m_deps.shell) {
        m_ownChrome = m_deps.shell->pageChrome();
        m_deps.chrome = m_ownChrome.get();
    }
}

KycController::~KycController() = default;

void KycController::onInit() {
    BaseController::onInit();
    enterChrome();
    // Lets the live pages trigger a reload; onClose removes this registration again.
    if (m_deps.live) m_deps.live->add(VerifyPage::identity, this, [this] { load(); });
    load();
}

void KycController::enterChrome() {
    if (!m_deps.chrome) return;
    m_deps.chrome->enterPage();
    m_deps.chrome->setTitle(zk::tr(QStringLiteral("identity")));
    // The bar keeps this action and may hold it longer than the controller lives, hence the
    // guarded pointer.
    QPointer<KycController> self(this);
    m_deps.chrome->setActions({ActionItem(m_deps.refreshIcon, [self] {
        if (self) self->load();
    }, zk::tr(QStringLiteral("refresh")))});
}

void KycController::onClose() {
    if (m_deps.live) m_deps.live->remove(this);
    m_loads.invalidate();  // a reply in flight is dropped
    BaseController::onClose();
}

// A step that is not in the list gives an empty string, which matches none of the status names
// compared in this class.
QString KycController::statusOf(int step) const {
    for (const KycStepView& s : steps())
        if (s.step() == step) return s.status();
    return {};
}

bool KycController::docDone() const { return statusOf(1) != QLatin1String("todo"); }

bool KycController::showEditDoc() const {
    return m_info.get().state() == 1 && statusOf(1) == QLatin1String("done");
}

QString KycController::rejectReason() const { return zk::tr(kycRejectKey(m_info.get(), steps())); }

void KycController::say(const QString& text, MessageType type) const {
    if (m_deps.say) m_deps.say(text, type);
    else SnackbarUtil::say(text, type);
}

// Takes translation keys, not finished texts. They are passed by value so that they stay alive in
// the coroutine while the dialog is open. With no confirm port the answer is no, so an action that
// needs consent does not run.
QCoro::Task<bool> KycController::ask(QString title, QString content, QString confirmText, bool danger) const {
    if (!m_deps.confirm) co_return false;
    auto asking = m_deps.confirm(zk::tr(title), zk::tr(content), zk::tr(confirmText), danger);
    const bool yes = co_await asking;
    co_return yes;
}

void KycController::apply(const KycInfo& info) {
    m_loads.invalidate();  // an action's record beats a slower load
    // The record is set before the phase, so whoever reacts to "ready" already finds the new data.
    m_info = info;
    m_phase = KycPhase::ready;
}

void KycController::load() { launch(loadTask()); }

QCoro::Task<> KycController::loadTask() {
    // The latest load wins: if a second one starts while the first is waiting, the first one's
    // ticket is out of date and its reply is dropped below.
    const quint64 ticket = m_loads.next();
    // A page that already shows a record keeps it during a refresh; the loading phase is for a
    // first load or a retry after an error.
    const bool wasReady = m_phase.get() == KycPhase::ready;
    if (!wasReady) m_phase = KycPhase::loading;
    QPointer<KycController> self(this);
    auto reading = m_deps.repo->getKyc();
    const Reply<KycInfo> reply = co_await reading;
    // The pointer is tested first, because isClosed and the ticket check both read the object.
    if (!self || isClosed() || !m_loads.isCurrent(ticket)) co_return;
    if (reply.value) {
        m_info = *reply.value;
        m_phase = KycPhase::ready;
        co_return;
    }
    const QString text =
        reply.result.message().isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : reply.result.message();
    // A failed refresh leaves the old record in place and just shows a message. Without a record
    // to fall back on, the page moves to the error phase.
    if (wasReady) {
        say(text, MessageType::fail);
        co_return;
    }
    m_error = text;
    m_phase = KycPhase::error;
}

void KycController::onPrimary() {
    if (m_busy.get()) return;
    switch (primary()) {
    case KycPrimary::fillDoc:
    case KycPrimary::refillDoc: goDoc(); break;
    case KycPrimary::startFace:
    case KycPrimary::redoFace: onFace(); break;
    case KycPrimary::commit: onCommit(); break;
    case KycPrimary::none: break;
    }
}

void KycController::goDoc() { launch(goDocTask()); }

// Waits until the document page is left and then reloads, whether or not anything was changed
// there. Without the navigation port it goes straight to the reload.
QCoro::Task<> KycController::goDocTask() {
    QPointer<KycController> self(this);
    if (m_deps.openAndWait) {
        auto visiting = m_deps.openAndWait(RouteId::mainIdentityDoc);
        co_await visiting;
    }
    if (!self || isClosed()) co_return;
    enterChrome();  // the document page wrote the bar while it was on top
    auto loading = loadTask();
    co_await loading;
}

void KycController::onEditDoc() {
    if (m_busy.get()) return;
    launch(editDocTask());
}

QCoro::Task<> KycController::editDocTask() {
    QPointer<KycController> self(this);
    // Confirmation is asked for when step 2 is already done; otherwise the document page opens at
    // once.
    if (statusOf(2) == QLatin1String("done")) {
        auto asking = ask(QStringLiteral("kyc_edit_doc"), QStringLiteral("kyc_edit_doc_desc"),
                          QStringLiteral("kyc_edit_doc_verb"), true);
        const bool yes = co_await asking;
        if (!yes || !self || isClosed()) co_return;
    }
    auto visiting = goDocTask();
    co_await visiting;
}

// Either branch just shows a message: with step 1 done it says the face step is unsupported,
// otherwise it names step 1 as the one to do first.
void KycController::onFace() {
    if (m_busy.get()) return;
    if (statusOf(1) == QLatin1String("done")) say(zk::tr(QStringLiteral("kyc_face_unsupported")), MessageType::warn);
    else sayNeed(1);
}

void KycController::sayNeed(int step) const {
    say(zk::tr(QStringLiteral("kyc_need_first"), {{QStringLiteral("step"), zk::tr(kycStepTitleKey(step))}}), MessageType::warn);
}

void KycController::onCommit() {
    if (m_busy.get()) return;
    launch(commitTask());
}

QCoro::Task<> KycController::commitTask() {
    QPointer<KycController> self(this);
    auto asking = ask(QStringLiteral("kyc_commit"), QStringLiteral("kyc_commit_desc"), QStringLiteral("kyc_commit"), false);
    const bool yes = co_await asking;
    // Busy is tested again because another action may have started while the dialog was open. The
    // repository call comes after this test, so a refusal sends nothing.
    if (!yes || !self || isClosed() || m_busy.get()) co_return;
    auto running = runAction(m_deps.repo->commit(), QStringLiteral("kyc_submitted"), true);
    co_await running;
}

void KycController::onDiscard() {
    if (m_busy.get() || !showDiscard()) return;
    launch(discardTask());
}

QCoro::Task<> KycController::discardTask() {
    QPointer<KycController> self(this);
    auto asking = ask(QStringLiteral("kyc_discard_title"), QStringLiteral("kyc_discard_desc"), QStringLiteral("delete"), true);
    const bool yes = co_await asking;
    if (!yes || !self || isClosed() || m_busy.get()) co_return;
    // The false means the reply is not used as a record; the page reads its state afresh instead.
    auto running = runAction(m_deps.repo->discard(), QStringLiteral("kyc_discarded"), false);
    co_await running;
}

QCoro::Task<> KycController::runAction(QCoro::Task<Result> call, QString okKey, bool applyRecord) {
    QPointer<KycController> self(this);
    // Raised before the first wait, so the tap handlers that test it turn away input until the
    // action and any reload are over.
    m_busy = true;
    try {
        const Result r = co_await call;
        if (!self || isClosed()) co_return;
        if (r.isSuccess()) say(zk::tr(okKey), MessageType::success);
        std::optional<KycInfo> record;
        // The reply is used directly when it succeeded and holds a JSON object that parses.
        // Anything else, a failed action included, leads to a fresh load.
        if (applyRecord && r.isSuccess() && r.value() && r.value()->is_object()) {
            try {
                record = KycInfo::fromJson(*r.value());
            } catch (const std::exception&) {
                // an unreadable record is read again below
            }
        }
        if (record) {
            apply(*record);
        } else {
            auto loading = loadTask();
            co_await loading;
            if (!self) co_return;
        }
    } catch (...) {
        // An exception must not leave the page locked, so the flag is cleared before the error is
        // passed on.
        if (self && !isClosed()) m_busy = false;
        throw;
    }
    if (!isClosed()) m_busy = false;
}

void KycController::onStepTap(int step) {
    // A local copy, so the step and status references taken from it stay valid even if a handler
    // below changes the record.
    const QList<KycStepView> all = steps();
    if (step < 1 || step > 3) return;
    // Steps count from 1 and the list from 0, so step 3 is all[2]. This relies on steps()
    // returning all three in order.
    const KycStepView& s = all[step - 1];
    if (!kycStepTappable(s)) return;
    const QString& status = s.status();
    // A locked step does not open; the message names the step that entityBlockingStep finds to be
    // in the way.
    if (status == QLatin1String("locked")) {
        QList<EntityStep> shared;
        for (const KycStepView& v : all) shared.append(EntityStep{v.step(), v.status()});
        sayNeed(entityBlockingStep(shared, step));
        return;
    }
    if (step == 1) {
        if (status != QLatin1String("done")) goDoc();
        return;  // a done document: the view scrolls to the summary
    }
    // Steps 2 and 3 react just to the statuses listed here; a tap in another status, such as
    // "done", has no effect.
    if (step == 2 && (status == QLatin1String("todo") || status == QLatin1String("redo"))) onFace();
    if (step == 3 && status == QLatin1String("todo")) onCommit();
}

}  // namespace zk
