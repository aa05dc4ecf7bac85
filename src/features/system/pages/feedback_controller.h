// The feedback page ("/feedback"): a kind, a text, an optional contact and up
// to three pictures. The pictures go up through the file service first; the
// feedback is one POST of "/feedback/submit" with their file keys.
#pragma once

#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/json.h"
#include "core/result.h"
#include "core/text/country_lang.h"
#include "widgets/text_controller.h"
#include "widgets/user_name_controller.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct FeedbackImage {
    QString name;
    QByteArray bytes;
    QString extension;  // without the dot, may be empty
    bool operator==(const FeedbackImage&) const = default;
};

struct FeedbackPorts {
    // The file key of an uploaded picture; none when the upload failed.
    std::function<QCoro::Task<std::optional<QString>>(QByteArray bytes, QString contentType, QString name)> upload;
    // POST "/feedback/submit".
    std::function<QCoro::Task<Result>(Json body)> post;
    // The platform's picker: images, several, compressed to JPEG of at most 2 MiB each.
    std::function<QCoro::Task<QList<FeedbackImage>>()> pickImages;
    // Opens the busy overlay over caption; gives its closer.
    std::function<std::function<void()>(const Rx<QString>& caption)> busy;
    std::function<void(const Result&)> toast;
    std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirm;
    // Leaves the page.
    std::function<void()> back;
    // The installed version and build (empty and 0 while unknown).
    std::function<std::pair<QString, qint64>()> installed;
};

class AppRepository;
class FilePickSource;
class FileService;

// The service side of the ports: uploads through files (none: every upload
// fails), posts through app (none: an empty result) and picks through the
// picker picker() answers when asked (none: nothing picked, with a warning).
void fillFeedbackServicePorts(FeedbackPorts& ports, FileService* files, AppRepository* app,
                              std::function<FilePickSource*()> picker);

// The country table's entry of a device region ("DD" is read as "DE"); none
// for an unknown region.
std::optional<CountryLang> feedbackLocalTel(const QString& region);

class FeedbackController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kMaxImages = 3;
    static constexpr int kMaxContent = 2000;
    static constexpr int kMaxContact = 128;
    static constexpr qint64 kMaxImageBytes = 2'097'152;

    // region: the device's region code ("" when unknown).
    explicit FeedbackController(FeedbackPorts ports, QString region = {}, QObject* parent = nullptr);
    ~FeedbackController() override;

    const Rx<int>& kind() const { return m_kind; }
    const Rx<QString>& content() const { return m_content; }
    const Rx<QString>& contact() const { return m_contact; }
    const Rx<QList<FeedbackImage>>& images() const { return m_images; }
    const Rx<bool>& sending() const { return m_sending; }
    // Raised on every change that may change dirty or canSubmit.
    const Rx<int>& revision() const { return m_revision; }
    bool dirty() const;
    bool canSubmit() const;

    TextController& contactText() { return m_contactText; }
    UserNameController& contactCtl();

    void setKind(int kind);
    void setContent(const QString& text);
    void syncContact();
    void pickImages();
    QCoro::Task<> pickImagesTask();
    void removeImage(int index);
    // True when the feedback was accepted (the form is cleared then).
    QCoro::Task<bool> submit();
    // Submits and leaves the page when accepted.
    void submitAndLeave();
    // Leaves at once when the form is clean, else after the user confirms.
    void requestLeave();
    QCoro::Task<bool> requestLeaveTask();

protected:
    // The contact field's label.
    void retranslate() override;

private:
    QCoro::Task<> submitAndLeaveTask();
    QCoro::Task<> leaveTask();
    QCoro::Task<bool> post(QStringList fileKeys);
    void clear();
    void bump() { m_revision.set(m_revision.get() + 1); }

    FeedbackPorts m_ports;
    QString m_region;
    Rx<int> m_kind{2};
    Rx<QString> m_content;
    Rx<QString> m_contact;
    Rx<QList<FeedbackImage>> m_images;
    Rx<bool> m_sending{false};
    Rx<int> m_revision{0};
    TextController m_contactText;
    std::unique_ptr<UserNameController> m_contactCtl;
    bool m_leaving = false;
};

}  // namespace zk
