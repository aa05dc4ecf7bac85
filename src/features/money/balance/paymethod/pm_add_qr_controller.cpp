/*
 * Takes a payment QR code from a picked picture to a saved method. runPickImage() sets the picture
 * and its decoded text; a change of the text, the kind or the list of kinds starts a numbered
 * check, and ready() holds submit back until the newest one has ended without an error.
 * runSubmit() then uploads the picture and calls addQr. m_uploaded ties these steps together: it
 * holds the key of an upload not yet given to a method, is kept when the save fails so that a
 * retry does not upload again, and is dropped with the picture it came from.
 */
#include "features/money/balance/paymethod/pm_add_qr_controller.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/money/balance/paymethod/pm_add_bank_controller.h"
#include "features/money/balance/paymethod/pm_list_controller.h"
#include "services/money/balance/pm_qr_checks.h"

#include <QFileInfo>
#include <QPointer>

namespace zk {

namespace pm_add_qr_controller_detail {

// 1 MiB less 64 bytes: what is uploaded; 20 MiB: what may be read for converting.
constexpr qint64 kMaxUpload = 1048512;
constexpr qint64 kMaxConvert = 20971520;

// Expects what pmExtOf() gives, lower case and without a dot; other extensions take the converting
// path.
bool usedAsIs(const QString& ext) {
    return ext == QLatin1String("png") || ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") ||
           ext == QLatin1String("webp");
}

// JPEG is the fallback, so a converter that returns another format than these would need its own
// line here.
QString mimeOf(const QString& ext) {
    if (ext == QLatin1String("png")) return QStringLiteral("image/png");
    if (ext == QLatin1String("webp")) return QStringLiteral("image/webp");
    return QStringLiteral("image/jpeg");
}

// Both arguments are taken by value, so the running delete does not depend on the controller that
// started it.
QCoro::Task<> safeDelete(std::function<QCoro::Task<>(QString)> remove, QString key) {
    if (!remove) co_return;
    try {
        co_await remove(std::move(key));
    } catch (const std::exception&) {
        // An orphan the server sweeps later.
    }
}

}  // namespace pm_add_qr_controller_detail

PmAddQrController::PmAddQrController(PayMethodPageDeps deps, QString holder, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_api(m_deps.api()), m_holder(std::move(holder)) {
    // What the content is checked against.
    m_content.changes(this, [this](const QString&) { recheck(); });
    m_kind.changes(this, [this](const QString&) { recheck(); });
    // A kind set before the list has loaded has no record in attr(), so the list's arrival must
    // repeat the check.
    m_kinds.changes(this, [this](const auto&) { recheck(); });
}

PmAddQrController::~PmAddQrController() = default;

void PmAddQrController::onInit() {
    BaseController::onInit();
    retranslate();
    loadQrKindDict(dict());
    loadKinds();
}

void PmAddQrController::onClose() {
    // Once a save has cleared m_uploaded this deletes nothing.
    dropUploaded();
    BaseController::onClose();
}

void PmAddQrController::retranslate() { updateTitle(zk::tr(QStringLiteral("balance_pm_add_qr"))); }

// m_kind is an itemid in decimal text: "12" finds the kind with itemid 12, while an empty,
// non-numeric or unlisted code finds none.
std::optional<BalanceQrKind> PmAddQrController::attr() const {
    bool ok = false;
    const qint64 code = m_kind().toLongLong(&ok);
    if (!ok) return std::nullopt;
    for (const BalanceQrKind& k : m_kinds())
        if (k.itemid == code) return k;
    return std::nullopt;
}

// One shared currency is enough, in either letter case: with "usd" chosen, a kind 7 that takes
// "USD" and "EUR" gives "7". No chosen currency gives an empty list.
QStringList PmAddQrController::preferKinds() const {
    QStringList out;
    if (m_currencies().isEmpty()) return out;
    for (const BalanceQrKind& k : m_kinds()) {
        bool takes = false;
        for (const QString& want : m_currencies())
            for (const QString& has : k.currencies) takes = takes || want.toUpper() == has.toUpper();
        if (takes) out << QString::number(k.itemid);
    }
    return out;
}

void PmAddQrController::recheck() {
    // Raised even for empty content, so that a check still running for the earlier text cannot
    // write its error afterwards.
    const quint64 ticket = ++m_checkTicket;
    if (m_content().isEmpty()) {
        m_contentError.set(QString());
        m_checking.set(false);
        return;
    }
    // Set before the check is launched, which makes ready() false at once; the previous error
    // stays until the new answer.
    m_checking.set(true);
    launch(runCheck(ticket));
}

QCoro::Task<> PmAddQrController::runCheck(quint64 ticket) {
    QPointer<PmAddQrController> self = this;
    // The last argument tells a kind not yet chosen from a chosen one without a record, since
    // attr() is empty for both.
    auto checking = pmAwaitQrContentError(m_content(), attr(), !m_kind().isEmpty());
    const QString error = co_await std::move(checking);
    // Only the check of what is chosen now may answer.
    if (!self || isClosed() || ticket != m_checkTicket) co_return;
    // An overtaken check leaves m_checking alone as well, because it belongs to the newer one.
    m_contentError.set(error);
    m_checking.set(false);
}

QString PmAddQrController::preview() const { return pmQrPreview(m_content()); }

// The payee's name counts only when the account is someone else's.
bool PmAddQrController::ready() const {
    return !m_currencies().isEmpty() && !m_kind().isEmpty() && m_labelOk() && (m_payeeOk() || !m_other()) &&
           m_image().has_value() && !m_content().isEmpty() && !m_checking() && m_contentError().isEmpty();
}

QCoro::Task<> PmAddQrController::runLoadKinds() {
    QPointer<PmAddQrController> self = this;
    m_phase.set(PmQrPhase::loading);
    try {
        auto call = m_api.qrKinds();
        QList<BalanceQrKind> kinds = co_await call;
        if (!self || isClosed()) co_return;
        // The list is set before the phase, so whoever sees ready also finds the kinds.
        m_kinds.set(std::move(kinds));
        m_phase.set(PmQrPhase::ready);
    } catch (const std::exception&) {
        if (!self || isClosed()) co_return;
        m_phase.set(PmQrPhase::error);
    }
}

void PmAddQrController::setOther(bool flag) {
    if (m_busy()) return;
    m_other.set(flag);
    // Text and verdict are cleared together, so turning the flag on again needs a new name before
    // ready() can hold.
    if (!flag) {
        m_payee.setText(QString());
        m_payeeOk.set(false);
    }
}

void PmAddQrController::onLabelChanged(const QString& text) { m_labelOk.set(pmPlainText(text, 20)); }

void PmAddQrController::onPayeeChanged(const QString& text) { m_payeeOk.set(pmPlainText(text, 64)); }

// A refused picture also removes the one accepted before it. An empty key clears without an image
// error.
void PmAddQrController::resetImage(const QString& key) {
    dropUploaded();
    m_image.set(std::nullopt);
    m_content.set(QString());
    m_imageErrorKey.set(key);
}

void PmAddQrController::dropUploaded() {
    if (m_uploaded.isEmpty()) return;
    // The member is emptied before the delete starts, so a second call cannot delete the same key
    // again.
    const QString key = std::exchange(m_uploaded, QString());
    runDetached(pm_add_qr_controller_detail::safeDelete(m_deps.deleteUpload, key), QStringLiteral("pay_qr delete"));
}

// A missing decoder and a failed one both end as an empty text, which the caller reports as a
// picture without a code.
QCoro::Task<QString> PmAddQrController::decodeQuietly(QByteArray bytes, QString extension) const {
    if (!m_deps.decodeImage) co_return QString();
    try {
        auto decoding = m_deps.decodeImage(std::move(bytes), std::move(extension));
        co_return co_await decoding;
    } catch (const std::exception&) {
        co_return QString();
    }
}

QCoro::Task<> PmAddQrController::runPickImage() {
    namespace d = pm_add_qr_controller_detail;
    if (m_busy() || m_picking() || !m_deps.pickImage || !m_deps.readImage) co_return;
    QPointer<PmAddQrController> self = this;
    auto picking = m_deps.pickImage();
    const std::optional<PickedFile> file = co_await picking;
    // Going back from the picker keeps the current picture.
    if (!self || isClosed() || !file) co_return;
    QString ext = pmExtOf(*file);
    // The name alone decides the path: "photo.HEIC" is converted and may have 20971520 bytes,
    // "photo.png" is used as it is and may have 1048512.
    const bool convert = !d::usedAsIs(ext);
    if (convert && !pmFileIsImage(ext)) {
        resetImage(QStringLiteral("balance_pm_image_type"));
        co_return;
    }
    m_picking.set(true);
    // Clears m_picking on every way out from here, including a throw while reading or converting.
    struct Done {
        QPointer<PmAddQrController> self;
        ~Done() {
            if (self && !self->isClosed()) self->m_picking.set(false);
        }
    } done{self};
    // A size the picker did not report is taken from the file system, so a file too big is refused
    // before it is read into memory.
    const qint64 size = file->size > 0 ? file->size : QFileInfo(file->path).size();
    if (size > (convert ? d::kMaxConvert : d::kMaxUpload)) {
        resetImage(QStringLiteral("balance_pm_image_too_big"));
        co_return;
    }
    auto reading = m_deps.readImage(*file);
    QByteArray bytes = co_await reading;
    if (!self || isClosed()) co_return;
    // The file may have grown since its size was read.
    if (bytes.size() > (convert ? d::kMaxConvert : d::kMaxUpload)) {
        resetImage(QStringLiteral("balance_pm_image_too_big"));
        co_return;
    }
    if (convert) {
        std::optional<ConvertedImage> out;
        if (m_deps.convertImage) {
            auto converting = m_deps.convertImage(bytes, ext);
            out = co_await converting;
        }
        if (!self || isClosed()) co_return;
        // Having no converter ends the same way as a conversion without a result.
        if (!out) {
            resetImage(QString());
            co_return;
        }
        bytes = out->bytes;
        // The decoder, the upload's name and its MIME type follow the new format from here on.
        ext = out->extension;
    }
    // Matters for converted pictures, which were held only to the larger limit so far.
    if (bytes.size() > d::kMaxUpload) {
        resetImage(QStringLiteral("balance_pm_image_too_big"));
        co_return;
    }
    // The code is read from the very bytes that are uploaded, not from the file
    // again: what is saved is what was checked.
    QString text = co_await decodeQuietly(bytes, ext);
    if (!self || isClosed()) co_return;
    // runSubmit() skips the upload while a key is present, so a key left here would save the old
    // picture with the new text.
    dropUploaded();
    m_extension = ext;
    m_image.set(bytes);
    m_content.set(text);
    // A picture without a code stays in m_image, but its empty content keeps ready() false.
    m_imageErrorKey.set(text.isEmpty() ? QStringLiteral("balance_pm_no_qr") : QString());
    m_submitErrorKey.set(QString());
}

QCoro::Task<> PmAddQrController::runSubmit() {
    namespace d = pm_add_qr_controller_detail;
    if (m_busy() || m_picking()) co_return;
    m_tried.set(true);
    if (!ready()) co_return;
    QPointer<PmAddQrController> self = this;
    m_busy.set(true);
    m_submitErrorKey.set(QString());
    // A key still present comes from an earlier submit whose save failed, for this same picture.
    if (m_uploaded.isEmpty()) {
        std::optional<QString> key;
        try {
            if (m_deps.uploadImage) {
                auto uploading = m_deps.uploadImage(*m_image(), QStringLiteral("pay_qr.") + m_extension,
                                                    d::mimeOf(m_extension));
                key = co_await uploading;
            }
        } catch (const std::exception&) {
            key.reset();
        }
        if (!self || isClosed()) {
            if (key && !key->isEmpty()) runDetached(d::safeDelete(m_deps.deleteUpload, *key), QStringLiteral("pay_qr delete"));
            co_return;
        }
        // No uploader, a throw, no key and an empty key all end as the same error, and submit can
        // be tried again.
        if (!key || key->isEmpty()) {
            m_submitErrorKey.set(QStringLiteral("balance_pm_upload_failed"));
            m_busy.set(false);
            co_return;
        }
        m_uploaded = *key;
    }
    try {
        bool ok = false;
        const qint64 kind = m_kind().toLongLong(&ok);
        // Label and payee are trimmed because pmPlainText() judged them trimmed.
        auto call = m_api.addQr(m_currencies(), m_uploaded, m_label.value().trimmed(),
                                m_other() ? m_payee.value().trimmed() : QString(), m_content(), kind);
        const std::optional<QString> pmid = co_await call;
        if (!self || isClosed()) co_return;
        if (pmid) {
            m_uploaded.clear();  // the method holds the file now
            if (m_deps.done) m_deps.done(zk::tr(QStringLiteral("balance_pm_added")));
            m_busy.set(false);
            if (m_deps.back) m_deps.back(RouteId::balanceMethods, std::any(true));
            co_return;
        }
    } catch (const std::exception&) {
        // The balance client has toasted the server's refusal.
        if (!self || isClosed()) co_return;
    }
    // The form stays open with m_uploaded kept for the next try.
    m_busy.set(false);
}

void PmAddQrController::leave() const {
    if (m_deps.back) m_deps.back(RouteId::balanceMethods, {});
}

// The last dot counts: "Scan.Final.PNG" gives "png", while "photo" and "photo." give "", which
// runPickImage() refuses as a wrong type.
QString pmExtOf(const PickedFile& file) {
    const QString name = QFileInfo(file.name.isEmpty() ? file.path : file.name).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0 && dot + 1 < name.size()) return name.mid(dot + 1).toLower();
    return {};
}

// Takes the extension with or without its dot and in either case, so ".HEIC" passes.
bool pmFileIsImage(const QString& extension) {
    QString e = extension.toLower();
    if (e.startsWith(u'.')) e = e.mid(1);
    static const QStringList kinds{QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                   QStringLiteral("webp"), QStringLiteral("heic"), QStringLiteral("heif"),
                                   QStringLiteral("avif"), QStringLiteral("bmp"),  QStringLiteral("gif"),
                                   QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("ico"),
                                   QStringLiteral("dng")};
    return kinds.contains(e);
}

}  // namespace zk
