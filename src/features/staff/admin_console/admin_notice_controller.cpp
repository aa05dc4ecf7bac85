/*
 * Runs the two notice lists and the editor of a single notice. The list controller makes each
 * kind's paged list on demand, sends a switch or delete to the server first and changes the row
 * only on success; after a saved edit it drops that kind's list and bumps m_generation. The editor
 * works on m_draft, compares it with m_opened to tell whether it changed, and bumps m_changed to
 * have the page redrawn. Its m_saving and m_asking flags keep saves and discard questions from
 * overlapping themselves, and close hands the result back.
 */
#include "features/staff/admin_console/admin_notice_controller.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "page_parts/staff/kit/parse_list.h"
#include "repositories/staff/admin/admin_repository.h"

#include <QPointer>

#include <tuple>

namespace zk {

AdminNoticeController::AdminNoticeController(AdminNoticeDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

void AdminNoticeController::onInit() {
    BaseController::onInit();
    retranslate();
}

void AdminNoticeController::retranslate() { updateTitle(zk::tr(QStringLiteral("admin_notice"))); }

void AdminNoticeController::setTab(int tab) { m_tab.set(tab == 1 ? 1 : 0); }

std::shared_ptr<AdminPagedState<AdminNotice>> AdminNoticeController::list(int kind) {
    // A reference into the array, so the assignment below fills the slot itself. Announcements use
    // slot 0 and any other kind slot 1, matching the tab numbers.
    auto& slot = m_lists[kind == AdminNotice::kAnnouncement ? 0 : 1];
    if (slot) return slot;
    AdminRepository* repository = m_deps.repository;
    // Captures the repository and kind but not this: the view may hold the shared list longer than
    // the controller lives.
    slot = std::make_shared<AdminPagedState<AdminNotice>>(
        keepCaptures([repository, kind](int page) -> QCoro::Task<std::optional<QList<AdminNotice>>> {
            if (!repository) co_return std::nullopt;
            const Result result = co_await repository->notices(kind, page);
            co_return parseList(&AdminNotice::fromMap, result);
        }),
        &AdminNoticeController::keyOf);
    return slot;
}

QCoro::Task<bool> AdminNoticeController::setOn(int kind, AdminNotice notice, bool on) {
    if (!m_deps.repository) co_return false;
    QPointer<AdminNoticeController> self = this;
    const Result result = co_await m_deps.repository->setNotice(notice.noticeid, on);
    if (!self || result.isFailure()) co_return false;
    notice.on = on;
    // The list is looked up after the wait, so the row goes into the present one even if an edit
    // replaced the list meanwhile. replace gets the changed copy.
    list(kind)->replace(notice);
    co_return true;
}

QCoro::Task<bool> AdminNoticeController::remove(int kind, AdminNotice notice) {
    // Without a way to ask, nothing is deleted.
    if (!m_deps.repository || !m_deps.confirmDelete) co_return false;
    QPointer<AdminNoticeController> self = this;
    const bool yes = co_await m_deps.confirmDelete(kind);
    if (!self || !yes) co_return false;
    const Result result = co_await m_deps.repository->deleteNotice(notice.noticeid);
    if (!self || result.isFailure()) co_return false;
    list(kind)->remove(notice);
    co_return true;
}

void AdminNoticeController::toggle(int kind, AdminNotice notice, bool on, std::function<void(bool ok)> done) {
    launch([](QPointer<AdminNoticeController> self, int kind, AdminNotice notice, bool on,
              std::function<void(bool)> done) -> QCoro::Task<> {
        // A controller that is gone counts as false, and done is still called, so the switch that
        // waits for an answer gets one.
        const bool ok = self && co_await self->setOn(kind, notice, on);
        if (done) done(ok);
    }(this, kind, std::move(notice), on, std::move(done)));
}

void AdminNoticeController::removeRow(int kind, AdminNotice notice) {
    launch([](QPointer<AdminNoticeController> self, int kind, AdminNotice notice) -> QCoro::Task<> {
        if (self) co_await self->remove(kind, std::move(notice));
    }(this, kind, std::move(notice)));
}

QCoro::Task<> AdminNoticeController::edit(int kind, std::optional<AdminNotice> notice) {
    if (!m_deps.edit) co_return;
    QPointer<AdminNoticeController> self = this;
    const bool saved = co_await m_deps.edit(kind, std::move(notice));
    if (!self || !saved) co_return;
    // The list starts over from page 1.
    m_lists[kind == AdminNotice::kAnnouncement ? 0 : 1].reset();
    // Bumped after the slot is emptied, so whoever reacts by calling list gets a new one; the old
    // list lives on while a view still holds it.
    m_generation.set(m_generation.get() + 1);
}

AdminNoticeEditController::AdminNoticeEditController(AdminNoticeEditDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    m_draft.kind = m_deps.kind;
    if (m_deps.notice) {
        const AdminNotice& n = *m_deps.notice;
        m_draft.noticeid = n.noticeid;
        m_draft.level = n.level;
        m_draft.lang = n.lang;
        m_draft.title = n.title;
        m_draft.content = n.content;
        m_draft.publish = n.publishtime;
        m_draft.expire = n.expiretime;
    }
    m_opened = m_draft;
    if (m_draft.lang.isEmpty()) m_draft.lang = m_deps.appLang;
}

void AdminNoticeEditController::onInit() {
    BaseController::onInit();
    retranslate();
}

void AdminNoticeEditController::retranslate() {
    const bool announcement = m_deps.kind == AdminNotice::kAnnouncement;
    if (isNew()) {
        updateTitle(zk::tr(announcement ? QStringLiteral("admin_notice_add_2") : QStringLiteral("admin_notice_add_1")));
    } else {
        updateTitle(zk::tr(announcement ? QStringLiteral("admin_notice_edit_2") : QStringLiteral("admin_notice_edit_1")));
    }
}

void AdminNoticeEditController::bump() { m_changed.set(m_changed.get() + 1); }

void AdminNoticeEditController::setLang(QString lang) {
    m_draft.lang = std::move(lang);
    bump();
}

void AdminNoticeEditController::setTitleText(QString text) {
    // Read before the title changes, to compare afterwards: from "" to "A" the answer flips and
    // the page redraws, from "A" to "AB" or from "" to a blank it does not.
    const bool could = maySave();
    m_draft.title = std::move(text);
    // The save button follows the title; a keystroke that keeps it as it was redraws nothing.
    if (could != maySave()) bump();
}

// No bump, since maySave does not depend on the body.
void AdminNoticeEditController::setBody(QString text) { m_draft.content = std::move(text); }

void AdminNoticeEditController::setLevel(qint64 level) {
    // Levels run from 0 to 2; anything else, such as 5 or -1, becomes 0.
    m_draft.level = level >= 0 && level <= 2 ? level : 0;
    bump();
}

void AdminNoticeEditController::clearExpire() {
    m_draft.expire.reset();
    bump();
}

QCoro::Task<> AdminNoticeEditController::pick(bool publish) {
    if (!m_deps.pickTime || m_saving) co_return;
    const QDateTime now = m_deps.now ? m_deps.now() : QDateTime::currentDateTime();
    const std::optional<QDateTime> present = publish ? m_draft.publish : m_draft.expire;
    QDateTime initial = present.value_or(now);
    // From one day back (86,400 s) to 730 days ahead (63,072,000 s). A stored time outside that
    // only moves where the picker starts: one from last week opens at yesterday, and the draft
    // keeps its value unless a time is picked.
    const QDateTime min = now.addSecs(-86'400), max = now.addSecs(63'072'000);
    if (initial < min) initial = min;
    if (initial > max) initial = max;
    QPointer<AdminNoticeEditController> self = this;
    const QString title =
        zk::tr(publish ? QStringLiteral("admin_notice_publish_at") : QStringLiteral("admin_notice_expire_at"));
    const auto picked = co_await m_deps.pickTime(title, initial, min, max);
    // The page may be closed while the object still exists, so both are tested; leaving the picker
    // keeps the present time.
    if (!self || isClosed() || !picked) co_return;
    (publish ? m_draft.publish : m_draft.expire) = *picked;
    bump();
}

QCoro::Task<> AdminNoticeEditController::save() {
    if (!maySave() || !m_deps.repository) co_return;
    // Set before the request, so maySave refuses a second save while this one runs; the bump lets
    // the page show it.
    m_saving = true;
    bump();
    QPointer<AdminNoticeEditController> self = this;
    const Result result = co_await m_deps.repository->saveNotice(adminNoticeSaveBody(m_draft));
    if (!self || isClosed()) co_return;
    // Cleared on failure too: the draft is kept, the page stays open and the save can be tried
    // again.
    m_saving = false;
    bump();
    if (result.isSuccess() && m_deps.close) m_deps.close(true);
}

bool AdminNoticeEditController::dirty() const {
    const auto fields = [](const AdminNoticeDraft& d) {
        // The kind and noticeid are left out because no setter changes them. tie holds references,
        // so the comparison copies no text.
        return std::tie(d.level, d.lang, d.title, d.content, d.publish, d.expire);
    };
    return fields(m_draft) != fields(m_opened);
}

QCoro::Task<> AdminNoticeEditController::leave() {
    if (m_saving || m_asking || !m_deps.close) co_return;
    if (dirty()) {
        // With no way to ask, a changed draft stays open rather than being lost.
        if (!m_deps.confirmDiscard) co_return;
        QPointer<AdminNoticeEditController> self = this;
        // A second press on back while the question is open returns at the top instead of asking
        // twice.
        m_asking = true;
        const bool discard = co_await m_deps.confirmDiscard();
        if (!self) co_return;
        // Cleared before the answer is looked at, so after a refusal the next back asks again.
        m_asking = false;
        if (isClosed() || !discard) co_return;
    }
    m_deps.close(false);
}

}  // namespace zk
