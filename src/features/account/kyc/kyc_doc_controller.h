// "/main/identity_doc": the document step of identity verification. Photos
// upload as soon as they are picked and live only in memory; an upload that
// is replaced or left unsaved when the page closes is deleted on the server.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/account/kyc/kyc_deps.h"
#include "services/account/verification/verify_doc_files.h"
#include "services/account/verification/kyc_rules.h"
#include "widgets/text_controller.h"

#include <QByteArray>
#include <QImage>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace zk {

enum class KycDocField { realname, idno, birthday, expire };

class KycDocController : public BaseController {
    Q_OBJECT
public:
    explicit KycDocController(KycDeps deps, QObject* parent = nullptr);
    ~KycDocController() override;

    void onInit() override;
    void onClose() override;

    const Rx<QString>& country() const { return m_country; }
    const Rx<int>& doctype() const { return m_doctype; }
    const Rx<QString>& text(KycDocField f) const { return field(f).text(); }
    // The field's text as its input binds it.
    TextController& field(KycDocField f) const;
    const Rx<QByteArray>& bytes(bool front) const { return front ? m_frontBytes : m_backBytes; }
    // The picked photo decoded within kPreviewCap pixels; null while none is held.
    const Rx<QImage>& preview(bool front) const { return front ? m_frontPreview : m_backPreview; }
    const Rx<QString>& key(bool front) const { return front ? m_frontKey : m_backKey; }
    const Rx<bool>& sideBusy(bool front) const { return front ? m_frontBusy : m_backBusy; }
    const Rx<bool>& saving() const { return m_saving; }
    const Rx<QString>& error() const { return m_error; }
    const Rx<bool>& dirty() const { return m_dirty; }
    const QSet<QString>& uploaded() const { return m_files.uploaded(); }

    KycDocForm form() const;
    bool canCapture() const { return form().canCapture(); }
    Json payload() const { return form().payload(); }
    std::optional<QString> localError() const { return form().localError(); }
    // "required" for a blank text, "kyc_date_invalid" for a date field that is no date; none otherwise.
    static std::optional<QString> fieldMessage(KycDocField f, const QString& text);
    static constexpr int kPreviewCap = 1600;
    // The date wheel's start and bounds for a date field, on the day today.
    struct DateRange {
        QDate initial, min, max;
    };
    static DateRange dateRange(KycDocField f, const QString& text, QDate today);

    void onPickCountry(const QString& code);
    void onPickDocType(int value);
    void setText(KycDocField f, const QString& text);
    void onCapture(bool front);
    // Picks a date field's date on the wheel.
    void pickDate(KycDocField f);
    void onSave();
    QCoro::Task<> captureTask(bool front);
    QCoro::Task<> saveTask();
    QCoro::Task<> pickDateTask(KycDocField f);
    // Whether the page may be left now (the shell's back guard).
    QCoro::Task<bool> confirmLeave();

private:
    void wipe(bool front);
    void say(const QString& text, MessageType type) const;
    void touch();

    KycDeps m_deps;
    std::unique_ptr<PageChrome> m_ownChrome;
    std::shared_ptr<const std::function<QCoro::Task<bool>()>> m_guard;
    Rx<QString> m_country;
    Rx<int> m_doctype{0};
    mutable TextController m_realname, m_idno, m_birthday, m_expire;
    Rx<QByteArray> m_frontBytes, m_backBytes;
    Rx<QImage> m_frontPreview, m_backPreview;
    Rx<QString> m_frontKey, m_backKey;
    Rx<bool> m_frontBusy{false}, m_backBusy{false};
    Rx<bool> m_saving{false};
    Rx<QString> m_error;
    Rx<bool> m_dirty{false};
    VerifyDocFiles m_files;
    // The keys a save in flight sent: never deleted by this page.
    QSet<QString> m_sending;
    bool m_ocrTold = false;
};

}  // namespace zk
