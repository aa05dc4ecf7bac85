/*
 * Keeps the state of one document form, from prefill through edits and images to the save. The
 * constructor fills in what is already known, onInit hooks up the text fields, back guard and
 * secure hold, and onClose takes the page apart again. Edits set m_dirty, which confirmLeave
 * reads, and form() gathers the state into one snapshot for validation, limits and the payload. A
 * save runs uploadAll first and builds its body afterwards, since the body names pictures by their
 * keys. Tasks look at self and isClosed() after an await, because the page may have closed
 * meanwhile.
 */
#include "features/account/entity/entity_doc_controller.h"

#include "core/clock.h"
#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "platform/keys/key_bytes.h"
#include "repositories/account/kyc/entity_repository.h"
#include "services/account/verification/entity_flow.h"

#include <QDebug>
#include <QPointer>
#include <QStringList>

namespace zk {

namespace entity_doc_controller_detail {

const QString kDict = QStringLiteral("entity_doc");

// The file keys a save body points at.
QSet<QString> keysOf(const Json& body) {
    // A set, so a key named in both arrays counts once. A body without either array gives an empty
    // set, which spares no upload in dropAllBut.
    QSet<QString> keys;
    for (const char* k : {"files", "auth_files"}) {
        if (!body.contains(k) || !body[k].is_array()) continue;
        for (const Json& v : body[k]) keys.insert(jsonText(v));
    }
    return keys;
}

}  // namespace entity_doc_controller_detail

// m_uploads takes its callbacks from m_deps, because deps has been moved from by then. This relies
// on m_deps being declared before m_uploads in the class.
EntityDocController::EntityDocController(EntityDeps deps, EntityDocArgs args, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_args(std::move(args)),
      m_uploads({m_deps.remove, m_deps.evictPreview, m_deps.wipe}, QStringLiteral("entity")) {
    if (m_deps.shell) m_chrome = m_deps.shell->pageChrome();
    prefill();
}

// Defined here because m_chrome is a unique_ptr to a type the header only forward-declares;
// destroying it needs the full type.
EntityDocController::~EntityDocController() = default;

// An application wins over a line; with neither, the defaults stay (kind 0, representing oneself).
// An application with an empty expiry is taken as one without expiry. The four editable texts are
// not filled in, so the form starts unchanged.
void EntityDocController::prefill() {
    if (const std::optional<EntityApp>& a = m_args.app) {
        m_etype = a->etype;
        m_doctype = a->doctype;
        m_country = a->country;
        m_repSelf = a->repSelf != 0;
        m_expire = a->expire;
        m_noExpire = a->expire.isEmpty();
        m_regnoMask.setText(a->regnoMask);
    } else if (const std::optional<EntityLine>& l = m_args.line) {
        m_etype = l->etype;
        m_doctype = l->doctype;
        m_country = l->country;
    }
}

void EntityDocController::onInit() {
    BaseController::onInit();
    QPointer<EntityDocController> self(this);
    if (m_chrome) {
        m_chrome->enterPage();
        m_chrome->setTitle(zk::tr(QStringLiteral("entity_doc_title")));
    }
    // m_regnoMask is left out: it only shows the stored number and must not mark the form changed.
    for (TextController* t : {&m_name, &m_regno, &m_rep, &m_addr})
        t->text().changes(this, [this](const QString&) { touch(); });
    // The shell holds the guard too, so it captures a QPointer; once the controller is gone it
    // answers true and blocks nobody.
    m_guard = makeBackGuard(keepCaptures([self]() -> QCoro::Task<bool> {
        if (!self) co_return true;
        co_return co_await self->confirmLeave();
    }));
    if (m_deps.shell)
        if (ShellController* shell = m_deps.shell->live()) shell->setBackGuard(m_guard);
    if (m_deps.holdSecure)
        m_release = m_deps.holdSecure(QStringLiteral("entity_doc"), [self] { return self && !self->isClosed(); });
    loadDict();
}

void EntityDocController::onClose() {
    if (m_deps.shell)
        if (ShellController* shell = m_deps.shell->live()) shell->clearBackGuard(m_guard);
    if (m_release) {
        m_release();
        m_release = nullptr;
    }
    // Unsaved uploads go, except what a save still in flight sent: should that
    // save land, its record must not point at deleted pictures.
    m_uploads.dropAllBut(m_sending);
    for (bool auth : {false, true}) {
        // The bytes are implicitly shared, and writing to a shared QByteArray detaches and would
        // zero a fresh copy. Emptying the Rx first gives up its reference before the wipe.
        QList<EntityImage> images = list(auth).get();
        list(auth) = QList<EntityImage>();
        for (EntityImage& i : images) m_uploads.wipe(i.bytes);
    }
    // The typed registration number goes as the pictures do: zero-filled where it is.
    QString regno = m_regno.value();
    m_regno.clear();
    keybytes::wipe(regno);
    BaseController::onClose();
}

TextController& EntityDocController::text(EntityDocText t) const {
    switch (t) {
    case EntityDocText::name: return m_name;
    case EntityDocText::regno: return m_regno;
    case EntityDocText::rep: return m_rep;
    case EntityDocText::addr: break;
    }
    return m_addr;
}

// --- getters

std::shared_ptr<const DictTree> EntityDocController::tree() const {
    return m_deps.dict ? m_deps.dict->tree(entity_doc_controller_detail::kDict) : nullptr;
}

// The node points into the tree passed in, so the caller must hold that tree for as long as it
// uses the node.
const DictItem* EntityDocController::kindNode(const DictTree* tree) const { return entityKindNode(tree, m_etype.get()); }

// Looks only among the children of the chosen kind, so a code belonging to another kind gives
// null, as does an unknown kind.
const DictItem* EntityDocController::docNode(const DictTree* tree) const {
    const DictItem* kind = kindNode(tree);
    if (!kind) return nullptr;
    for (const DictItem& c : kind->children)
        if (c.id == m_doctype.get()) return &c;
    return nullptr;
}

bool EntityDocController::canNoExpire() const {
    const std::shared_ptr<const DictTree> t = tree();
    return entityDocNoExp(docNode(t.get()));
}

// Counts what the stored application has, not the form's current switch: with repSelf 0 and
// authFilesN 2 the authorisation count is 2, with repSelf 1 it is 0.
int EntityDocController::storedOf(bool auth) const {
    const std::optional<EntityApp>& a = m_args.app;
    if (!a) return 0;
    if (!auth) return a->filesN;
    return a->repSelf == 0 ? a->authFilesN : 0;
}

// Text that is not a real date gives none: "" has one part instead of three, and "2031-02-30" has
// three numbers but fails isValid().
std::optional<QDate> EntityDocController::expireDate() const {
    const QStringList parts = m_expire.get().split(QLatin1Char('-'));
    if (parts.size() != 3) return std::nullopt;
    bool y = false, m = false, d = false;
    const int year = parts[0].toInt(&y), month = parts[1].toInt(&m), day = parts[2].toInt(&d);
    if (!y || !m || !d) return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid()) return std::nullopt;
    return date;
}

QDate EntityDocController::tomorrow() const { return Clock::registered().now().toLocalTime().date().addDays(1); }

// A picture not yet uploaded adds "" to its list, so the list sizes still match the number of
// pictures. The result is a copy and does not follow later edits.
EntityDocForm EntityDocController::form() const {
    EntityDocForm f;
    f.args = m_args;
    f.etype = m_etype.get();
    f.doctype = m_doctype.get();
    f.country = m_country.get();
    f.name = m_name.value();
    f.regno = m_regno.value();
    f.rep = m_rep.value();
    f.addr = m_addr.value();
    f.repSelf = m_repSelf.get();
    f.expire = m_expire.get();
    f.noExpire = m_noExpire.get();
    f.canNoExpire = canNoExpire();
    for (const EntityImage& i : m_files.get()) f.files << i.filekey;
    for (const EntityImage& i : m_authFiles.get()) f.authFiles << i.filekey;
    f.showErrors = m_showErrors.get();
    return f;
}

void EntityDocController::say(const QString& text, MessageType type) const {
    if (m_deps.say) m_deps.say(text, type);
    else SnackbarUtil::say(text, type);
}

// --- dictionary

void EntityDocController::retranslate() {
    if (m_chrome) m_chrome->setTitle(zk::tr(QStringLiteral("entity_doc_title")));
    loadDict();
}

void EntityDocController::loadDict() { launch(loadDictTask()); }

QCoro::Task<> EntityDocController::loadDictTask() {
    // One load at a time; a call during a running load returns without starting another.
    if (m_dictLoading.get()) co_return;
    m_dictLoading = true;
    m_dictFailed = false;
    QPointer<EntityDocController> self(this);
    std::shared_ptr<const DictTree> loaded;
    try {
        if (m_deps.dict) {
            auto loading = m_deps.dict->load(entity_doc_controller_detail::kDict);
            loaded = co_await loading;
        }
    } catch (...) {
        if (self && !isClosed()) m_dictLoading = false;
        throw;
    }
    if (!self || isClosed()) co_return;
    // A load that brings nothing counts as failed only if no earlier tree is there to fall back
    // on.
    m_dictFailed = !loaded && !tree();
    m_dictLoading = false;
}

// --- changes

void EntityDocController::setText(EntityDocText t, const QString& value) {
    if (m_saving.get()) return;
    text(t).setText(value);
}

// Only ever sets the flag: typing "A" and erasing it again leaves the form marked as changed.
void EntityDocController::touch() {
    for (const TextController* t : {&m_name, &m_regno, &m_rep, &m_addr})
        if (!t->value().isEmpty()) m_dirty = true;
}

void EntityDocController::onPickKind(int kind) {
    if (kindLocked() || m_saving.get() || kind == m_etype.get()) return;
    m_etype = kind;
    // Document types are children of a kind, so the old code and its no-expiry choice mean nothing
    // under the new one.
    m_doctype = QString();
    m_noExpire = false;
    m_dirty = true;
}

// Locked by an application but not by a line, so a renewal may choose another document type
// although its kind and country are fixed.
void EntityDocController::onPickDocType(const QString& code) {
    if (m_args.app || m_saving.get() || code == m_doctype.get()) return;
    m_doctype = code;
    // Must follow the assignment above, because canNoExpire looks up m_doctype.
    if (!canNoExpire()) m_noExpire = false;
    m_dirty = true;
}

void EntityDocController::onPickCountry(const QString& code) {
    if (kindLocked() || m_saving.get() || code == m_country.get()) return;
    m_country = code;
    m_dirty = true;
}

// Authorisation pictures stay in their list when this is switched on; uploadAll passes over them,
// and switching back finds them again.
void EntityDocController::onRepSelf(bool on) {
    if (m_saving.get()) return;
    m_repSelf = on;
    m_dirty = true;
}

void EntityDocController::onNoExpire(bool on) {
    if (m_saving.get()) return;
    // Only switching on needs the document's permission; switching off goes through even when the
    // dictionary is not loaded.
    if (on && !canNoExpire()) return;
    m_noExpire = on;
    m_dirty = true;
}

void EntityDocController::onExpire(const QDate& date) {
    if (m_saving.get() || !date.isValid()) return;
    // The same year-month-day text that expireDate splits, such as "2031-04-09".
    m_expire = date.toString(QStringLiteral("yyyy-MM-dd"));
    m_dirty = true;
}

void EntityDocController::onPickExpire() {
    if (m_saving.get() || longTerm()) return;
    launch(pickExpireTask());
}

QCoro::Task<> EntityDocController::pickExpireTask() {
    if (!m_deps.pickDate) co_return;
    const QDate first = tomorrow();
    // If tomorrow is 2026-03-15, the last day offered is 2076-01-01.
    const QDate last(first.year() + 50, 1, 1);
    QPointer<EntityDocController> self(this);
    auto picking = m_deps.pickDate(expireDate().value_or(first), first, last);
    const std::optional<QDate> date = co_await picking;
    if (!self || isClosed() || !date) co_return;
    // Goes through onExpire, so a date that arrives while a save is running is dropped.
    onExpire(*date);
}

void EntityDocController::onLockedTap() {
    say(zk::tr(m_args.app ? QStringLiteral("entity_doc_locked_tip") : QStringLiteral("entity_doc_renew_locked_tip")),
        MessageType::warn);
}

// --- images

void EntityDocController::onAddImage(bool auth) { launch(addImageTask(auth)); }

QCoro::Task<> EntityDocController::addImageTask(bool auth) {
    // The limit is checked before the picker opens. m_picking keeps a second picker from opening
    // and also holds back saveTask, so the lists cannot grow under a save.
    if (m_saving.get() || m_picking.get() || list(auth).get().size() >= maxOf(auth)) co_return;
    m_picking = true;
    QPointer<EntityDocController> self(this);
    std::optional<EntityPicked> picked;
    try {
        if (m_deps.pick) {
            auto picking = m_deps.pick();
            picked = co_await picking;
        }
    } catch (...) {
        if (self && !isClosed()) m_picking = false;
        throw;
    }
    // m_uploads went with the controller, so the bytes are wiped directly here.
    if (!self) {
        if (picked) keybytes::wipe(picked->bytes);
        co_return;
    }
    if (picked) {
        EntityImage image{std::move(picked->bytes), picked->name, picked->ext, {}, false, m_nextImage++};
        // onClose has already emptied the lists, so a picture added now would miss its wipe.
        if (isClosed()) {
            m_uploads.wipe(image.bytes);
            co_return;
        }
        list(auth).update([&](QList<EntityImage>& l) { l.append(std::move(image)); });
        m_dirty = true;
    }
    if (!isClosed()) m_picking = false;
}

void EntityDocController::onRemoveImage(int id, bool auth) {
    if (m_saving.get()) return;
    QList<EntityImage> images = list(auth).get();
    for (qsizetype i = 0; i < images.size(); ++i) {
        if (images[i].id != id) continue;
        EntityImage gone = images.takeAt(i);
        list(auth) = images;
        images.clear();  // the list's copy goes with the old value; this one is the last
        const QString key = gone.filekey;
        m_uploads.wipe(gone.bytes);
        // A picture has a key before the form is saved if an earlier save attempt uploaded it and
        // then failed.
        if (!key.isEmpty()) m_uploads.drop(key);
        m_dirty = true;
        return;
    }
}

// --- save

void EntityDocController::onSave() { launch(saveTask()); }

// Uploads the documents, then the authorisation pictures unless the user represents themselves,
// and stops at the first failure. Pictures that already have a key are skipped, so a second
// attempt sends only the rest. False means failed or closed.
QCoro::Task<bool> EntityDocController::uploadAll() {
    QPointer<EntityDocController> self(this);
    for (bool auth : {false, true}) {
        if (auth && m_repSelf.get()) continue;
        // Loops over a copy, because the list is rewritten after each upload and emptied by
        // onClose during an await.
        const QList<EntityImage> copy = list(auth).get();
        for (const EntityImage& image : copy) {
            if (!image.filekey.isEmpty()) continue;
            QString key;
            if (m_deps.upload) {
                // An extension "png" gives "image/png" and "entity.png"; an empty one falls back
                // to "jpg".
                const QString ext = image.ext.isEmpty() ? QStringLiteral("jpg") : image.ext;
                try {
                    auto uploading = m_deps.upload(image.bytes, QStringLiteral("image/") + ext,
                                                   QStringLiteral("entity.") + ext);
                    key = co_await uploading;
                } catch (const std::exception&) {
                    key.clear();  // an error counts as no key
                }
            }
            if (!self) co_return false;
            // The key arrived after onClose had dropped the unsaved uploads, so it is registered
            // and dropped here, or the file would stay on the server.
            if (isClosed()) {
                if (!key.isEmpty()) {
                    m_uploads.add(key);
                    m_uploads.drop(key);
                }
                co_return false;
            }
            const bool ok = !key.isEmpty();
            list(auth).update([&](QList<EntityImage>& l) {
                for (EntityImage& i : l) {
                    // Matched by id, since the loop runs over a copy and not over the list's own
                    // elements.
                    if (i.id != image.id) continue;
                    i.filekey = key;
                    i.failed = !ok;
                }
            });
            if (!ok) {
                m_error = zk::tr(QStringLiteral("entity_upload_failed"));
                co_return false;
            }
            m_uploads.add(key);
        }
    }
    co_return true;
}

QCoro::Task<> EntityDocController::saveTask() {
    if (m_saving.get() || m_picking.get()) co_return;
    m_showErrors = true;
    m_error = QString();
    if (form().firstError()) {
        m_error = zk::tr(QStringLiteral("entity_doc_incomplete"));
        co_return;
    }
    // Set before the first await: the edit handlers and a second save test it, so the form cannot
    // change between validation and payload.
    m_saving = true;
    QPointer<EntityDocController> self(this);
    try {
        auto uploading = uploadAll();
        const bool uploaded = co_await uploading;
        if (!self || isClosed()) co_return;
        if (uploaded) {
            const Json body = payload();
            // Recorded before the request goes out, so that closing the page during the await
            // spares these keys.
            m_sending = entity_doc_controller_detail::keysOf(body);
            auto saving = m_deps.repo->save(body);
            const Result r = co_await saving;
            if (!self || isClosed()) co_return;
            m_sending.clear();
            if (r.isSuccess()) {
                QString saved;
                if (r.value() && r.value()->is_object() && r.value()->contains("saved"))
                    saved = entity_read::text(*r.value(), "saved");
                m_dirty = false;
                // Deletes uploads this body does not name, such as leftovers of an earlier failed
                // attempt.
                m_uploads.dropAllBut(entity_doc_controller_detail::keysOf(body));
                m_uploads.saved();
                // Without an id in the answer, the edited application's own id is handed back, or
                // "" for a new one.
                if (saved.isEmpty()) saved = m_args.app ? m_args.app->entityid : QString();
                // Cleared before back(), together with m_dirty above, because confirmLeave judges
                // by both.
                m_saving = false;
                if (m_deps.back) m_deps.back(std::any(saved));
                co_return;
            }
            m_error = entityErrorText(r, EntityAction::save);
        }
    } catch (...) {
        // Without this reset a thrown error would leave the form locked, with edits and further
        // saves refused.
        if (self && !isClosed()) {
            m_sending.clear();
            m_saving = false;
        }
        throw;
    }
    m_saving = false;
}

QCoro::Task<bool> EntityDocController::confirmLeave() {
    QPointer<EntityDocController> self(this);
    auto asking = verifyMayLeave(m_saving.get(), m_dirty.get(), m_deps.askLeave);
    const bool yes = co_await asking;
    // The changes are given up, so a further leave check no longer finds the form changed.
    if (yes && self) m_dirty = false;
    co_return yes;
}

}  // namespace zk
