/*
 * Holds the document form's state and runs its asynchronous work: picking and uploading photos,
 * choosing dates, saving, and answering whether the page may be left. A photo travels from the
 * picker through the upload into m_files, and only then into the key, bytes and preview of its
 * side. Its coroutines keep a QPointer across co_await, because the page can close or be destroyed
 * while they wait. m_saving locks the form during a save, m_dirty feeds the question asked on
 * leaving, and m_sending tells onClose() which uploads must stay.
 */
#include "features/account/kyc/kyc_doc_controller.h"

#include "core/clock.h"
#include "core/keep_captures.h"
#include "core/text/date_input_formatter.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "platform/keys/key_bytes.h"
#include "repositories/account/kyc/kyc_repository.h"
#include "widgets/capped_image.h"

#include <QDebug>
#include <QPointer>

namespace zk {

// The file callbacks are read from m_deps, not from the moved-from parameter. This relies on
// m_deps being declared before m_files.
KycDocController::KycDocController(KycDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)),
      m_files({m_deps.remove, m_deps.evictPreview, m_deps.wipe}, QStringLiteral("kyc")) {
    // Either way m_deps.chrome ends up as the one pointer to test; m_ownChrome only keeps alive a
    // bar made here.
    if (!m_deps.chrome && m_deps.shell) {
        m_ownChrome = m_deps.shell->pageChrome();
        m_deps.chrome = m_ownChrome.get();
    }
    // Runs for text set by code as well as typed text, so a date from the wheel also marks the
    // form dirty.
    for (TextController* t : {&m_realname, &m_idno, &m_birthday, &m_expire})
        t->text().changes(this, [this](const QString&) { touch(); });
}

KycDocController::~KycDocController() = default;

void KycDocController::onInit() {
    BaseController::onInit();
    if (m_deps.chrome) {
        m_deps.chrome->enterPage();
        m_deps.chrome->setTitle(zk::tr(QStringLiteral("kyc_doc_title")));
    }
    if (m_deps.shell) {
        QPointer<KycDocController> self(this);
        // A controller that is already gone has nothing to lose, so leaving is allowed.
        m_guard = makeBackGuard(keepCaptures([self]() -> QCoro::Task<bool> {
            if (!self) co_return true;
            auto asking = self->confirmLeave();
            const bool yes = co_await asking;
            co_return yes;
        }));
        // After the frame, as the shell's own clearing of the page before.
        const ShellSlot* shell = m_deps.shell;
        // The page may have closed before the frame ends; a guard set then would outlive
        // onClose(), which is where it is cleared.
        afterFrame([self, shell, guard = m_guard] {
            if (!self || self->isClosed()) return;
            if (ShellController* live = shell->live()) live->setBackGuard(guard);
        });
    }
}

void KycDocController::onClose() {
    if (m_guard && m_deps.shell)
        if (ShellController* live = m_deps.shell->live()) live->clearBackGuard(m_guard);
    // Unsaved uploads go, except what a save still in flight sent: should that
    // save land, its record must not point at deleted photos (the server
    // cleans up what it never saved).
    m_files.dropAllBut(m_sending);
    wipe(true);
    wipe(false);
    // The typed document number goes as the photos do: zero-filled where it is.
    QString idno = m_idno.value();
    // Cleared before the wipe because QString copies share a buffer until one is written: with the
    // field still holding it, a write through the local would detach and zero only a fresh copy.
    m_idno.clear();
    keybytes::wipe(idno);
    BaseController::onClose();
}

TextController& KycDocController::field(KycDocField f) const {
    switch (f) {
    case KycDocField::realname: return m_realname;
    case KycDocField::idno: return m_idno;
    case KycDocField::birthday: return m_birthday;
    case KycDocField::expire: break;
    }
    // expire is returned here so that every path yields a field.
    return m_expire;
}

KycDocForm KycDocController::form() const {
    KycDocForm f;
    f.country = m_country.get();
    f.doctype = m_doctype.get();
    f.realname = m_realname.value();
    f.idno = m_idno.value();
    f.birthday = m_birthday.value();
    f.expire = m_expire.value();
    f.frontKey = m_frontKey.get();
    f.backKey = m_backKey.get();
    return f;
}

