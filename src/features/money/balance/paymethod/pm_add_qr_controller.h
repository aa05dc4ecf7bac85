// Adding a payment QR code of an outside service ("/balance_methods_qr"): the
// currencies, the QR kind, whose account it pays into, a label, and the code
// read from a picture. The decoded text is checked against the chosen kind
// before anything is sent; the picture is uploaded once and saved with the
// method under the balance step-up. An upload no method took is deleted.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/money/balance/paymethod/pay_method_deps.h"
#include "widgets/text_controller.h"

#include <optional>

namespace zk {

enum class PmQrPhase { loading, error, ready };

class PmAddQrController : public BaseController {
    Q_OBJECT
public:
    PmAddQrController(PayMethodPageDeps deps, QString holder, QObject* parent = nullptr);
    ~PmAddQrController() override;

    void onInit() override;
    void onClose() override;

    TextController& payee() { return m_payee; }
    TextController& label() { return m_label; }
    const Rx<PmQrPhase>& phase() const { return m_phase; }
    const Rx<QList<BalanceQrKind>>& kinds() const { return m_kinds; }
    const Rx<QStringList>& currencies() const { return m_currencies; }
    const Rx<QString>& kind() const { return m_kind; }
    const Rx<bool>& other() const { return m_other; }
    const Rx<bool>& payeeOk() const { return m_payeeOk; }
    const Rx<bool>& labelOk() const { return m_labelOk; }
    const Rx<std::optional<QByteArray>>& image() const { return m_image; }
    const Rx<QString>& content() const { return m_content; }
    const Rx<QString>& imageError() const { return m_imageErrorKey; }
    const Rx<bool>& picking() const { return m_picking; }
    const Rx<bool>& tried() const { return m_tried; }
    const Rx<bool>& busy() const { return m_busy; }
    const Rx<QString>& submitError() const { return m_submitErrorKey; }
    const QString& holder() const { return m_holder; }
    const QString& uploaded() const { return m_uploaded; }
    DictService* dict() const { return m_deps.dict ? m_deps.dict() : nullptr; }

    std::optional<BalanceQrKind> attr() const;
    QStringList preferKinds() const;
    // The content's check against the chosen kind, a translation key or empty;
    // the kind's pattern runs on a worker and is awaited (checking meanwhile).
    const Rx<QString>& contentError() const { return m_contentError; }
    const Rx<bool>& checking() const { return m_checking; }
    // The content shortened for showing.
    QString preview() const;
    bool ready() const;

    void loadKinds() { launch(runLoadKinds()); }
    QCoro::Task<> runLoadKinds();
    void pickImage() { launch(runPickImage()); }
    QCoro::Task<> runPickImage();
    void setKind(const QString& code) { m_kind.set(code); }
    void setCurrencies(const QStringList& list) { m_currencies.set(list); }
    void setOther(bool flag);
    void onLabelChanged(const QString& text);
    void onPayeeChanged(const QString& text);
    void submit() { launch(runSubmit()); }
    QCoro::Task<> runSubmit();
    void leave() const;

protected:
    void retranslate() override;

private:
    void recheck();
    QCoro::Task<> runCheck(quint64 ticket);
    void resetImage(const QString& key);
    void dropUploaded();
    QCoro::Task<QString> decodeQuietly(QByteArray bytes, QString extension) const;

    PayMethodPageDeps m_deps;
    BalanceApi m_api;
    QString m_holder;
    TextController m_payee, m_label;
    Rx<PmQrPhase> m_phase{PmQrPhase::loading};
    Rx<QList<BalanceQrKind>> m_kinds;
    Rx<QStringList> m_currencies;
    Rx<QString> m_kind;
    Rx<bool> m_other{false};
    Rx<bool> m_payeeOk{false};
    Rx<bool> m_labelOk{false};
    Rx<std::optional<QByteArray>> m_image;
    Rx<QString> m_content;
    Rx<QString> m_imageErrorKey;
    Rx<bool> m_picking{false};
    Rx<bool> m_tried{false};
    Rx<bool> m_busy{false};
    Rx<QString> m_submitErrorKey;
    Rx<QString> m_contentError;
    Rx<bool> m_checking{false};
    quint64 m_checkTicket = 0;
    QString m_extension;
    QString m_uploaded;
};

// The lower-case extension of a picked file's name (or path), or "".
QString pmExtOf(const PickedFile& file);
// The picture formats the converter can turn into a JPEG.
bool pmFileIsImage(const QString& extension);

}  // namespace zk
