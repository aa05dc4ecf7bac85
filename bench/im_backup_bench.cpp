// The chat backup: packing and unpacking 10,000 messages under a ready key
// (the file's JSON, the AEAD and the reading back; Argon2id apart), against a
// goal of 1 s for both; and the longest stall of the event loop while the
// Argon2id key derivation runs, against a goal of 16 ms.
#include "core/crypto_runtime.h"
#include "crypto/crypto_util.h"
#include "crypto/im_backup_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>

namespace {

using namespace zk;

BackupData messages(int n) {
    BackupData data;
    data.sn = QStringLiteral("1001");
    for (int c = 0; c < 50; ++c) {
        QList<Json> rows;
        for (int i = 0; i < n / 50; ++i)
            rows << Json{{"id", std::to_string(c * 100000 + i)}, {"convkey", "1:" + std::to_string(2000 + c)},
                         {"fromsn", "1001"}, {"kind", 1},
                         {"content", "a message of ordinary length, about sixty characters long..."},
                         {"extra", ""}, {"replyto", ""}, {"state", 1}, {"createtime", "2026-03-04 05:06:07"},
                         {"seq", i}, {"read", 1}, {"dlv", 1}, {"unv", 0}, {"cid", ""}, {"pending", 0},
                         {"failed", 0}, {"undec", 0}};
        data.messages.append({QStringLiteral("1:%1").arg(2000 + c), rows});
    }
    return data;
}

}  // namespace

int main(int argc, char** argv) {
    zk::initCryptoRuntime();  // before the key derivation starts a worker (core/crypto_runtime.h)
    QCoreApplication app(argc, argv);
    const BackupData data = messages(10000);
    const QByteArray key(32, '\x07'), salt(16, '\x01'), nonce(24, '\x02');

    QElapsedTimer t;
    t.start();
    const QByteArray file = im_backup::seal(data, key, salt, nonce, QDateTime::currentDateTimeUtc());
    const qint64 packMs = t.elapsed();
    t.restart();
    const BackupData back = im_backup::open(im_backup::parse(file), key);
    const qint64 unpackMs = t.elapsed();
    if (back.messageCount() != data.messageCount()) return 1;
    std::printf("backup of %lld messages (%lld bytes): pack %lld ms, unpack %lld ms, together %lld ms (goal < 1000 ms)\n",
                static_cast<long long>(data.messageCount()), static_cast<long long>(file.size()),
                static_cast<long long>(packMs), static_cast<long long>(unpackMs),
                static_cast<long long>(packMs + unpackMs));
    std::printf("  %-36s %8lld ms  (goal < 1000 ms)  %s\n", "pack + unpack, 10,000 messages",
                static_cast<long long>(packMs + unpackMs), packMs + unpackMs < 1000 ? "met" : "MISSED");

    // A 1 ms timer ticks while Argon2id runs; the widest gap between ticks is the stall.
    qint64 worst = 0;
    QElapsedTimer gap;
    gap.start();
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        worst = std::max(worst, gap.restart());
    });
    tick.start();
    bool done = false;
    qint64 deriveMs = 0;
    QElapsedTimer total;
    total.start();
    auto run = [&]() -> QCoro::Task<> {
        co_await CryptoUtil::deriveBackupKey(QStringLiteral("7Q2MH4KD9XZRB6TN1WCF3GPV8EYA5JS0"), salt);
        deriveMs = total.elapsed();
        done = true;
        app.quit();
    };
    QCoro::Task<> task = run();
    if (!done) app.exec();
    std::printf("Argon2id %lld ms; widest event-loop gap %lld ms (goal <= 16 ms)\n", static_cast<long long>(deriveMs),
                static_cast<long long>(worst));
    std::printf("  %-36s %8lld ms  (goal <= 16 ms)  %s\n", "widest gap while Argon2id runs", static_cast<long long>(worst),
                worst <= 16 ? "met" : "MISSED");
    return (packMs + unpackMs < 1000 && worst <= 16) ? 0 : 2;
}