// Blank is tested first, so an empty birthday gives "required" and not the date message. The
// result is a translation key, which the caller translates.
std::optional<QString> KycDocController::fieldMessage(KycDocField f, const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QStringLiteral("required");
    const bool date = f == KycDocField::birthday || f == KycDocField::expire;
    if (date && !isValidDate(t)) return QStringLiteral("kyc_date_invalid");
    return std::nullopt;
}

void KycDocController::say(const QString& text, MessageType type) const {
    if (m_deps.say) m_deps.say(text, type);
    else SnackbarUtil::say(text, type);
}

void KycDocController::onPickCountry(const QString& code) {
    // Picking the current country again must not reset the chosen document type.
    if (m_saving.get() || code == m_country.get()) return;
    m_country = code;
    m_doctype = 0;  // the type is chosen again for the new country
    m_dirty = true;
}

void KycDocController::onPickDocType(int value) {
    if (m_saving.get() || m_country.get().isEmpty()) return;
    m_doctype = value;
    m_dirty = true;
}

void KycDocController::setText(KycDocField f, const QString& text) {
    if (m_saving.get()) return;
    field(f).setText(text);
}

void KycDocController::touch() {
    // Typing makes the form dirty; emptying it again does not make it clean.
    for (const TextController* t : {&m_realname, &m_idno, &m_birthday, &m_expire})
        if (!t->value().isEmpty()) m_dirty = true;
}

void KycDocController::wipe(bool front) {
    Rx<QByteArray>& rx = front ? m_frontBytes : m_backBytes;
    (front ? m_frontPreview : m_backPreview) = QImage();  // the decoded picture goes first
    // Held past the reset below; otherwise the buffer would be released with its contents still in
    // it.
    QByteArray bytes = rx.get();
    rx = QByteArray();  // now the one copy left, unless a view still holds one
    m_files.wipe(bytes);
}

void KycDocController::onCapture(bool front) { launch(captureTask(front)); }

QCoro::Task<> KycDocController::captureTask(bool front) {
    if (m_saving.get()) co_return;
    if (!canCapture()) {
        say(zk::tr(QStringLiteral("kyc_pick_country_first")), MessageType::warn);
        co_return;
    }
    // One flag for each side, so front and back can upload at the same time while a second tap on
    // a busy side is ignored. The reference points into this object, so self is tested before it
    // is used after a wait.
    Rx<bool>& busy = front ? m_frontBusy : m_backBusy;
    if (busy.get()) co_return;
    busy = true;
    QPointer<KycDocController> self(this);
    std::optional<KycPicked> picked;
    if (m_deps.pick) {
        auto picking = m_deps.pick();
        picked = co_await picking;
    }
    // However this ends (the page gone mid-upload, a failure, an error), the
    // picked buffer is zero-filled unless the form took it below.
    std::optional<WipeGuard> wiping;
    if (picked) wiping.emplace(picked->bytes);
    if (!self) co_return;
    if (!picked || isClosed()) {
        if (!isClosed()) busy = false;
        co_return;
    }
    const int type = m_doctype.get();
    if ((type == 2 || type == 4) && !m_ocrTold) {
        // This host reads no document text.
        m_ocrTold = true;
        say(zk::tr(QStringLiteral("kyc_ocr_unsupported")), MessageType::warn);
    }
    // An extension "png" gives "image/png"; an empty one gives "image/jpg".
    const QString ext = picked->ext.isEmpty() ? QStringLiteral("jpg") : picked->ext;
    QString key;
    if (m_deps.upload) {
        auto uploading = m_deps.upload(picked->bytes, QStringLiteral("image/") + ext, picked->name);
        key = co_await uploading;
    }
    if (!self) co_return;
    if (key.isEmpty()) {
        if (!isClosed()) busy = false;
        co_return;
    }
    // Recorded before the closed check because the file is now on the server. onClose() has
    // already done its deletions if the page closed during the upload, so this late key is dropped
    // here.
    m_files.add(key);
    if (isClosed()) {
        m_files.drop(key);
        co_return;
    }
    Rx<QString>& keyRx = front ? m_frontKey : m_backKey;
    const QString previous = keyRx.get();
    wipe(front);
    (front ? m_frontPreview : m_backPreview) = cappedImage(picked->bytes, kPreviewCap);
    (front ? m_frontBytes : m_backBytes) = std::move(picked->bytes);
    keyRx = key;
    // The old upload goes only once the new key is in place, and not when both are the same key,
    // which the form still uses.
    if (!previous.isEmpty() && previous != key) m_files.drop(previous);
    m_dirty = true;
    busy = false;
}

