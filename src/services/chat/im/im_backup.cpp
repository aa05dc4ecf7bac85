/*
 * Carries an account's chats from the store into a sealed file and back. collect reads the store
 * into a BackupData and pack seals it under a key derived from the recovery code; unpack and
 * restore go the other way, with the salt read from the file. None of these four records the
 * backup time: markBackedUp has to be called separately, and lastBackupAt reads what it wrote for
 * the signed-in account.
 */
#include "services/chat/im/im_backup.h"

#include "core/kv_box.h"
#include "crypto/crypto_util.h"
#include "models/chat/im/chat_message.h"
#include "models/chat/im/contact_records.h"
#include "models/chat/im/conversation.h"
#include "platform/keys/key_bytes.h"
#include "services/chat/im/im_store.h"

#include <QSet>
#include <QTimeZone>

namespace zk {

// --- the account's backups

ImBackup::ImBackup(ImBackupDeps deps) : m_deps(std::move(deps)) {
    // Empty functions are filled in here, so pack and derive can call them without a test.
    if (!m_deps.random) m_deps.random = [](int n) { return CryptoUtil::randomNumber(n); };
    if (!m_deps.derive) m_deps.derive = [](QString code, QByteArray salt) {
        return CryptoUtil::deriveBackupKey(std::move(code), std::move(salt));
    };
}

QCoro::Task<QByteArray> ImBackup::derive(QString code, QByteArray salt) {
    // pack and unpack both come through here, so they normalise the code alike and reach the same
    // key for the same salt.
    co_return co_await m_deps.derive(im_backup::normalize(code), salt);
}

QCoro::Task<BackupData> ImBackup::collect(ImStore* store, QString sn, std::function<void(int, int)> onProgress) {
    BackupData out;
    out.sn = sn;
    const QList<Conversation> convs = co_await store->loadConvs();
    const QList<Friend> friends = co_await store->loadFriends();
    QStringList keys;
    QSet<QString> seen;
    for (const Conversation& c : convs) {
        out.convs << c.toRow();
        if (!seen.contains(c.key())) keys << c.key(), seen.insert(c.key());
    }
    for (const Friend& f : friends) out.friends << f.toRow();
    // Conversations come first, in the store's order, then message keys that have no conversation
    // row: conversations A, B and message keys B, C give A, B, C.
    for (const QString& k : co_await store->messageKeys())
        if (!seen.contains(k)) keys << k, seen.insert(k);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (onProgress) onProgress(int(i), int(keys.size()));
        QList<Json> rows;
        // Messages still waiting to burn stay out of the backup: one with 30 burn seconds in the
        // normal state is skipped, while one with 0 seconds, or no longer in the normal state, is
        // kept.
        for (const ChatMessage& m : co_await store->allMessages(keys[i]))
            if (!(m.burnSecs() > 0 && m.state == MsgState::normal)) rows << m.toRow();
        if (!rows.isEmpty()) out.messages.append({keys[i], std::move(rows)});
    }
    co_return out;
}

QCoro::Task<QByteArray> ImBackup::pack(BackupData data, QString code) {
    const QByteArray salt = m_deps.random(im_backup::kSaltBytes);
    const QByteArray nonce = m_deps.random(im_backup::kNonceBytes);
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(m_deps.clock->nowMs(), Qt::UTC);
    QByteArray key = co_await derive(std::move(code), salt);
    QByteArray out = im_backup::seal(data, key, salt, nonce, at);
    keybytes::wipe(key);
    co_return out;
}

QCoro::Task<BackupData> ImBackup::unpack(QByteArray bytes, QString code) {
    const im_backup::BackupFile file = im_backup::parse(bytes);
    QByteArray key = co_await derive(std::move(code), file.salt);
    try {
        BackupData out = im_backup::open(file, key);
        keybytes::wipe(key);
        co_return out;
    } catch (...) {
        // The derived key is wiped on failure as well, and the error goes on to the caller.
        keybytes::wipe(key);
        throw;
    }
}

QCoro::Task<int> ImBackup::restore(ImStore* store, BackupData data) {
    if (!data.friends.isEmpty()) {
        QList<Friend> list;
        for (const Json& row : data.friends) list << Friend::fromJson(row);
        co_await store->mergeFriends(list);
    }
    if (!data.convs.isEmpty()) {
        QList<Conversation> list;
        for (const Json& row : data.convs) list << Conversation::fromJson(row);
        co_await store->mergeConvs(list);
    }
    int count = 0;
    for (const auto& [key, rows] : data.messages) {
        QList<ChatMessage> list;
        for (const Json& row : rows) list << ChatMessage::fromRow(row);
        // A key without rows is not handed to the store.
        if (list.isEmpty()) continue;
        co_await store->mergeMessages(key, list);
        count += int(list.size());
    }
    co_return count;
}

QString ImBackup::newRecoveryCode() const { return im_backup::newRecoveryCode(m_deps.random); }

std::optional<QDateTime> ImBackup::lastBackupAt() const {
    if (!m_deps.box) return std::nullopt;
    const std::optional<Json> v = m_deps.box->get(im_backup::lastBackupKey(m_deps.mySn()));
    // A missing, non-integer or non-positive value counts as never backed up.
    if (!v || !v->is_number_integer()) return std::nullopt;
    const qint64 ms = v->get<qint64>();
    if (ms <= 0) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(ms);
}

void ImBackup::markBackedUp() {
    if (m_deps.box) m_deps.box->put(im_backup::lastBackupKey(m_deps.mySn()), Json(m_deps.clock->nowMs()));
}

}  // namespace zk
