/*
 * Holds the state of one contact's page and carries out its actions. The contact is looked up by
 * m_sn in the IM service and copied into m_friend whenever the friends change; edits of remark and
 * description are measured against m_remarkBase and m_descBase, the last known stored texts.
 * saveRemark() and backgroundSave() share m_saving, so one save runs at a time, and flag changes
 * are held apart by m_flagBusy. Operations on the contact go to the server first, and the local
 * lists follow on success. Most actions that make no sense on the own account stop at
 * rejectIfSelf().
 */
#include "features/chat/contacts/friend_controller.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "layout/im_layout_controller.h"
#include "repositories/chat/im/im_repository.h"
#include "services/chat/im/im_burn.h"
#include "services/chat/im/im_open.h"
#include "services/chat/im/im_service.h"

#include <QPointer>

namespace zk {

namespace friend_controller_detail {

// Bits in a conversation's flags, as convFlag() and toggleConvFlag() take them; the per-friend
// bits in flagRows() belong to a different word, Friend::flags.
constexpr qint64 kMuteBit = 2;
constexpr qint64 kBurnBit = 128;
constexpr int kDefaultBurnSecs = 30;

}  // namespace friend_controller_detail

namespace fcd = friend_controller_detail;

// Built once on the first call, so the returned reference stays valid. A null hintKey means the
// row has no hint.
const QList<FriendController::FlagRow>& FriendController::flagRows() {
    static const QList<FlagRow> rows = {
        {FriendFlag::starred, "friend_star", nullptr},
        {FriendFlag::noReceipt, "friend_no_receipt", nullptr},
        {FriendFlag::hidden, "friend_hidden", "friend_hidden_hint"},
        {FriendFlag::invisible, "friend_invisible", "friend_invisible_hint"},
        {FriendFlag::hideAvatar, "friend_hide_avatar", nullptr},
        {FriendFlag::hideLastSeen, "friend_hide_last_seen", nullptr},
        {FriendFlag::noGroupInvite, "friend_no_group_invite", "friend_no_group_invite_hint"},
        {FriendFlag::autoAccept, "friend_auto_accept", "friend_auto_accept_hint"},
    };
    return rows;
}

const QList<int>& FriendController::burnChoices() {
    static const QList<int> choices = {10, 30, 60, 300, 3600, 86400};
    return choices;
}

// The tests run from small to large with days before hours, so the last line is left with 3600 up
// to 86399 seconds.
QString FriendController::labelKeyOf(int seconds) {
    if (seconds < 60) return QStringLiteral("burn_secs");
    if (seconds < 3600) return QStringLiteral("burn_mins");
    if (seconds >= 86400) return QStringLiteral("burn_days");
    return QStringLiteral("burn_hours");
}

// Uses the same limits as labelKeyOf(), and the two must change together or the number will not
// fit its unit. The division drops the remainder: 300 gives burn_mins with 5, 3600 gives
// burn_hours with 1, and 90 would give burn_mins with 1.
QPair<QString, int> FriendController::labelOf(int seconds) {
    if (seconds < 60) return {labelKeyOf(seconds), seconds};
    if (seconds < 3600) return {labelKeyOf(seconds), seconds / 60};
    if (seconds >= 86400) return {labelKeyOf(seconds), seconds / 86400};
    return {labelKeyOf(seconds), seconds / 3600};
}

FriendController::FriendController(PeopleDeps deps, QString sn, QObject* parent)
    : BaseController(parent), m_deps(withPeopleDefaults(std::move(deps))), m_sn(std::move(sn)) {
    Q_ASSERT(m_deps.im && m_deps.repo);
    m_chrome = std::make_unique<ImPageChrome>(m_deps.shell);
}

// Stands here, where ImPageChrome is a complete type, for the sake of the unique_ptr.
FriendController::~FriendController() = default;

const Rx<QList<FriendTag>>& FriendController::tags() const { return m_deps.im->tags(); }
const Rx<ConvList>& FriendController::conversations() const { return m_deps.im->conversations(); }

bool FriendController::isSelf() const { return !m_sn.isEmpty() && m_sn == m_deps.im->mySn(); }
bool FriendController::isSupport() const { return m_deps.isSupport && !m_sn.isEmpty() && m_deps.isSupport(m_sn); }

bool FriendController::hasDirectConv() const {
    for (const Conversation& c : m_deps.im->conversations().get())
        if (c.convtype == 1 && c.id == m_sn) return true;
    return false;
}

std::optional<FriendTag> FriendController::myGroup() const {
    const std::optional<Friend>& f = m_friend.get();
    return f ? m_deps.im->groupOf(*f) : std::nullopt;
}

QList<FriendTag> FriendController::myLabels() const { return m_deps.im->labelsOf(m_sn); }
// Without a burn service the page shows the default of 30 seconds.
int FriendController::burnSecs() const { return m_deps.burn ? m_deps.burn->burnSecsOf(m_sn) : fcd::kDefaultBurnSecs; }
bool FriendController::burnAfter() const { return m_deps.im->convFlag(1, m_sn, fcd::kBurnBit); }
bool FriendController::muted() const { return m_deps.im->convFlag(1, m_sn, fcd::kMuteBit); }
// m_online starts as false, so a known friend is dimmed until presenceTask() has its answer.
bool FriendController::dimmed() const { return m_friend.get().has_value() && !isSelf() && !m_online.get(); }

void FriendController::onInit() {
    BaseController::onInit();
    m_chrome->enterPage();
    // Comes before the title, which reads m_friend, and fills the two inputs before their
    // listeners are attached.
    refreshFriend();
    // setRevealSafety() therefore has to be called before onInit() to have the code loaded here.
    if (m_revealSafety) loadSafetyCode();
    launch(m_deps.im->syncFriends());
    m_deps.im->friends().changes(this, [this](const QList<Friend>&) { refreshFriend(); });
    QString title;
    if (const std::optional<Friend>& f = m_friend.get()) {
        title = f->display();
    } else {
        // With no record of the contact the title is the support name for a support account, else
        // the bare sn.
        title = isSupport() ? zk::tr(QStringLiteral("apps_support")) : m_sn;
    }
    m_chrome->setTitle(title);
    m_chrome->setActions({});
    // Leaving the page saves pending edits; the pop goes on at once.
    QPointer<FriendController> self(this);
    m_chrome->setBackGuard(makeBackGuard([self]() -> QCoro::Task<bool> {
        // The own account is left out here because saveRemark() would otherwise show its error on
        // every way out of the own page. Whether there is anything to save is decided by
        // saveRemark() itself.
        if (self && self->m_friend.get() && !self->isSelf()) self->launch(self->popSave());
        co_return true;
    }));
    m_remark.text().changes(this, [this](const QString&) { recomputeDirty(); });
    m_desc.text().changes(this, [this](const QString&) { recomputeDirty(); });
    launch(presenceTask());
    loadTags();
}

void FriendController::onClose() {
    m_closed = true;
    // Catches edits that no pop has saved. If the save begun by the back guard is still running,
    // m_saving makes this a no-op and the texts are not sent twice.
    flushPending();
    BaseController::onClose();
}

void FriendController::loadTags() { launch(m_deps.im->loadTags()); }

void FriendController::refreshFriend() {
    m_friend.set(m_deps.im->contactBySN(m_sn));
    const std::optional<Friend>& f = m_friend.get();
    // When the contact has left the list, the inputs and their bases stay as they are.
    if (!f) return;
    // A new stored text replaces the input only where the user has not edited it. With base "Ann"
    // and input "Ann", a stored "Anna" is taken over; with input "Annie" the typing stays, the
    // base becomes "Anna" and the page stays dirty. On the first call base and input are both
    // empty, so the stored text goes in.
    if (f->remark != m_remarkBase && m_remark.value().trimmed() == m_remarkBase) m_remark.setText(f->remark);
    if (f->description != m_descBase && m_desc.value().trimmed() == m_descBase) m_desc.setText(f->description);
    // The bases move only after the comparisons above, which need the old values.
    m_remarkBase = f->remark;
    m_descBase = f->description;
    recomputeDirty();
}

// The input is trimmed first, so blanks added around an unchanged remark are no edit.
void FriendController::recomputeDirty() {
    m_dirty.set(m_remark.value().trimmed() != m_remarkBase || m_desc.value().trimmed() != m_descBase);
}

// Returns true when the caller must stop, and has then already told the user why.
bool FriendController::rejectIfSelf() {
    if (!isSelf()) return false;
    m_deps.show(Result::fromError(zk::tr(QStringLiteral("friend_self_no_op"))));
    return true;
}

QCoro::Task<> FriendController::presenceTask() {
    if (m_sn.isEmpty() || isSelf()) co_return;
    QPointer<FriendController> self(this);
    QStringList sns;
    sns << m_sn;
    const QMap<QString, Presence> found = co_await m_deps.im->presenceOf(std::move(sns));
    if (!self) co_return;
    // QMap::value() gives a default Presence when the answer has no entry for this sn.
    m_online.set(found.value(m_sn).online);
}

// Gives false for the own account, for a failed save and when the controller went away during the
// request. True also covers "nothing to save" and "a save is already running", so it alone does
// not prove that the current text is stored; m_dirty tells that.
QCoro::Task<bool> FriendController::saveRemark() {
    if (rejectIfSelf()) co_return false;
    if (!m_dirty.get() || m_saving.get()) co_return true;
    m_saving.set(true);
    const QString remark = m_remark.value().trimmed();
    const QString desc = m_desc.value().trimmed();
    QPointer<FriendController> self(this);
    Result r;
    try {
        r = co_await m_deps.repo->setRemark(m_sn, remark, desc);
    } catch (...) {
        // A flag left on would block later saves, since this method and flushPending() both return
        // early while it is set.
        if (self) m_saving.set(false);
        throw;
    }
    if (!self) co_return false;
    if (!r.isSuccess()) {
        m_deps.log(QStringLiteral("friend.remark: save of %1 failed (%2)").arg(m_sn).arg(r.state()));
        m_saving.set(false);
        co_return false;
    }
    // The bases take the texts that were sent, not what the inputs hold now: if "Ann" was sent and
    // "Anna" typed meanwhile, the page stays dirty. They are set before the sync so that
    // refreshFriend() finds the returned remark equal to its base and leaves the input alone.
    m_remarkBase = remark;
    m_descBase = desc;
    recomputeDirty();
    try {
        co_await m_deps.im->syncFriends();
    } catch (...) {
        if (self) m_saving.set(false);
        throw;
    }
    if (self) m_saving.set(false);
    co_return true;
}

QCoro::Task<> FriendController::popSave() { co_await saveRemark(); }

// Unlike saveRemark() it returns at once and shows nothing on the own account, which suits a call
// made while closing.
void FriendController::flushPending() {
    if (isSelf() || !m_dirty.get() || m_saving.get()) return;
    // The edits count as saved only once the server holds them: a failed save
    // leaves them pending for the next pop, close or chat opening.
    m_saving.set(true);
    runDetached(backgroundSave(m_remark.value().trimmed(), m_desc.value().trimmed()), QStringLiteral("friend.flush"));
}

// Made to outlive the controller: the texts come by value, and the sn, the log function and a
// guarded pointer to the service are copied before the first wait. Members are touched afterwards
// only under a test of self.
QCoro::Task<> FriendController::backgroundSave(QString remark, QString desc) {
    QPointer<FriendController> self(this);
    QPointer<ImService> im(m_deps.im);
    const QString sn = m_sn;
    const auto log = m_deps.log;
    Result r;
    try {
        r = co_await m_deps.repo->setRemark(sn, remark, desc);
    } catch (const std::exception& e) {
        log(QStringLiteral("friend.flush: save of %1 failed (%2)").arg(sn, QString::fromUtf8(e.what())));
    }
    if (!r.isSuccess()) {
        log(QStringLiteral("friend.flush: save of %1 failed (%2)").arg(sn).arg(r.state()));
        if (self) m_saving.set(false);
        co_return;
    }
    if (self) {
        // As in saveRemark(), what was sent becomes the base, so later typing still counts as an
        // edit.
        m_remarkBase = remark;
        m_descBase = desc;
        recomputeDirty();
        m_saving.set(false);
    }
    if (im) co_await im->syncFriends();
}

// One change at a time, because flagTask() sends the whole flag word worked out from the current
// record. Two overlapping taps would both start from the old word, and the second would undo the
// first. The test of m_friend is needed too: flagTask() reads it unchecked.
void FriendController::toggleFlag(qint64 bit) {
    if (rejectIfSelf() || m_flagBusy.get() || !m_friend.get()) return;
    launch(flagTask(bit));
}

QCoro::Task<> FriendController::flagTask(qint64 bit) {
    m_flagBusy.set(true);
    // XOR flips just the one bit: with bit 4, flags 5 become 1 and flags 1 become 5.
    const qint64 flags = m_friend.get()->flags ^ bit;
    QPointer<FriendController> self(this);
    try {
        const Result r = co_await m_deps.repo->setFriendFlags(m_sn, flags);
        if (!self) co_return;
        if (!r.isSuccess()) {
            m_deps.show(r);
        } else {
            // m_friend is not changed here; the new flags reach the page through the synced
            // friends and refreshFriend(). Busy stays on until then, so the next tap starts from
            // the new word.
            co_await m_deps.im->syncFriends();
        }
    } catch (...) {
        if (self) m_flagBusy.set(false);
        throw;
    }
    if (self) m_flagBusy.set(false);
}

void FriendController::block() {
    if (rejectIfSelf()) return;
    launch(blockTask());
}

QCoro::Task<> FriendController::blockTask() {
    QPointer<FriendController> self(this);
    QPointer<ImService> im(m_deps.im);
    const QString sn = m_sn;
    const Result r = co_await m_deps.repo->blockFriend(sn);
    if (!self || !im || !r.isSuccess()) co_return;
    // Done only after the server has agreed, so a refused block leaves the keys, the chat and the
    // contact untouched. removeTask() keeps the same order.
    if (m_deps.keys) m_deps.keys->forgetPeerKeys(sn);
    // Both at once: the direct chat goes and the contact moves to the blacklist.
    QCoro::Task<Result> drop = im->softDeleteConv(1, sn);
    // A QCoro task starts running when it is called, so both are under way before the first
    // co_await; the awaits only wait for their ends. They use nothing but im and the local sn, so
    // they finish even if the page closes meanwhile.
    QCoro::Task<> mark = im->markBlocked(sn);
    co_await mark;
    co_await drop;
    if (self) m_deps.closePage();
}

void FriendController::remove() {
    if (rejectIfSelf()) return;
    launch(removeTask());
}

QCoro::Task<> FriendController::removeTask() {
    QPointer<FriendController> self(this);
    QPointer<ImService> im(m_deps.im);
    const QString sn = m_sn;
    const Result r = co_await m_deps.repo->deleteFriend(sn);
    if (!self || !im || !r.isSuccess()) co_return;
    if (m_deps.keys) m_deps.keys->forgetPeerKeys(sn);
    co_await im->forgetFriend(sn);
    // Only the service is tested here: the chat should still go when the page has been closed in
    // between. The page itself matters again just for closePage().
    if (!im) co_return;
    co_await im->softDeleteConv(1, sn);
    if (self) m_deps.closePage();
}

void FriendController::setBurnSecs(int seconds) {
    if (m_deps.burn) m_deps.burn->setBurnSecs(m_sn, seconds);
    // burnSecs() is a plain read that notifies nobody; the raised counter tells listeners of
    // burnTick() to read it again.
    m_burnTick.set(m_burnTick.get() + 1);
}

void FriendController::setBurnAfter(bool on) { launch(m_deps.im->toggleConvFlag(1, m_sn, fcd::kBurnBit, on)); }
void FriendController::setMuted(bool on) { launch(m_deps.im->toggleConvFlag(1, m_sn, fcd::kMuteBit, on)); }

void FriendController::loadSafetyCode() {
    // A code already shown is not fetched again, while an empty answer leaves the way open for
    // another try.
    if (!m_safetyCode.get().isEmpty() || !m_deps.keys) return;
    launch(safetyTask());
}

QCoro::Task<> FriendController::safetyTask() {
    QPointer<FriendController> self(this);
    const QString code = co_await m_deps.keys->safetyCode(m_sn);
    // Two loads can overlap, as the code stays empty until one returns; the first code that
    // arrives is kept.
    if (!self || !m_safetyCode.get().isEmpty()) co_return;
    m_safetyCode.set(code);
    // The user now has the code to compare: a notice of changed keys has done its work.
    if (!code.isEmpty() && m_deps.keys) m_deps.keys->acknowledgeKeyChange(m_sn);
}

void FriendController::openChat() {
    if (!m_friend.get()) return;
    launch(openChatTask());
}

QCoro::Task<> FriendController::openChatTask() {
    // A copy taken before any wait: a sync during the save can empty m_friend, and the chat still
    // needs the sn and a name.
    const Friend start = *m_friend.get();
    QPointer<FriendController> self(this);
    if (!isSelf() && m_dirty.get()) {
        co_await saveRemark();
        if (!self) co_return;
    }
    const QString typed = m_remark.value().trimmed();
    QString name;
    // The typed remark names the chat only if it is stored, which a clean m_dirty shows. After
    // "Annie" was saved the chat opens as "Annie"; after a failed save it opens under the
    // contact's present display name.
    if (!isSelf() && !typed.isEmpty() && !m_dirty.get()) {
        name = typed;
    } else {
        name = m_friend.get() ? m_friend.get()->display() : start.display();
    }
    m_deps.openChat(ChatRoomArgs{1, start.sn, name});
}

void FriendController::tagFailed() { m_deps.show(Result::fromError(zk::tr(QStringLiteral("friend_tag_failed")))); }

// Gives the tag as it stands in the service's list, found by the new id. A blank name, a failure
// and an id not in that list give nullopt, but only the failure shows a message.
QCoro::Task<std::optional<FriendTag>> FriendController::newTag(int kind, QString name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) co_return std::nullopt;
    QPointer<FriendController> self(this);
    const QString id = co_await m_deps.im->createTag(kind, trimmed);
    if (!self) co_return std::nullopt;
    if (id.isEmpty()) {
        tagFailed();
        co_return std::nullopt;
    }
    for (const FriendTag& t : m_deps.im->tags().get())
        if (t.id == id) co_return t;
    co_return std::nullopt;
}

