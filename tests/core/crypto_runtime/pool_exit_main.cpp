// Four jobs on Qt's shared pool use OpenSSL, then the process returns: run
// under thread_exit_hold, each pool thread's OpenSSL destructor runs while the
// process exits. --without-init skips the runtime's set-up (to see the fault).
#include "core/crypto_runtime.h"

#include <QCoreApplication>
#include <QFuture>
#include <QList>
#include <QtConcurrent/QtConcurrentRun>

#include <openssl/rand.h>

#include <cstring>

int main(int argc, char** argv) {
    if (!(argc > 1 && std::strcmp(argv[1], "--without-init") == 0)) zk::initCryptoRuntime();
    QCoreApplication app(argc, argv);
    QList<QFuture<bool>> jobs;
    for (int i = 0; i < 4; ++i) {
        jobs << QtConcurrent::run([] {
            unsigned char bytes[32];
            return RAND_bytes(bytes, sizeof bytes) == 1;
        });
    }
    for (QFuture<bool>& job : jobs) {
        if (!job.result()) return 1;
    }
    return 0;
}
