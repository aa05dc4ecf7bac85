/*
 * Keeps an editable copy of one category's metadata and bans beside the loaded records m_orig and
 * m_origBans, and finds unsaved changes by comparing the two. Setters touch only the copy and bump
 * a counter that redraws the form; save() sends the copy and moves the loaded records forward
 * after each write that succeeds. The mall scope has its own version and its own write in
 * setRoot(), apart from save(). Coroutines take a QPointer to the controller before they wait and
 * test it afterwards, since the page can be closed or destroyed meanwhile.
 */
#include "features/staff/shop_admin/shop_category_meta_controller.h"

#include "core/text/count_text.h"
#include "core/translator.h"

#include <QPointer>
#include <QSet>

#include <memory>

namespace zk {

namespace shop_category_meta_controller_detail {

// Bans are compared as sets, so their order and duplicates make no difference to bansDirty() or to
// the conflict check in save().
QSet<ShopBan> banSet(const QList<ShopBan>& bans) { return QSet<ShopBan>(bans.cbegin(), bans.cend()); }

// Builds a refusal with the key setRoot() also tests for, so a conflict that save() finds by
// itself can go through shopAdminRefused like one from the server.
Result conflictResult() { return Result::fromMap(Json{{"state", -1}, {"key", "shop.conflict"}}); }

}  // namespace shop_category_meta_controller_detail

// edited() sends the forms in this order, setForm() accepts no other code, and otherForms()
// collects whatever is stored outside it.
const QStringList& ShopCategoryMetaController::formCodes() {
    static const QStringList codes = {"physical", "virtual", "service", "slot", "rental", "subscription"};
    return codes;
}

ShopCategoryMetaController::ShopCategoryMetaController(ShopCategoryMetaDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    // The deps parameter has been moved from, so the values are read from m_deps. m_scope is a
    // separate copy that setRoot() replaces, while m_deps.scope keeps the facts the page was
    // opened with.
    m_scope = m_deps.scope.scope;
    reset(m_deps.meta, m_deps.bans);
}

void ShopCategoryMetaController::onInit() {
    BaseController::onInit();
    retranslate();
    // Without an api no names are loaded, and denyText() falls back to the raw codes.
    if (m_deps.api) launch(loadCaps());
}

// A failure is kept in m_capsError for the page to show instead of a toast, and names from an
// earlier load stay in m_caps.
QCoro::Task<> ShopCategoryMetaController::loadCaps() {
    QPointer<ShopCategoryMetaController> guard = this;
    // The coroutine holds its own reference, so the api outlives the controller if that is
    // destroyed during the wait.
    std::shared_ptr<ShopAdminApi> api = m_deps.api;
    m_capsLoading = true;
    m_capsError.reset();
    bump();
    try {
        auto reading = api->capsCatalog();
        QList<ShopCapName> caps = co_await reading;
        // The guard must come first: isClosed() is a member call and needs a living object.
        if (!guard || isClosed()) co_return;
        m_caps = std::move(caps);
    } catch (const ShopAdminError& e) {
        if (!guard || isClosed()) co_return;
        m_capsError = e;
    }
    m_capsLoading = false;
    bump();
}

QString ShopCategoryMetaController::denyText() const {
    if (m_orig.capsDeny.isEmpty()) return zk::tr(QStringLiteral("shopadm_meta_deny_none"));
    QStringList names;
    for (const QString& code : m_orig.capsDeny) {
        QString name;
        if (m_caps)
            for (const ShopCapName& c : *m_caps)
                if (c.first == code) name = c.second;
        // A code with no known name is shown as itself. If "a" is named "Alpha" and "b" is not in
        // the catalogue, the list reads Alpha and b, joined by the translated separator.
        names << (name.isEmpty() ? code : name);
    }
    return zk::tr(QStringLiteral("shopadm_meta_deny_list"), {{QStringLiteral("caps"), names.join(zk::tr(QStringLiteral("shoppay_sep")))}});
}

// Does nothing while m_saving is set, because save() replaces the whole of m_orig with the record
// it sent.
QCoro::Task<> ShopCategoryMetaController::openPack() {
    if (!m_deps.openPack || m_saving) co_return;
    QPointer<ShopCategoryMetaController> guard = this;
    std::shared_ptr<ShopAdminApi> api = m_deps.api;
    auto opening = m_deps.openPack();
    // The page's result is not used: the record is reread whichever way the pack page ended.
    co_await opening;
    if (!guard || isClosed()) co_return;
    try {
        auto reading = api->metaList();
        const ShopMetaList list = co_await reading;
        if (!guard || isClosed()) co_return;
        // The fresh version matters as much as the pack fields: edited() starts from m_orig, so
        // the next saveMeta carries it.
        const ShopMeta fresh = list.metaOf(m_deps.node.id);
        // Only what the pack page changes: the unsaved edits here stay.
        m_orig = m_orig.copyWith(fresh.version, std::nullopt, fresh.capsDeny, fresh.capPack);
        bump();
    } catch (const ShopAdminError& e) {
        if (guard) toast(e.text(), MessageType::error);
    }
}

// Works like openPack(), but takes over only the version and the template, so unsaved edits on the
// form survive.
QCoro::Task<> ShopCategoryMetaController::openTemplate() {
    if (!m_deps.openTemplate) co_return;
    QPointer<ShopCategoryMetaController> guard = this;
    std::shared_ptr<ShopAdminApi> api = m_deps.api;
    auto opening = m_deps.openTemplate();
    co_await opening;
    if (!guard || isClosed()) co_return;
    try {
        auto reading = api->metaList();
        const ShopMetaList list = co_await reading;
        if (!guard || isClosed()) co_return;
        const ShopMeta fresh = list.metaOf(m_deps.node.id);
        m_orig = m_orig.copyWith(fresh.version, fresh.tmpl);
        bump();
    } catch (const ShopAdminError& e) {
        if (guard) toast(e.text(), MessageType::error);
    }
}

void ShopCategoryMetaController::retranslate() { updateTitle(m_deps.node.name); }

// Makes the given records the new reference and overwrites the form's edits with them. The
// constructor and reload() both fill the form this way.
void ShopCategoryMetaController::reset(const ShopMeta& meta, const QList<ShopBan>& bans) {
    m_orig = meta;
    m_origBans = bans;
    // The age is held as text, so that half-typed or wrong input can stay in the field until
    // save() checks it.
    m_age = QString::number(meta.minAge);
    m_image = meta.image;
    m_sensitive = meta.sensitive;
    m_banned = meta.banned;
    m_viewMode = meta.viewMode;
    m_status = meta.status;
    m_forms.clear();
    for (const QString& f : meta.forms) {
        // A code stored twice is kept once; metaDirty() compares sets, so this alone does not
        // count as a change.
        if (!m_forms.contains(f)) m_forms.append(f);
    }
    m_store.clear();
    m_buyer.clear();
    for (const ShopBan& b : bans) {
        QStringList& side = b.side == 1 ? m_store : m_buyer;
        // The choice above sends any side but 1 to the buyer list, so this test is what keeps out
        // a ban with, say, side 3.
        if ((b.side == 1 || b.side == 2) && !side.contains(b.country)) side.append(b.country);
    }
    bump();
}

void ShopCategoryMetaController::toast(const QString& text, MessageType kind) const {
    if (m_deps.toast) m_deps.toast(text, kind);
}

// With no callback the answer is no, so a status change is not confirmed, the root is not set and
// unsaved edits are not discarded.
QCoro::Task<bool> ShopCategoryMetaController::ask(ShopMetaQuestion q) {
    if (!m_deps.ask) co_return false;
    auto asking = m_deps.ask(std::move(q));
    co_return co_await asking;
}

// This and the setters below drop the call while editable() is false, so the form does not change
// under a save, a scope write or one of their questions.
void ShopCategoryMetaController::setStatus(int status) {
    if (!editable()) return;
    m_status = ShopCatStatus::of(qint64(status));
    bump();
}

void ShopCategoryMetaController::setSensitive(bool on) {
    if (!editable()) return;
    m_sensitive = on;
    bump();
}

void ShopCategoryMetaController::setBanned(bool on) {
    if (!editable()) return;
    m_banned = on;
    bump();
}

void ShopCategoryMetaController::setViewMode(int mode) {
    if (!editable()) return;
    m_viewMode = shopViewModeValue(mode);
    bump();
}

// Takes any text unchecked: edited() parses it and save() refuses it if it is wrong.
void ShopCategoryMetaController::setAgeText(const QString& text, bool redraw) {
    if (!editable()) return;
    m_age = text;
    if (redraw) bump();
}

// A code outside formCodes() is refused, so the stored extras cannot be switched off here. The
// order of m_forms is free, as edited() sorts the codes again.
void ShopCategoryMetaController::setForm(const QString& code, bool on) {
    if (!editable() || !formCodes().contains(code)) return;
    if (on && !m_forms.contains(code)) m_forms.append(code);
    if (!on) m_forms.removeAll(code);
    bump();
}

// As in countries(), any side other than 1 means the buyer list.
void ShopCategoryMetaController::removeCountry(int side, const QString& code) {
    if (!editable()) return;
    (side == 1 ? m_store : m_buyer).removeAll(code);
    bump();
}

QCoro::Task<> ShopCategoryMetaController::addCountry(int side) {
    if (!editable() || !m_deps.pickCountry) co_return;
    QPointer<ShopCategoryMetaController> guard = this;
    auto picking = m_deps.pickCountry();
    const std::optional<QString> code = co_await picking;
    // No code means the picker was left; an empty code is ignored as well.
    if (!guard || isClosed() || !code || code->isEmpty()) co_return;
    // The list is chosen only after the wait, once the guard has shown that the controller still
    // exists.
    QStringList& list = side == 1 ? m_store : m_buyer;
    if (!list.contains(*code)) list.append(*code);
    bump();
}

// The stored key and the preview bytes go together, or the preview would still show a picture that
// is no longer set.
void ShopCategoryMetaController::clearImage() {
    if (!editable()) return;
    m_image.clear();
    m_picked.clear();
    bump();
}

QCoro::Task<> ShopCategoryMetaController::pickImage() {
    // One upload at a time. save() also refuses while m_uploading is set, so a record is not sent
    // before its new key has arrived.
    if (!editable() || m_uploading) co_return;
    QPointer<ShopCategoryMetaController> guard = this;
    std::shared_ptr<ShopAdminApi> api = m_deps.api;
    auto picking = api->pickIcon();
    std::optional<ShopImageFile> file = co_await picking;
    if (!guard || isClosed() || !file) co_return;
    // The preview bytes are copied before the file is moved into uploadIcon below.
    const QByteArray bytes = file->bytes;
    // Set only once a file is chosen, so leaving the picker needs no reset.
    m_uploading = true;
    bump();
    auto uploading = api->uploadIcon(std::move(*file));
    const std::optional<QString> key = co_await uploading;
    if (!guard || isClosed()) co_return;
    m_uploading = false;
    // The key and the preview change only on success; a failed upload leaves the previous image in
    // place.
    if (key) {
        m_image = *key;
        m_picked = bytes;
    } else {
        toast(zk::tr(QStringLiteral("shop_admin_image_failed")), MessageType::error);
    }
    bump();
}

// Starts from m_orig so that what the form does not edit, such as the version, template and denied
// capabilities, goes back unchanged.
ShopMeta ShopCategoryMetaController::edited() const {
    ShopMeta m = m_orig;
    m.image = m_image;
    m.sensitive = m_sensitive;
    m.banned = m_banned;
    m.viewMode = m_viewMode;
    m.status = m_status;
    // A code outside the six is none this page can edit: it goes back as it came, or a save
    // would delete it on the server.
    m.forms.clear();
    // With "slot", "x" and "physical" stored and still on, this loop gives physical, slot, and
    // otherForms() then adds x.
    for (const QString& code : formCodes()) {
        if (m_forms.contains(code)) m.forms.append(code);
    }
    m.forms.append(otherForms());
    bool ok = false;
    const qint64 age = m_age.trimmed().toLongLong(&ok, 10);
    // Text that is no number gives 0 here: " 18 " becomes 18, "abc" becomes 0. save() checks the
    // text first with shopMinAgeError.
    m.minAge = ok ? age : 0;
    return m;
}

// Turns the two lists back into one, with side 1 for store and side 2 for buyer, the reverse of
// the split in reset().
QList<ShopBan> ShopCategoryMetaController::editedBans() const {
    QList<ShopBan> out;
    for (const QString& c : m_store) out.append(ShopBan{c, 1});
    for (const QString& c : m_buyer) out.append(ShopBan{c, 2});
    return out;
}

// Reads m_orig rather than m_forms, so the extras do not depend on edits, and lists a repeated
// code once.
QStringList ShopCategoryMetaController::otherForms() const {
    QStringList other;
    for (const QString& code : m_orig.forms) {
        if (!formCodes().contains(code) && !other.contains(code)) other.append(code);
    }
    return other;
}

bool ShopCategoryMetaController::metaDirty() const {
    // The forms as they would be sent.
    const QStringList sent = edited().forms;
    // Compared as sets because edited() reorders the codes, which would otherwise look like a
    // change.
    const QSet<QString> forms(sent.cbegin(), sent.cend());
    const QSet<QString> origForms(m_orig.forms.cbegin(), m_orig.forms.cend());
    // The age is compared as trimmed text, not as a number: "abc" over a stored 0 is a change,
    // although edited() would read it as 0.
    return m_image != m_orig.image || m_sensitive != m_orig.sensitive || m_age.trimmed() != QString::number(m_orig.minAge) ||
           forms != origForms || m_banned != m_orig.banned || m_viewMode != m_orig.viewMode || m_status != m_orig.status;
}

bool ShopCategoryMetaController::bansDirty() const {
    namespace d = shop_category_meta_controller_detail;
    // Removing a country and adding it again leaves nothing to save, as only the set counts.
    return d::banSet(editedBans()) != d::banSet(m_origBans);
}

std::optional<QString> ShopCategoryMetaController::ageError() const {
    // No age error appears while the user is still typing for the first time; save() sets
    // m_submitted and reload() clears it.
    if (!m_submitted) return std::nullopt;
    const std::optional<QString> key = shopMinAgeError(m_age);
    if (!key) return std::nullopt;
    return zk::tr(*key);
}

// Returns true without asking when the status is unchanged or becomes 0. Otherwise the number of
// products on sale is fetched first, and if that fails the save stops.
QCoro::Task<bool> ShopCategoryMetaController::confirmStatus() {
    if (m_status == m_orig.status || m_status == 0) co_return true;
    QPointer<ShopCategoryMetaController> guard = this;
    std::shared_ptr<ShopAdminApi> api = m_deps.api;
    qint64 onSale = 0;
    try {
        auto counting = api->onSaleCount(m_deps.node.id);
        onSale = co_await counting;
    } catch (const ShopAdminError& e) {
        if (guard) toast(e.text(), MessageType::error);
        co_return false;
    }
    if (!guard || isClosed()) co_return false;
    // The flags are swapped before the bump, so the page stops showing a save in progress while
    // editable() stays false through the question.
    m_saving = false;
    m_statusAsking = true;
    bump();
    // The status number completes the three text keys: status 2 asks with
    // shop_cat_status_confirm_2.
    const QString code = QString::number(m_status);
    auto asking = ask(ShopMetaQuestion{zk::tr(QStringLiteral("shop_cat_status_confirm_") + code),
                                       zk::trCount(QStringLiteral("shop_cat_status_impact_") + code, onSale),
                                       zk::tr(QStringLiteral("shop_cat_status_verb_") + code), true});
    const bool yes = co_await asking;
    if (!guard || isClosed()) co_return false;
    m_statusAsking = false;
    bump();
    co_return yes;
}

// Runs in a fixed order: check the age, confirm the status, write the metadata, reread and compare
// the bans, write the bans. A step that fails ends the save, but what was already written stays
// written.
QCoro::Task<> ShopCategoryMetaController::save() {
    namespace d = shop_category_meta_controller_detail;
    QPointer<ShopCategoryMetaController> guard = this;
    m_submitted = true;
    m_serverError.clear();
    const bool refused = shopMinAgeError(m_age).has_value();
    // A counter rather than a flag, so that a second refused save is also seen as a new event.
    if (refused) ++m_refusals;
    bump();
    // Tested only after m_submitted is set and bumped, so pressing save shows the age error even
    // when nothing is sent.
    if (refused || !dirty() || m_uploading || !editable()) co_return;
    std::shared_ptr<ShopAdminApi> api = m_deps.api;
    m_saving = true;
    bump();
    auto confirming = confirmStatus();
    const bool go = co_await confirming;
    if (!guard || isClosed()) co_return;
    if (!go) {
        m_saving = false;
        bump();
        co_return;
    }
    // confirmStatus() clears m_saving when it has to ask, so it is set again before the writes.
    m_saving = true;
    bump();
    if (metaDirty()) {
        // The record is fixed before the wait, so m_orig later becomes exactly what was sent.
        const ShopMeta meta = edited();
        auto writing = api->saveMeta(meta, statusDirty());
        const WriteOutcome<QString> version = co_await writing;
        if (!guard || isClosed()) co_return;
        if (!version.isDone()) {
            m_saving = false;
            bump();
            co_await shopAdminNotSaved(refusalPage(), version.end(), version.failure());
            co_return;
        }
        // Moves the reference forward at once: if the bans fail next, a retry starts from the new
        // version instead of conflicting with this write.
        m_orig = meta.copyWith(version.value());
        m_changed = true;
        bump();
    }
    if (bansDirty()) {
        // Bans carry no version: someone else's bans since this page opened are never overwritten unseen.
        try {
            auto reading = api->metaList();
            const ShopMetaList fresh = co_await reading;
            if (!guard || isClosed()) co_return;
            // Compares the server's bans with those loaded, not with the edited ones. If A was
            // loaded, B was added here and the server now holds A and C, the save is refused and C
            // survives.
            if (d::banSet(fresh.bansOf(m_deps.node.id)) != d::banSet(m_origBans)) {
                m_saving = false;
                bump();
                co_await shopAdminRefused(refusalPage(), d::conflictResult());
                co_return;
            }
        } catch (const ShopAdminError& e) {
            if (guard) {
                m_saving = false;
                bump();
                toast(e.text(), MessageType::error);
            }
            co_return;
        }
        const QList<ShopBan> bans = editedBans();
        auto writing = api->saveBans(m_deps.node.id, bans);
        const WriteOutcome<Json> written = co_await writing;
        if (!guard || isClosed()) co_return;
        if (!written.isDone()) {
            m_saving = false;
            bump();
            co_await shopAdminNotSaved(refusalPage(), written.end(), written.failure());
            co_return;
        }
        m_origBans = bans;
        m_changed = true;
    }
    m_saving = false;
    bump();
    // Success is reported only when nothing differs from the reference any more; otherwise the
    // page stays open with its edits.
    if (!dirty()) {
        toast(zk::tr(QStringLiteral("saved")), MessageType::success);
        if (m_deps.done) m_deps.done(true);
    }
}

// Hands the shared refusal handling a way to show an error on the form and to reload it. The
// callbacks and &m_changed point into this controller, so the page must not be used after it is
// gone.
ShopAdminRefusalPage ShopCategoryMetaController::refusalPage() {
    ShopAdminRefusalPage page(this, m_deps.ask, &m_changed);
    page.say = [this](const QString& text) {
        m_serverError = text;
        bump();
    };
    page.reread = [this] { return reload(); };
    return page;
}

// Unlike the rereads in openPack() and openTemplate(), this drops the unsaved edits. If the read
// fails, form and reference stay as they were.
QCoro::Task<> ShopCategoryMetaController::reload() {
    QPointer<ShopCategoryMetaController> guard = this;
    std::shared_ptr<ShopAdminApi> api = m_deps.api;
    try {
        auto reading = api->metaList();
        const ShopMetaList list = co_await reading;
        if (!guard || isClosed()) co_return;
        reset(list.metaOf(m_deps.node.id), list.bansOf(m_deps.node.id));
        m_serverError.clear();
        m_submitted = false;
        bump();
    } catch (const ShopAdminError& e) {
        if (guard) toast(e.text(), MessageType::error);
    }
}

// Reads the impact, asks, then writes. m_scopeBusy marks the requests and m_scopeAsking the first
// question; either one blocks editing and a second call.
QCoro::Task<> ShopCategoryMetaController::setRoot() {
    if (m_scopeBusy || m_scopeAsking || isRoot() || m_deps.scope.blocked) co_return;
    QPointer<ShopCategoryMetaController> guard = this;
    std::shared_ptr<ShopAdminApi> api = m_deps.api;
    m_scopeBusy = true;
    m_serverError.clear();
    bump();
    ShopScopeImpact impact;
    try {
        auto reading = api->scopeImpact(m_deps.node.id);
        impact = co_await reading;
    } catch (const ShopAdminError& e) {
        if (!guard) co_return;
        toast(e.text(), MessageType::error);
        m_scopeBusy = false;
        bump();
        co_return;
    }
    if (!guard || isClosed()) co_return;
    m_scopeBusy = false;
    m_scopeAsking = true;
    bump();
    // The fresh count wins over the one the page was opened with: outCats 3 with outsideCount 5
    // shows 3, and without outCats it shows 5.
    const int outside = impact.outCats ? int(*impact.outCats) : m_deps.scope.outsideCount;
    auto asking = ask(ShopMetaQuestion{zk::tr(QStringLiteral("shop_scope_set_title")),
                                       zk::tr(QStringLiteral("shop_scope_set_impact"),
                                              {{QStringLiteral("outside"), zk::trCount(QStringLiteral("shop_scope_set_outside"), outside)},
                                               {QStringLiteral("affected"),
                                                zk::trCount(QStringLiteral("shop_scope_set_affected"), impact.onSale)}}),
                                       zk::tr(QStringLiteral("shop_scope_set_verb")), true});
    const bool yes = co_await asking;
    if (!guard || isClosed()) co_return;
    m_scopeAsking = false;
    bump();
    if (!yes) co_return;
    m_scopeBusy = true;
    bump();
    // Sends the version last read, which is why m_scope has to be replaced after a conflict or a
    // success.
    auto writing = api->saveScope(m_deps.node.id, m_scope.version);
    const WriteOutcome<ShopMallScope> outcome = co_await writing;
    if (!guard || isClosed()) co_return;
    m_scopeBusy = false;
    bump();
    if (!outcome.isDone()) {
        if (outcome.isLeft()) co_return;
        const bool unknown = outcome.isUnknown();
        // Conflicts and unknown outcomes are kept from the shared handling, whose reread is
        // reload() and would drop the metadata edits.
        if (outcome.failure().key() != QLatin1String("shop.conflict") && !unknown) {
            co_await shopAdminRefused(refusalPage(), outcome.failure());
            co_return;
        }
        // Only the scope is reread; the metadata edits stay. Without an answer
        // it is reread at once: the scope may have been written.
        if (!unknown) {
            auto askingAgain = ask(shopConflictQuestion());
            const bool reread = co_await askingAgain;
            if (!guard || isClosed() || !reread) co_return;
        }
        try {
            auto reading = api->mallScope();
            ShopMallScope fresh = co_await reading;
            if (!guard || isClosed()) co_return;
            m_scope = fresh;
            // The opener holds its own copy of the scope and has to learn of the new one too.
            if (m_deps.scope.onScope) m_deps.scope.onScope(fresh);
            bump();
        } catch (const ShopAdminError& e) {
            if (guard) toast(e.text(), MessageType::error);
        }
        co_return;
    }
    m_scope = outcome.value();
    if (m_deps.scope.onScope) m_deps.scope.onScope(outcome.value());
    toast(zk::tr(QStringLiteral("shop_scope_set_done")), MessageType::success);
    bump();
}

// Reports m_changed even when edits are discarded: if the metadata was written and the bans were
// refused, the caller still hears that something changed.
QCoro::Task<> ShopCategoryMetaController::leave() {
    QPointer<ShopCategoryMetaController> guard = this;
    if (!dirty()) {
        if (m_deps.done) m_deps.done(m_changed);
        co_return;
    }
    auto asking = ask(ShopMetaQuestion{zk::tr(QStringLiteral("sys_discard_title")), zk::tr(QStringLiteral("sys_discard_desc")),
                                       zk::tr(QStringLiteral("bal_admin_discard")), true});
    const bool discard = co_await asking;
    if (!guard || isClosed() || !discard) co_return;
    if (m_deps.done) m_deps.done(m_changed);
}

}  // namespace zk