QCoro::Task<bool> FriendController::renameTag(QString id, QString name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) co_return false;
    QPointer<FriendController> self(this);
    // The result is returned even when the controller is gone; self only decides whether the
    // message can be shown. The three operations below work the same way.
    const bool ok = co_await m_deps.im->renameTag(std::move(id), trimmed);
    if (self && !ok) tagFailed();
    co_return ok;
}

QCoro::Task<bool> FriendController::deleteTag(QString id) {
    QPointer<FriendController> self(this);
    const bool ok = co_await m_deps.im->deleteTag(std::move(id));
    if (self && !ok) tagFailed();
    co_return ok;
}

QCoro::Task<bool> FriendController::saveGroup(QString id) {
    if (rejectIfSelf()) co_return false;
    QPointer<FriendController> self(this);
    const bool ok = co_await m_deps.im->setFriendGroup(m_sn, std::move(id));
    if (self && !ok) tagFailed();
    co_return ok;
}

QCoro::Task<bool> FriendController::saveLabels(QStringList ids) {
    if (rejectIfSelf()) co_return false;
    QPointer<FriendController> self(this);
    const bool ok = co_await m_deps.im->setFriendTags(m_sn, std::move(ids));
    if (self && !ok) tagFailed();
    co_return ok;
}

void FriendController::confirmBlock() {
    // Checked before the dialog so that the user is not asked in vain; block() checks again for
    // its direct callers.
    if (rejectIfSelf()) return;
    // The lambda captures nothing and takes the pointer as a parameter on purpose. Parameters are
    // copied into the coroutine's frame, while captures live in the lambda object, which dies at
    // the end of this statement, before the dialog is answered. The launches below follow the same
    // pattern.
    launch([](QPointer<FriendController> self) -> QCoro::Task<> {
        ConfirmDialogArgs args{zk::tr(QStringLiteral("friend_block")), zk::tr(QStringLiteral("friend_block_confirm")),
                               zk::tr(QStringLiteral("im_verb_block")), QString(), true};
        const bool yes = co_await self->m_deps.confirm(std::move(args));
        if (self && yes) self->block();
    }(QPointer<FriendController>(this)));
}

