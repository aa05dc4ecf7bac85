// Vouching for another installation of the account: that device shows its
// pairing code (sn, device id, device key); the installation holding the
// account identity reads it, checks that the server lists exactly that key for
// that device of the same account, asks the user to confirm the device by id
// and short key, and only then signs the key and posts the signature. The
// pairing page and any scanner that meets such a code share parse, approve and
// report.
#pragma once

#include "services/chat/im/pair_payload.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ImE2EKeys;
class ImRepository;
class Result;

// declined: the user refused the confirmation; nothing was signed.
enum class PairResult { ok, otherAccount, noIdentity, notFound, keyMismatch, failed, declined };

// Asks the user whether to vouch for the device (its id and short key); true to sign.
using PairConfirm = std::function<QCoro::Task<bool>(PairRequest request, QString shortKey)>;

struct DevicePairingDeps {
    ImE2EKeys* keys = nullptr;
    ImRepository* repo = nullptr;
    std::function<QString()> mySn;
    // None: every approval ends declined before signing.
    PairConfirm confirm;
};

class DevicePairing {
public:
    explicit DevicePairing(DevicePairingDeps deps);
    ~DevicePairing();

    // The own code of the signed-in account; "" until the keys are set up.
    QString payload() const;
    // {"t","sn","dev","pub"} in that order, without blanks.
    static QString payloadOf(const QString& sn, const QString& dev, const QString& pub) {
        return pairPayloadOf(sn, dev, pub);
    }
    // The request a scanned text carries; none for anything else.
    static std::optional<PairRequest> parse(const QString& text) { return parsePairPayload(text); }
    // Checks the request against the server's list, asks the confirmation,
    // then signs and posts. Nothing is posted unless the answer is ok or failed
    // at the post itself.
    QCoro::Task<PairResult> approve(PairRequest request);
    // Whether this installation holds the signed-in account's identity.
    QCoro::Task<bool> hasIdentity();
    // The first eight bytes of the device key in hex, in groups of four
    // ("c0c1 c2c3 c4c5 c6c7"); what the user compares on both screens.
    static QString shortKey(const QString& pub) { return pairShortKey(pub); }

    // The text key of a result's notice; "" for declined (the user already knows).
    static QString noticeKeyOf(PairResult result);
    // The notice: a success for ok, a failure otherwise.
    static Result resultOf(PairResult result);
    // Shows the notice of a result as a toast.
    static void report(PairResult result);

private:
    DevicePairingDeps m_deps;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace zk
