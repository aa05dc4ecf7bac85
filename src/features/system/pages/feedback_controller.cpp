#include "features/system/pages/feedback_controller.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "platform/image/file_picker.h"
#include "platform/image/img_fmt.h"
#include "repositories/system/app/app_repository.h"
#include "services/files/file_service.h"

#include <QDebug>
#include <QPointer>

namespace zk {

namespace feedback_controller_detail {

QCoro::Task<QList<FeedbackImage>> pickImages(FilePickSource* picker) {
    QList<FeedbackImage> out;
    if (!picker) {
        qWarning() << "feedback: no file picker is registered";
        co_return out;
    }
    PickOptions o;
    o.allowMultiple = true;
    o.shouldCompress = true;
    o.forceJpeg = true;
    o.maxSize = FeedbackController::kMaxImageBytes;
    QList<PickedFileData> picked;
    try {
        auto picking = picker->pickFiles(PickFileType::image, o);
        picked = co_await picking;
    } catch (const PlatformPickError& e) {
        SnackbarUtil::show(Result::fromError(e.message()));
        co_return out;
    }
    for (const PickedFileData& f : picked) out.append(FeedbackImage{f.name, f.bytes, f.extension});
    co_return out;
}

QCoro::Task<std::optional<QString>> upload(QPointer<FileService> files, QByteArray bytes, QString type, QString name) {
    if (!files) co_return std::nullopt;
    auto uploading = files->upload(std::move(bytes), std::move(type), std::move(name), QStringLiteral("feedback"));
    const std::optional<FileRecord> record = co_await uploading;
    if (!record) co_return std::nullopt;
    co_return QString(record->filekey);
}

QCoro::Task<Result> post(AppRepository* app, Json body) {
    if (!app) co_return Result();
    auto posting = app->submitFeedback(std::move(body));
    co_return co_await posting;
}

}  // namespace feedback_controller_detail

void fillFeedbackServicePorts(FeedbackPorts& ports, FileService* files, AppRepository* app,
                              std::function<FilePickSource*()> picker) {
    namespace d = feedback_controller_detail;
    ports.upload = [files = QPointer<FileService>(files)](QByteArray bytes, QString type, QString name) {
        return d::upload(files, std::move(bytes), std::move(type), std::move(name));
    };
    ports.post = [app](Json body) { return d::post(app, std::move(body)); };
    ports.pickImages = [picker = std::move(picker)] { return d::pickImages(picker ? picker() : nullptr); };
}

std::optional<CountryLang> feedbackLocalTel(const QString& region) {
    static const QHash<QString, QString> renamed = {
        {QStringLiteral("BU"), QStringLiteral("MM")}, {QStringLiteral("DD"), QStringLiteral("DE")},
        {QStringLiteral("FX"), QStringLiteral("FR")}, {QStringLiteral("TP"), QStringLiteral("TL")},
        {QStringLiteral("YD"), QStringLiteral("YE")}, {QStringLiteral("ZR"), QStringLiteral("CD")},
    };
    const QString code = renamed.value(region.toUpper(), region).toUpper();
    if (code.isEmpty()) return std::nullopt;
    for (const CountryLang& row : CountryLang::table())
        if (row.isoCode == code) return row;
    return std::nullopt;
}

FeedbackController::FeedbackController(FeedbackPorts ports, QString region, QObject* parent)
    : BaseController(parent), m_ports(std::move(ports)), m_region(std::move(region)) {
    auto changed = [this](const auto&) { bump(); };
    m_content.changes(this, changed);
    m_contact.changes(this, changed);
    m_images.changes(this, changed);
    m_sending.changes(this, changed);
    m_contactText.text().changes(this, [this](const QString&) { syncContact(); });
}

FeedbackController::~FeedbackController() = default;

bool FeedbackController::dirty() const {
    return !m_content.get().trimmed().isEmpty() || !m_contact.get().trimmed().isEmpty() || !m_images.get().isEmpty();
}

bool FeedbackController::canSubmit() const { return !m_content.get().trimmed().isEmpty() && !m_sending.get(); }

void FeedbackController::retranslate() {
    if (m_contactCtl) m_contactCtl->setLabel(zk::tr(QStringLiteral("feedback_contact_hint")));
}

UserNameController& FeedbackController::contactCtl() {
    if (!m_contactCtl) {
        UserNameController::Options o;
        o.allowUsername = false;
        o.initialType = UserNameType::phone;
        o.label = zk::tr(QStringLiteral("feedback_contact_hint"));
        o.landline = true;
        if (const auto tel = feedbackLocalTel(m_region)) {
            o.telCode = tel->phoneCode;
            o.telCountry = tel->isoCode;
        }
        o.onTelPicked = [this](const CountryLang&) { syncContact(); };
        m_contactCtl = std::make_unique<UserNameController>(this, &m_contactText, std::move(o));
        m_contactCtl->type().changes(this, [this](const QString&) { syncContact(); });
    }
    return *m_contactCtl;
}

void FeedbackController::setKind(int kind) { m_kind.set(kind == 1 ? 1 : 2); }

void FeedbackController::setContent(const QString& text) { m_content.set(text.left(kMaxContent)); }

void FeedbackController::syncContact() {
    const QString number = m_contactText.text().get().trimmed();
    QString out = number;
    if (!number.isEmpty() && m_contactCtl) {
        const QString code = m_contactCtl->telCode().get();
        if (!code.isEmpty() && m_contactCtl->type().get() == userNameTypeName(UserNameType::phone)) {
            const QString joined = code + number;
            if (joined.toUcs4().size() <= kMaxContact) out = joined;
        }
    }
    m_contact.set(out);
}

void FeedbackController::pickImages() { launch(pickImagesTask()); }

QCoro::Task<> FeedbackController::pickImagesTask() {
    if (m_images.get().size() >= kMaxImages || !m_ports.pickImages) co_return;
    QPointer<FeedbackController> guard(this);
    auto picking = m_ports.pickImages();
    const QList<FeedbackImage> picked = co_await picking;
    if (!guard || picked.isEmpty()) co_return;
    // Counted again: the list may have changed while the picker was open.
    QList<FeedbackImage> now = m_images.get();
    for (const FeedbackImage& img : picked) {
        if (now.size() >= kMaxImages) break;
        // Only a picture is shown and sent as one, whatever its name says.
        if (sniffImage(img.bytes) == ImgFmt::unknown) {
            if (m_ports.toast)
                m_ports.toast(Result::fromError(zk::tr(QStringLiteral("file_not_image"), {{QStringLiteral("name"), img.name}})));
            continue;
        }
        now.append(img);
    }
    m_images.set(now);
}

void FeedbackController::removeImage(int index) {
    QList<FeedbackImage> now = m_images.get();
    if (index < 0 || index >= now.size()) return;
    now.removeAt(index);
    m_images.set(now);
}

QCoro::Task<bool> FeedbackController::submit() {
    if (!canSubmit()) {
        if (m_content.get().trimmed().isEmpty() && m_ports.toast)
            m_ports.toast(Result::fromError(zk::tr(QStringLiteral("feedback_content_empty"))));
        co_return false;
    }
    QPointer<FeedbackController> guard(this);
    m_sending.set(true);
    auto caption = std::make_shared<Rx<QString>>(zk::tr(QStringLiteral("feedback_submitting")));
    std::function<void()> closeBusy = m_ports.busy ? m_ports.busy(*caption) : std::function<void()>();
    auto finish = [&] {
        if (closeBusy) closeBusy();
        closeBusy = {};
        if (guard) m_sending.set(false);
    };
    const QList<FeedbackImage> images = m_images.get();
    QStringList keys;
    bool failedImage = false;
    bool accepted = false;
    try {
        for (int i = 0; i < images.size(); ++i) {
            caption->set(zk::tr(QStringLiteral("feedback_uploading"),
                                {{QStringLiteral("i"), QString::number(i + 1)}, {QStringLiteral("n"), QString::number(images.size())}}));
            const FeedbackImage& img = images.at(i);
            // The type the bytes carry, not the one the name claims.
            const QString named = QStringLiteral("image/") + (img.extension.isEmpty() ? QStringLiteral("jpeg") : img.extension);
            const QString type = sniffImageType(img.bytes).value_or(named);
            auto uploading = m_ports.upload(img.bytes, type, img.name);
            const std::optional<QString> key = co_await uploading;
            if (!guard) {
                finish();
                co_return false;
            }
            if (key && !key->isEmpty()) {
                keys << *key;
            } else {
                failedImage = true;
            }
        }
        caption->set(zk::tr(QStringLiteral("feedback_submitting")));
        auto posting = post(keys);
        accepted = co_await posting;
    } catch (...) {
        finish();
        throw;
    }
    finish();
    if (!guard || !accepted) co_return false;
    if (m_ports.toast)
        m_ports.toast(Result::fromSuccess(zk::tr(failedImage ? QStringLiteral("feedback_image_failed") : QStringLiteral("feedback_done"))));
    clear();
    co_return true;
}

QCoro::Task<bool> FeedbackController::post(QStringList fileKeys) {
    Json images = Json::array();
    for (const QString& k : fileKeys) images.push_back(toStd(k));
    const auto [version, build] = m_ports.installed ? m_ports.installed() : std::pair<QString, qint64>{};
    Json body = Json::object();
    body["kind"] = m_kind.get();
    body["content"] = toStd(m_content.get().trimmed());
    body["contact"] = toStd(m_contact.get().trimmed());
    body["images"] = std::move(images);
    body["appversion"] = toStd(version);
    body["appbuild"] = build;
    auto posting = m_ports.post(std::move(body));
    const Result r = co_await posting;
    co_return r.state() >= 1;
}

void FeedbackController::clear() {
    m_content.set(QString());
    m_contact.set(QString());
    if (m_contactCtl) {
        m_contactCtl->onUserNameClear();
    } else {
        m_contactText.clear();
    }
    m_contact.set(QString());
    m_images.set({});
}

void FeedbackController::submitAndLeave() { launch(submitAndLeaveTask()); }

QCoro::Task<> FeedbackController::submitAndLeaveTask() {
    QPointer<FeedbackController> guard(this);
    auto sending = submit();
    const bool ok = co_await sending;
    if (ok && guard && m_ports.back) m_ports.back();
}

void FeedbackController::requestLeave() { launch(leaveTask()); }

QCoro::Task<> FeedbackController::leaveTask() {
    auto asking = requestLeaveTask();
    co_await asking;
}

QCoro::Task<bool> FeedbackController::requestLeaveTask() {
    if (m_leaving) co_return false;
    if (!dirty()) {
        if (m_ports.back) m_ports.back();
        co_return true;
    }
    if (!m_ports.confirm) co_return false;
    QPointer<FeedbackController> guard(this);
    m_leaving = true;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("feedback_title"));
    args.content = zk::tr(QStringLiteral("feedback_leave_confirm"));
    args.confirmText = zk::tr(QStringLiteral("feedback_leave_verb"));
    args.danger = true;
    auto asking = m_ports.confirm(std::move(args));
    const bool yes = co_await asking;
    if (!guard) co_return false;
    m_leaving = false;
    if (yes && m_ports.back) m_ports.back();
    co_return yes;
}

}  // namespace zk