void FriendController::confirmRemove() {
    if (rejectIfSelf()) return;
    launch([](QPointer<FriendController> self) -> QCoro::Task<> {
        ConfirmDialogArgs args{zk::tr(QStringLiteral("friend_delete")), zk::tr(QStringLiteral("friend_delete_confirm")),
                               zk::tr(QStringLiteral("delete")), QString(), true};
        const bool yes = co_await self->m_deps.confirm(std::move(args));
        if (self && yes) self->remove();
    }(QPointer<FriendController>(this)));
}

void FriendController::chooseGroup(const QString& id) {
    launch([](QPointer<FriendController> self, QString groupId) -> QCoro::Task<> {
        co_await self->saveGroup(std::move(groupId));
    }(QPointer<FriendController>(this), id));
}

void FriendController::chooseLabels(const QStringList& ids) {
    launch([](QPointer<FriendController> self, QStringList list) -> QCoro::Task<> {
        co_await self->saveLabels(std::move(list));
    }(QPointer<FriendController>(this), ids));
}

// The callback runs only when the tag was made and the controller still exists; it may be left
// empty.
void FriendController::addTag(int kind, const QString& name, std::function<void(const FriendTag&)> then) {
    launch([](QPointer<FriendController> self, int k, QString n, std::function<void(const FriendTag&)> next) -> QCoro::Task<> {
        const std::optional<FriendTag> tag = co_await self->newTag(k, std::move(n));
        if (self && tag && next) next(*tag);
    }(QPointer<FriendController>(this), kind, name, std::move(then)));
}

