/*
 * Builds this device's pairing code and vouches for another device's. approve is a row of checks,
 * from the account and the identity to the server's list and the user's answer, and the first that
 * fails decides the PairResult; the signature is made last, over the same key that was compared.
 * The checks wait on the server and the user, so approve tests that the object still exists before
 * it reads its members again. noticeKeyOf maps a result to a text key, on which resultOf and
 * report build.
 */
#include "services/chat/im/device_pairing.h"

#include "core/json.h"
#include "core/result.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "repositories/chat/im/im_repository.h"
#include "services/chat/im/im_e2e_keys.h"

#include <QtDebug>

#include <exception>

namespace zk {

namespace device_pairing_detail {

QString textAt(const Json& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? QString() : jsonText(*it);
}

// The key the server lists for device dev of the reply; "" when none.
QString listedKey(const Result& reply, const QString& dev) {
    if (!reply.value() || !reply.value()->is_object()) return {};
    const Json& value = *reply.value();
    auto list = value.find("list");
    if (list == value.end() || !list->is_array()) return {};
    for (const Json& entry : *list) {
        // The first entry with the device id decides, even when it has no pubkey: approve then
        // gets "" and answers notFound, as for a device that is not listed.
        if (!entry.is_object() || textAt(entry, "deviceid") != dev) continue;
        return textAt(entry, "pubkey");
    }
    return {};
}

}  // namespace device_pairing_detail

DevicePairing::DevicePairing(DevicePairingDeps deps) : m_deps(std::move(deps)) {}

DevicePairing::~DevicePairing() = default;

QString DevicePairing::payload() const {
    if (!m_deps.keys || !m_deps.mySn) return {};
    const QString sn = m_deps.mySn();
    const QString dev = m_deps.keys->deviceId();
    const QString pub = m_deps.keys->myDeviceIdentityPub();
    // All three parts or none: a code with an empty part is not handed out.
    if (sn.isEmpty() || dev.isEmpty() || pub.isEmpty()) return {};
    return pairPayloadOf(sn, dev, pub);
}

QCoro::Task<bool> DevicePairing::hasIdentity() {
    const QString sn = m_deps.mySn ? m_deps.mySn() : QString();
    if (sn.isEmpty() || !m_deps.keys) co_return false;
    co_return co_await m_deps.keys->canApprove(sn);
}

QCoro::Task<PairResult> DevicePairing::approve(PairRequest request) {
    namespace d = device_pairing_detail;
    // Lives in the coroutine's frame, so it can be tested after a wait even when this object, and
    // m_alive with it, is gone. m_deps may be read only after that test.
    const std::weak_ptr<int> alive = m_alive;
    const QString sn = m_deps.mySn ? m_deps.mySn() : QString();
    if (sn.isEmpty() || sn != request.sn) co_return PairResult::otherAccount;
    if (!m_deps.keys || !m_deps.repo) co_return PairResult::noIdentity;
    if (!co_await m_deps.keys->canApprove(sn)) co_return PairResult::noIdentity;
    if (alive.expired()) co_return PairResult::failed;
    Result query;
    try {
        query = co_await m_deps.repo->queryKeys(sn);
    } catch (const std::exception& e) {
        qDebug() << "pair: 查询密钥失败" << e.what();
        co_return PairResult::failed;
    }
    if (alive.expired() || !query.isSuccess()) co_return PairResult::failed;
    const QString listed = d::listedKey(query, request.dev);
    if (listed.isEmpty()) co_return PairResult::notFound;
    // Compared as text. A listed device with another key ends here, before the user is asked.
    if (listed != request.pub) co_return PairResult::keyMismatch;
    // The user names the device before anything is signed.
    if (!m_deps.confirm) co_return PairResult::declined;
    const bool yes = co_await m_deps.confirm(request, shortKey(request.pub));
    if (alive.expired()) co_return PairResult::failed;
    if (!yes) co_return PairResult::declined;
    // The account may have changed while the dialog was open.
    if (!m_deps.mySn || m_deps.mySn() != sn) co_return PairResult::otherAccount;
    // By now request.pub equals the listed key and sn is still the signed-in account. An empty
    // signature counts as a failure and nothing is posted.
    const QString sig = m_deps.keys->signDeviceKey(sn, request.dev, request.pub);
    if (sig.isEmpty()) co_return PairResult::failed;
    try {
        const Result posted = co_await m_deps.repo->signDevice(request.dev, sig);
        co_return posted.isSuccess() ? PairResult::ok : PairResult::failed;
    } catch (const std::exception& e) {
        qDebug() << "pair: 签名提交失败" << e.what();
        co_return PairResult::failed;
    }
}

QString DevicePairing::noticeKeyOf(PairResult result) {
    switch (result) {
    case PairResult::ok: return QStringLiteral("pair_ok");
    case PairResult::otherAccount: return QStringLiteral("pair_other_account");
    case PairResult::noIdentity: return QStringLiteral("pair_no_identity");
    case PairResult::notFound: return QStringLiteral("pair_not_found");
    case PairResult::keyMismatch: return QStringLiteral("pair_key_mismatch");
    case PairResult::failed: return QStringLiteral("pair_failed");
    case PairResult::declined: return QString();
    }
    // Reached only by a value outside the enumerators; without a default label compilers can warn
    // when a new result has no case here.
    return QString();
}

Result DevicePairing::resultOf(PairResult result) {
    const QString key = noticeKeyOf(result);
    if (key.isEmpty()) return Result();
    const QString text = zk::tr(key);
    return result == PairResult::ok ? Result::fromSuccess(text) : Result::fromError(text);
}

void DevicePairing::report(PairResult result) {
    if (noticeKeyOf(result).isEmpty()) return;
    SnackbarUtil::show(resultOf(result));
}

}  // namespace zk
