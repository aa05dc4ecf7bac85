// The state and checks of the after-sale sheets: goods sent on the road (the
// buyer's return or the store's replacement), one note with optional
// pictures, the store's receipt of returned goods, and the store's payout
// proof. Each collects its input, refuses faults without a call (messages
// once a submit was tried), runs its one call while busy and says done when
// it succeeded; a failure leaves it open with the input kept. Pictures are
// held here and wiped when the form lets them go.
#pragma once

#include "services/shop/morder/shop_morder_forms.h"
#include "models/shop/refund/shop_refund.h"
#include "services/shop/refund/shop_refund_api.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// Uploads pictures: their file keys in order, none when one failed.
using ShopRefundUpload = std::function<QCoro::Task<std::optional<QStringList>>(QList<ShopRefundShot>)>;

// A form that holds picked pictures: the owner of their bytes.
class ShopRefundShotsForm : public ShopMSheetForm {
    Q_OBJECT
public:
    ~ShopRefundShotsForm() override;
    const Rx<QList<ShopRefundShot>>& shots() const { return m_shots; }
    // Replaces the pictures; those left out are wiped.
    void setShots(QList<ShopRefundShot> shots);

protected:
    explicit ShopRefundShotsForm(QObject* parent) : ShopMSheetForm(parent) {}
    // Uploads the pictures; none (with the warning toast) when that failed.
    QCoro::Task<std::optional<QStringList>> uploadShots(const ShopRefundUpload& upload);

private:
    Rx<QList<ShopRefundShot>> m_shots;
};

class ShopRefundShipForm : public ShopMSheetForm {
    Q_OBJECT
public:
    using Send = std::function<QCoro::Task<>(int carrier, QString trackNo)>;
    static constexpr int kTrackMax = 40;

    // reship: the store's replacement; else the buyer's return.
    ShopRefundShipForm(Send send, bool reship, QObject* parent = nullptr);

    bool reship() const { return m_reship; }
    const Rx<QString>& carrier() const { return m_carrier; }
    void setCarrier(const QString& code) { m_carrier.set(code); }
    TextController& trackNo() { return m_track; }
    // The first problem as a translation key ("" none), computed now.
    QString errorKey() const;
    // Its text once a submit was tried, "" otherwise.
    QString shownError() const;

protected:
    bool inputOk() override { return errorKey().isEmpty(); }
    QCoro::Task<> send() override;

private:
    Send m_send;
    bool m_reship;
    Rx<QString> m_carrier;
    TextController m_track;
};

// How an opener sets up the note sheet.
struct ShopRefundNoteConfig {
    QString title;
    QString label;
    QString action;
    QString notice;  // "" for none
    QString keyPrefix;
    bool withProofs = false;
};

class ShopRefundNoteForm : public ShopRefundShotsForm {
    Q_OBJECT
public:
    using Send = std::function<QCoro::Task<>(QString note, QStringList fileKeys)>;
    static constexpr int kNoteMax = 500;
    static constexpr int kMaxShots = 9;

    ShopRefundNoteForm(ShopRefundNoteConfig config, Send send, ShopRefundUpload upload, QObject* parent = nullptr);

    const ShopRefundNoteConfig& config() const { return m_config; }
    TextController& note() { return m_note; }
    // "shopr_note_required" once tried with a blank note, "" otherwise (translated).
    QString noteError() const;

protected:
    bool inputOk() override { return !m_note.value().trimmed().isEmpty(); }
    QCoro::Task<> send() override;

private:
    ShopRefundNoteConfig m_config;
    Send m_send;
    ShopRefundUpload m_upload;
    TextController m_note;
};

class ShopMRefundReceiveForm : public ShopMSheetForm {
    Q_OBJECT
public:
    using Send = std::function<QCoro::Task<>(bool restock)>;

    explicit ShopMRefundReceiveForm(Send send, QObject* parent = nullptr);
    const Rx<bool>& restock() const { return m_restock; }
    void setRestock(bool on) { m_restock.set(on); }

protected:
    bool inputOk() override { return true; }
    QCoro::Task<> send() override;

private:
    Send m_send;
    Rx<bool> m_restock{true};
};

// What the proof sheet needs of a payout leg.
struct ShopRefundProofLeg {
    bool crypto = false;  // paid on chain: proven by the transfer's hash
    QString toAddr;       // the payout address; "" while the buyer has named none
    bool addrChanged = false;  // earlier addresses were replaced

    // A leg paid on chain ("verify") is proven by hash; its replaced addresses warn.
    static ShopRefundProofLeg of(const ShopRefundLeg& leg);
};

class ShopMRefundProofForm : public ShopRefundShotsForm {
    Q_OBJECT
public:
    // One of txHash and refNo is set; fileKey only with a reference.
    using Send = std::function<QCoro::Task<>(QString txHash, QString refNo, QString fileKey)>;
    static constexpr int kHashMax = 130;
    static constexpr int kRefMax = 64;

    ShopMRefundProofForm(ShopRefundProofLeg leg, Send send, ShopRefundUpload upload, QObject* parent = nullptr);

    const ShopRefundProofLeg& leg() const { return m_leg; }
    // The hash or the reference, by the leg's kind.
    TextController& input() { return m_input; }
    // A crypto leg without an address cannot be proven yet.
    bool canSubmit() const { return !m_leg.crypto || !m_leg.toAddr.isEmpty(); }
    QString errorKey() const;
    // The input's problem once tried ("" none; a leg without address says it in its notice).
    QString shownError() const;
    // The server's reason for refusing the proof, translated; "" none.
    const Rx<QString>& rejection() const { return m_rejection; }

protected:
    bool inputOk() override { return errorKey().isEmpty(); }
    QCoro::Task<> send() override;
    void failed(std::exception_ptr error) override;

private:
    ShopRefundProofLeg m_leg;
    Send m_send;
    ShopRefundUpload m_upload;
    TextController m_input;
    Rx<QString> m_rejection;
};

}  // namespace zk