void FriendController::renameTagTo(const QString& id, const QString& name) {
    // Stops quietly; renameTag() would turn a blank name down as well.
    if (name.trimmed().isEmpty()) return;
    launch([](QPointer<FriendController> self, QString i, QString n) -> QCoro::Task<> {
        co_await self->renameTag(std::move(i), std::move(n));
    }(QPointer<FriendController>(this), id, name));
}

void FriendController::askRenameTag(const FriendTag& tag) {
    if (!m_deps.prompt) return;
    launch([](QPointer<FriendController> self, FriendTag t) -> QCoro::Task<> {
        const std::optional<QString> text =
            co_await self->m_deps.prompt(zk::tr(QStringLiteral("friend_tag_rename")), t.name, kTagNameMax);
        // A text of only blanks is no name: nothing is sent.
        if (self && text && !text->trimmed().isEmpty()) co_await self->renameTag(t.id, *text);
    }(QPointer<FriendController>(this), tag));
}

void FriendController::confirmDeleteTag(const FriendTag& tag) {
    launch([](QPointer<FriendController> self, FriendTag t) -> QCoro::Task<> {
        // Groups and labels are both removed by deleteTag(); isGroup() only picks the wording of
        // the question.
        ConfirmDialogArgs args{zk::tr(QStringLiteral("friend_tag_delete")),
                               zk::tr(t.isGroup() ? QStringLiteral("friend_group_delete_confirm")
                                                  : QStringLiteral("friend_tag_delete_confirm"),
                                      {{QStringLiteral("name"), t.name}}),
                               zk::tr(QStringLiteral("delete")), QString(), true};
        const bool yes = co_await self->m_deps.confirm(std::move(args));
        if (self && yes) co_await self->deleteTag(t.id);
    }(QPointer<FriendController>(this), tag));
}

}  // namespace zk