// With today 2024-05-10 and no valid text, a birthday starts at 2000-01-01 within 1900-01-01 to
// today; an expiry starts at today and may reach 2074-01-01.
KycDocController::DateRange KycDocController::dateRange(KycDocField f, const QString& text, QDate today) {
    DateRange r;
    const QString t = text.trimmed();
    const QDate typed = isValidDate(t) ? QDate::fromString(t, QStringLiteral("yyyy-MM-dd")) : QDate();
    if (f == KycDocField::birthday) {
        r.min = QDate(1900, 1, 1);
        r.max = today;
        r.initial = typed.isValid() ? typed : QDate(2000, 1, 1);
    } else {
        r.min = today;
        r.max = QDate(today.year() + 50, 1, 1);
        r.initial = typed.isValid() ? typed : today;
    }
    return r;
}

void KycDocController::pickDate(KycDocField f) {
    // pickDateTask() calls the port without testing it, so a missing one must stop here.
    if (m_saving.get() || !m_deps.pickDate) return;
    launch(pickDateTask(f));
}

QCoro::Task<> KycDocController::pickDateTask(KycDocField f) {
    const QString label = f == KycDocField::birthday ? QStringLiteral("kyc_birthday") : QStringLiteral("kyc_expire");
    const DateRange r = dateRange(f, text(f).get(), Clock::registered().now().toLocalTime().date());
    QPointer<KycDocController> self(this);
    auto picking = m_deps.pickDate(zk::tr(label), r.initial, r.min, r.max);
    const std::optional<QDate> picked = co_await picking;
    // A save may have started while the wheel was open; its form must not change.
    if (!self || isClosed() || !picked || m_saving.get()) co_return;
    setText(f, picked->toString(QStringLiteral("yyyy-MM-dd")));
}

void KycDocController::onSave() { launch(saveTask()); }

QCoro::Task<> KycDocController::saveTask() {
    if (m_saving.get() || m_frontBusy.get() || m_backBusy.get()) co_return;
    m_error = QString();
    bool valid = validateForm();
    // Checks all four texts directly, besides the validators run by validateForm(). The result can
    // only turn false here.
    for (KycDocField f : {KycDocField::realname, KycDocField::idno, KycDocField::birthday, KycDocField::expire})
        if (fieldMessage(f, text(f).get())) valid = false;
    if (localError()) {
        m_error = zk::tr(kycDocErrorKey(form()));
        co_return;
    }
    if (!valid) co_return;
    m_saving = true;
    const Json body = payload();
    // Set before the wait, so that a close during the call spares the photos this save refers to.
    m_sending = {m_frontKey.get(), m_backKey.get()};
    QPointer<KycDocController> self(this);
    try {
        auto saving = m_deps.repo->saveDoc(body);
        const Result r = co_await saving;
        if (!self || isClosed()) co_return;
        m_sending.clear();
        if (r.isSuccess()) {
            // Dirty and saving are cleared and the files marked saved before back(), as leaving
            // consults the first two and closing deletes unsaved uploads.
            m_dirty = false;
            m_files.saved();
            m_saving = false;
            if (m_deps.back) m_deps.back();
            co_return;
        }
        m_error = r.message().isEmpty() ? zk::tr(QStringLiteral("kyc_doc_save_failed")) : r.message();
    } catch (...) {
        // Unlocks the form for another try, then lets the error travel on.
        if (self && !isClosed()) {
            m_sending.clear();
            m_saving = false;
        }
        throw;
    }
    m_saving = false;
}

QCoro::Task<bool> KycDocController::confirmLeave() {
    QPointer<KycDocController> self(this);
    auto asking = verifyMayLeave(m_saving.get(), m_dirty.get(), m_deps.askLeave);
    const bool yes = co_await asking;
    // The user has agreed to lose the changes, so a further question about them is not needed.
    if (yes && self) m_dirty = false;
    co_return yes;
}

}  // namespace zk
