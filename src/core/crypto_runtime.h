// OpenSSL's set-up, the first OpenSSL call of every process (the app's module,
// the test main, the test peer, the benchmarks).
#pragma once

namespace zk {

// No exit-time clean-up: it races threads still ending. QThread::wait() (and
// the pool's wait in ~QCoreApplication) returns before a finished thread has
// run its thread-exit destructors; OpenSSL's clean-up would free such a
// thread's state while its own destructor frees it too (a double free), or
// take the providers from under a worker's thread_local cipher context. The
// memory goes with the process. Only OpenSSL's first initialisation decides,
// so call it before anything can start a worker.
void initCryptoRuntime();

}  // namespace zk
