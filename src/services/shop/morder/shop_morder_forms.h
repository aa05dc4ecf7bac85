// The state and checks of the merchant's order sheets: reject, deny a claim,
// ship (express parcels or local delivery) and hand over by pickup code. Each
// form collects its input, refuses input faults without a call (errors show
// once a submit was tried), runs its one call while busy and says done when it
// succeeded. The calls come bound to their order, so a form knows nothing of
// the order records; the sheets over them are in ui/.
#pragma once

#include "core/clock.h"
#include "core/json.h"
#include "core/one_shot_timer.h"
#include "core/rx.h"
#include "core/text/country_lang.h"
#include "models/shop/morder/shop_morder.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace zk {

class UserNameController;

// What every sheet form shares: busy while its call runs, tried after the
// first submit, done when the call succeeded (the sheet then closes with true).
class ShopMSheetForm : public QObject {
    Q_OBJECT
public:
    const Rx<bool>& busy() const { return m_busy; }
    const Rx<bool>& tried() const { return m_tried; }
    // Ignored while busy; an input fault only marks the attempt.
    void submit();

Q_SIGNALS:
    void done();

protected:
    explicit ShopMSheetForm(QObject* parent) : QObject(parent) {}
    virtual bool inputOk() = 0;
    virtual QCoro::Task<> send() = 0;
    // The call failed; the form is idle again with its input kept. The
    // transport has shown the failure unless the path is silent.
    virtual void failed(std::exception_ptr) {}

private:
    QCoro::Task<> run();

    Rx<bool> m_busy{false};
    Rx<bool> m_tried{false};
};

class ShopMRejectForm : public ShopMSheetForm {
    Q_OBJECT
public:
    using Send = std::function<QCoro::Task<>(int reason, QString note)>;
    static const QList<int>& reasons();  // 3 to 6; 6 asks for a note
    static constexpr int kNoteReason = 6;
    static constexpr int kNoteMax = 200;

    explicit ShopMRejectForm(Send send, QObject* parent = nullptr);

    const Rx<std::optional<int>>& reason() const { return m_reason; }
    void setReason(int reason);
    TextController& note() { return m_note; }
    // The errors shown under the fields, "" when none (translated).
    QString reasonError() const;
    QString noteError() const;

protected:
    bool inputOk() override;
    QCoro::Task<> send() override;

private:
    Send m_send;
    Rx<std::optional<int>> m_reason;
    TextController m_note;
};

class ShopMDenyForm : public ShopMSheetForm {
    Q_OBJECT
public:
    using Send = std::function<QCoro::Task<>(QString reason)>;
    static const QStringList& reasons();

    // claims: how many times the buyer has claimed (2 and more warn that this
    // may be the last chance).
    ShopMDenyForm(Send send, int claims, QObject* parent = nullptr);

    bool lastWarning() const { return m_claims >= 2; }
    const Rx<std::optional<QString>>& reason() const { return m_reason; }
    void setReason(const QString& reason);
    QString reasonError() const;

protected:
    bool inputOk() override;
    QCoro::Task<> send() override;

private:
    Send m_send;
    int m_claims;
    Rx<std::optional<QString>> m_reason;
};

struct ShopMShipSends {
    // Answers true when the server warned that a tracking number was used before.
    std::function<QCoro::Task<bool>(QList<ShopMParcelDraft> parcels)> express;
    std::function<QCoro::Task<>(int courierKind, qint64 etaMs, QString phone, QString phoneCc, QString thirdNo)> local;
};

class ShopMShipForm : public ShopMSheetForm {
    Q_OBJECT
public:
    static const QList<int>& etaChoices();  // minutes
    static constexpr int kThirdCourier = 2;

    // express: the fulfilment's kind is 1; else a local delivery. tel: the
    // dialing code the phone starts with (the device's region), none for none.
    ShopMShipForm(ShopMShipSends sends, bool express, QList<ShopMShipLine> lines, const Clock* clock,
                  std::optional<CountryLang> tel = std::nullopt, QObject* parent = nullptr);
    ~ShopMShipForm() override;

    bool express() const { return m_express; }
    const QList<ShopMShipLine>& lines() const { return m_lines; }
    // Lines with something left: the quantity fields of each parcel.
    QList<ShopMShipLine> shippable() const;

    // Express.
    const Rx<QList<ShopMParcelDraft>>& parcels() const { return m_parcels; }
    // One tracking number field per parcel, in step with parcels().
    TextController& trackNo(int parcel) { return *m_track[parcel]; }
    void addParcel();
    void setCarrier(int parcel, const QString& code);
    void setQty(int parcel, const QString& lineid, const QString& qty);

    // Local delivery.
    const Rx<int>& courierKind() const { return m_courier; }
    void setCourierKind(int kind);
    TextController& phone() { return m_phone; }
    UserNameController& phoneCtl() { return *m_phoneCtl; }
    TextController& thirdNo() { return m_thirdNo; }
    const Rx<std::optional<int>>& etaMinutes() const { return m_eta; }
    void setEtaMinutes(int minutes);

    // The first problem as a translation key ("" none), computed now.
    QString errorKey();
    // What the sheet shows under its fields: error() once a submit was tried.
    QString shownErrorKey();
    // Its translated text, "" when none.
    QString shownError();
    // Any input changed (the error line follows it).
    const Rx<int>& edits() const { return m_edits; }
    // The server warned that a tracking number was used before.
    bool warnedDup() const { return m_dup; }

protected:
    bool inputOk() override;
    QCoro::Task<> send() override;

private:
    void touch() { m_edits.set(m_edits.get() + 1); }
    void syncTrackNos();

    ShopMShipSends m_sends;
    bool m_express;
    QList<ShopMShipLine> m_lines;
    const Clock* m_clock;
    Rx<QList<ShopMParcelDraft>> m_parcels;
    QList<std::shared_ptr<TextController>> m_track;
    Rx<int> m_courier{1};
    TextController m_phone;
    std::unique_ptr<UserNameController> m_phoneCtl;
    TextController m_thirdNo;
    Rx<std::optional<int>> m_eta;
    Rx<int> m_edits{0};
    bool m_dup = false;
};

class ShopMPickupForm : public ShopMSheetForm {
    Q_OBJECT
public:
    using Send = std::function<QCoro::Task<>(QString code)>;

    // codeLen: the pickup record's code length (4 to 12, else 6); lockedUntilMs:
    // its lock end, 0 for none. The lock runs on time.
    ShopMPickupForm(Send send, int codeLen, qint64 lockedUntilMs, TimeSource time, QObject* parent = nullptr);
    ~ShopMPickupForm() override;

    int codeLen() const { return m_codeLen; }
    TextController& code() { return m_code; }
    const Rx<bool>& locked() const { return m_locked; }
    qint64 lockedUntil() const { return m_lockedUntil; }
    // The error under the code field: a translation key's text or the server's message.
    const Rx<QString>& codeError() const { return m_error; }

protected:
    bool inputOk() override;
    QCoro::Task<> send() override;
    void failed(std::exception_ptr error) override;

private:
    void lock(qint64 until);

    Send m_send;
    int m_codeLen;
    TimeSource m_time;
    TextController m_code;
    qint64 m_lockedUntil = 0;
    Rx<bool> m_locked{false};
    Rx<QString> m_error;
    std::unique_ptr<OneShotTimer> m_unlock;
};

// The dialing code of a region ("MY"), none for an unknown one.
std::optional<CountryLang> shopMLocalTel(const QString& region);

}  // namespace zk
