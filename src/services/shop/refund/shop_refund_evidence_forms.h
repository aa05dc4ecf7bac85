// The state of the buyer's payout address sheet, of the dispute evidence
// sheet and of the chat message picker the evidence sheet opens. Each runs one
// action at a time (busy), writes to its state only while open, and reaches
// the server, the pictures and the pages through the functions it is given;
// the views over them are in ui/.
#pragma once

#include "core/rx.h"
#include "models/chat/im/chat_message.h"
#include "models/shop/refund/shop_im_records.h"
#include "services/shop/refund/shop_refund_payout_proof.h"
#include "services/shop/refund/shop_refund_units.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopImEvidence;
struct ShopRefund;
struct ShopRefundLeg;

// The payout leg the address is for.
struct ShopRefundAddrTarget {
    QString merchantid, refundid, execid;
    bool change = false;   // the leg already has an address
    int historyCount = 0;  // its earlier addresses
    qint64 offsetMs = 0;   // server time minus device time when the refund was loaded
    std::optional<ShopCryptoInfo> net;  // none: the network is not among the wallet's

    static ShopRefundAddrTarget of(const ShopRefund& refund, const ShopRefundLeg& leg, std::optional<ShopCryptoInfo> info);
};

class ShopRefundAddrForm : public QObject {
    Q_OBJECT
public:
    struct Deps {
        ShopRefundProofs* proofs = nullptr;
        // "/shop/refund/addr"; issuedMs 0 sends no "issued_ms". Throws ShopOrderFailure.
        std::function<QCoro::Task<>(QString merchantid, QString refundid, QString execid, QString address,
                                    qint64 issuedMs, QString sig)>
            post;
        std::function<qint64()> deviceMs;  // epoch ms; the system clock when empty
        std::function<void(QString text)> warn;  // a warning toast
        // The text of a "shop.refund_addr_bad" reason; shopRefundAddrBadText when empty.
        std::function<QString(QString why)> badText;
    };
    ShopRefundAddrForm(ShopRefundAddrTarget target, Deps deps, QObject* parent = nullptr);

    const ShopRefundAddrTarget& target() const { return m_target; }
    const Rx<std::optional<QList<ShopRefundAddrChoice>>>& candidates() const { return m_candidates; }
    const Rx<QString>& chosen() const { return m_chosen; }
    const Rx<bool>& busy() const { return m_busy; }
    const Rx<bool>& failed() const { return m_failed; }
    const Rx<bool>& waiting() const { return m_waiting; }
    const Rx<QString>& error() const { return m_error; }
    qint64 offsetMs() const { return m_offset; }

    // The first usable candidate at the chosen address.
    std::optional<ShopRefundAddrChoice> choice() const;
    bool canSubmit() const { return m_target.net && choice() && !m_busy(); }

    QCoro::Task<> load();
    void choose(const QString& address);
    QCoro::Task<> go();
    // The sheet went away: later answers change nothing, a late external signature is dropped.
    void close() { m_open = false; }

Q_SIGNALS:
    // Close with true: the address was taken, or the refund no longer allows it.
    void done();

private:
    qint64 deviceNow() const;
    void failedWith(std::exception_ptr error);

    ShopRefundAddrTarget m_target;
    Deps m_deps;
    Rx<std::optional<QList<ShopRefundAddrChoice>>> m_candidates;
    Rx<QString> m_chosen;
    Rx<bool> m_busy{false};
    Rx<bool> m_failed{false};
    Rx<bool> m_waiting{false};
    Rx<QString> m_error;
    qint64 m_offset = 0;
    bool m_retried = false;
    bool m_open = true;
};

// One submission of dispute evidence: a statement, pictures and chat messages.
class ShopDisputeEvidenceForm : public QObject {
    Q_OBJECT
public:
    static constexpr int kTextMax = 500;
    static constexpr int kPicturesMax = 9;

    struct Params {
        QString merchantid, disputeid;
        bool merchant = false;  // the store's staff submit
        int left = -1;          // submissions left; below 0 no limit
        QString mySn, peerSn, peerName;  // serial numbers only when they pass shopImSnOk
    };
    struct Deps {
        ShopImEvidence* evidence = nullptr;
        std::function<int()> pictures;  // how many are attached
        // Uploads them one at a time; none when one failed.
        std::function<QCoro::Task<std::optional<QStringList>>()> upload;
        // The dispute's evidence call; throws ShopOrderFailure.
        std::function<QCoro::Task<>(QString merchantid, QString disputeid, QStringList files,
                                    std::optional<ShopImBundle> bundle, bool merchant, QString text)>
            post;
        // The chat picker: the chosen messages, none when the user went back.
        std::function<QCoro::Task<std::optional<QList<ShopImMsg>>>(QString mySn, QString peerName, QString peerSn)> pick;
        std::function<void(QString text)> warn;  // a warning toast
        // The text of a "shop.evidence_bad" reason; shopEvidenceBadText when empty.
        std::function<QString(QString why)> badText;
        std::function<void()> wipe;  // zero-fills the pictures when the sheet goes away
    };
    ShopDisputeEvidenceForm(Params params, Deps deps, QObject* parent = nullptr);
    ~ShopDisputeEvidenceForm() override;

    const Params& params() const { return m_params; }
    // Chat evidence is offered only when both serial numbers are known.
    bool chatOffered() const { return !m_params.mySn.isEmpty() && !m_params.peerSn.isEmpty(); }
    TextController& text() { return m_text; }
    const Rx<QList<ShopImMsg>>& messages() const { return m_messages; }
    const Rx<bool>& busy() const { return m_busy; }
    const Rx<bool>& tried() const { return m_tried; }
    const Rx<bool>& imReady() const { return m_imReady; }
    const Rx<bool>& imProbed() const { return m_imProbed; }
    const Rx<QString>& error() const { return m_error; }
    bool empty() const;

    QCoro::Task<> probe();
    QCoro::Task<> pickIm();
    QCoro::Task<> go();
    void close();

Q_SIGNALS:
    void done();

private:
    Params m_params;
    Deps m_deps;
    TextController m_text;
    Rx<QList<ShopImMsg>> m_messages;
    Rx<bool> m_busy{false};
    Rx<bool> m_tried{false};
    Rx<bool> m_imReady{false};
    Rx<bool> m_imProbed{false};
    Rx<QString> m_error;
    bool m_open = true;
};

// The chat message picker: the direct chat read 100 messages at a time,
// newest first and then older pages, up to 50 of the usable ones ticked.
class ShopImEvidencePickerState : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxSelected = 50;

    ShopImEvidencePickerState(ShopImEvidence* evidence, QString mySn, QString peerSn, QString peerName,
                              QObject* parent = nullptr);

    const QString& mySn() const { return m_mySn; }
    const QString& peerName() const { return m_peerName; }
    QString conv() const;
    const Rx<QList<ChatMessage>>& messages() const { return m_messages; }
    const Rx<QStringList>& selected() const { return m_selected; }
    const Rx<bool>& loading() const { return m_loading; }
    const Rx<bool>& loadingOlder() const { return m_loadingOlder; }
    const Rx<bool>& exhausted() const { return m_exhausted; }
    const Rx<bool>& failed() const { return m_failed; }
    // The loaded messages that may be exported, oldest first.
    QList<ChatMessage> usable() const;
    bool showOlder() const { return !m_exhausted() && !m_messages().isEmpty(); }

    QCoro::Task<> load(bool older = false);
    QCoro::Task<> retry();
    void toggle(const QString& msgid);
    // The ticked messages still usable, oldest first.
    QList<ShopImMsg> done() const;
    void close();

private:
    ShopImEvidence* m_evidence;
    QString m_mySn, m_peerSn, m_peerName;
    Rx<QList<ChatMessage>> m_messages;
    Rx<QStringList> m_selected;
    Rx<bool> m_loading{true};
    Rx<bool> m_loadingOlder{false};
    Rx<bool> m_exhausted{false};
    Rx<bool> m_failed{false};
    int m_generation = 0;
};

}  // namespace zk
