// The file service on loopback: sealing plus the presigned PUT to the test
// object store, and openSealed, against raw AES-256-GCM on the same 1 MiB and
// 50 MiB buffers (sealing should cost at most 1.25x the raw cipher); and the
// peak memory of a 50 MiB download streamed into a part file, served by a
// separate process so that only the client's memory counts.
#include "await.h"
#include "core/crypto_runtime.h"
#include "core/media_cache/download_cancel.h"
#include "crypto/crypto_util.h"
#include "crypto/heap_settings.h"
#include "peer/object_store.h"
#include "services/files/file_service.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <qcoro/qcorotask.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

QByteArray filled(qsizetype n) { return QByteArray(n, 'p'); }

// Lets the plain benchmark functions take a coroutine's result as an ordinary return value.
template <typename T>
T run(QCoro::Task<T> task) {
    return zk::bench::await(std::move(task));
}

// The baseline for both directions. The result is 16 bytes longer than the input, the room for the
// GCM tag: 1,048,576 bytes in give 1,048,592 out.
QByteArray rawAesGcm(const QByteArray& plain, bool encrypt) {
    static const unsigned char key[32] = {7};
    static const unsigned char iv[12] = {9};
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(c, EVP_aes_256_gcm(), nullptr, key, iv, encrypt ? 1 : 0);
    // Left unfilled, so that zeroing up to 50 MiB does not count as cipher time.
    QByteArray out(plain.size() + 16, Qt::Uninitialized);
    int len = 0;
    EVP_CipherUpdate(c, reinterpret_cast<unsigned char*>(out.data()), &len,
                     reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()));
    if (encrypt) {
        // GCM writes no more bytes here, but the tag can be read only after this call.
        EVP_CipherFinal_ex(c, reinterpret_cast<unsigned char*>(out.data()) + len, &len);
        EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_GET_TAG, 16, out.data() + plain.size());
    }
    EVP_CIPHER_CTX_free(c);
    return out;
}

// The context and the output buffer are made anew in each iteration, so their cost is part of the
// baseline.
void rawSeal(benchmark::State& state) {
    const QByteArray plain = filled(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(rawAesGcm(plain, true).constData());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void seal(benchmark::State& state) {
    const QByteArray plain = filled(state.range(0));
    const QByteArray key(32, 'k');
    for (auto _ : state) benchmark::DoNotOptimize(zk::CryptoUtil::sealDataSync(plain, key, 1).constData());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Times the whole path of one upload: sealing, presigning, the PUT and the removal of the object.
// Only the store, the service and the plain bytes are set up outside the loop.
void sealAndPut(benchmark::State& state) {
    zk::peer::ObjectStore store;
    store.listen(0);
    zk::FileService service(nullptr);
    const QByteArray plain = filled(state.range(0));
    const QByteArray key(32, 'k');
    int n = 0;
    for (auto _ : state) {
        const QByteArray sealed = zk::CryptoUtil::sealDataSync(plain, key, 1);
        const QString url = store.presign("PUT", QStringLiteral("b/%1").arg(++n), 600);
        if (!run(service.putPresigned(url, sealed, {}))) state.SkipWithError("PUT failed");
        // Each iteration uses a new name (b/1, b/2 and so on) and removes it again, so that
        // objects of up to 50 MiB do not pile up in this process.
        store.removeObject(QStringLiteral("b/%1").arg(n));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void rawOpen(benchmark::State& state) {
    const QByteArray sealed = rawAesGcm(filled(state.range(0)), true);
    // left() cuts off the 16-byte tag by copying the rest, so each iteration also times a copy of
    // the cipher text.
    for (auto _ : state) benchmark::DoNotOptimize(rawAesGcm(sealed.left(sealed.size() - 16), false).constData());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void openSealed(benchmark::State& state) {
    zk::FileService service(nullptr);
    const QByteArray key(32, 'k');
    const QByteArray sealed = zk::CryptoUtil::sealDataSync(filled(state.range(0)), key, 1);
    for (auto _ : state) {
        if (!run(service.openSealed(sealed, key))) state.SkipWithError("open failed");
    }
    // Counts plain bytes, as the other benchmarks do, so the throughputs compare directly.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// A part that writes each chunk to a file at once.
class FilePart : public zk::MediaPartFile {
public:
    explicit FilePart(const QString& path) : m_file(path) { m_file.open(QIODevice::WriteOnly); }
    void add(const QByteArray& bytes) override { m_file.write(bytes); }
    // The size is read after closing, when buffered bytes have been flushed to the file.
    QCoro::Task<qint64> close() override {
        m_file.close();
        co_return m_file.size();
    }
    // Nothing is moved: the part stays at the path it was opened with.
    QCoro::Task<qint64> commit() override { co_return m_file.size(); }
    QCoro::Task<> discard() override {
        m_file.remove();
        co_return;
    }
    QCoro::Task<QByteArray> readAll() override { co_return QByteArray(); }

private:
    QFile m_file;
};

// Reads one number from this process's status: for "VmRSS:", a line "VmRSS:   20480 kB" gives
// 20480. Returns -1 when no line starts with the field.
qint64 statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    return -1;
}

void peakMemoryOfStreamedDownload() {
    QTemporaryDir dir;
    QFile object(dir.filePath("object.bin"));
    object.open(QIODevice::WriteOnly);
    // Written 50 times from one 1 MiB chunk, so making the object needs no 50 MiB buffer here.
    const QByteArray chunk(1 << 20, 'd');
    for (int i = 0; i < 50; ++i) object.write(chunk);
    object.close();
    QProcess server;
    // The server serves its working directory, which is what makes /object.bin resolve.
    server.setWorkingDirectory(dir.path());
    server.start(QStringLiteral("python3"), {"-m", "http.server", "18377", "--bind", "127.0.0.1"});
    server.waitForStarted();
    // At most 200 tries of up to 150 ms each, about 30 seconds. If none connects, the fetch still
    // runs and its status is printed.
    for (int i = 0; i < 200; ++i) {  // until the server takes connections
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), 18377);
        if (probe.waitForConnected(100)) break;
        QThread::msleep(50);
    }
    zk::FileService service(nullptr);
    FilePart part(dir.filePath("part.bin"));
    {
        // The benchmarks before this held 50 MiB buffers, and their peak would hide the
        // download's. The inner scope closes the file, which flushes the write before the first
        // reading. If it cannot be opened, the old peak stays.
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly)) clear.write("5");  // restarts the peak count
    }
    const qint64 rssBefore = statusKb("VmRSS:");
    const zk::FetchResult r =
        run(service.fetchUrl(QStringLiteral("http://127.0.0.1:18377/object.bin"), zk::DownloadCancel(), 60 << 20, {}, &part));
    // Taken against rssBefore: a client that held the whole body would add about 51,200 KiB, while
    // a streaming one should stay far below.
    const qint64 peak = statusKb("VmHWM:");
    server.kill();
    // Waits for the process to end before the temporary directory it runs in is removed on return.
    server.waitForFinished();
    std::printf("streamed 50 MiB download: status %d, %lld bytes; peak RSS %lld KiB over %lld KiB before (+%lld KiB)\n",
                int(r.status), qint64(r.received), peak, rssBefore, peak - rssBefore);
}

// Five repetitions of each, interleaved in random order, on wall time: the
// service seals and opens on worker threads, whose time the calling thread's
// CPU clock does not see.
constexpr int kRepetitions = 5;
// The sizes are part of the result names, and printRatios looks them up in decimal: 1 << 20 is
// 1048576 and 50 << 20 is 52428800. A size changed here must change there too.
BENCHMARK(rawSeal)->Arg(1 << 20)->Arg(50 << 20)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(seal)->Arg(1 << 20)->Arg(50 << 20)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(sealAndPut)->Arg(1 << 20)->Arg(50 << 20)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(rawOpen)->Arg(1 << 20)->Arg(50 << 20)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(openSealed)->Arg(1 << 20)->Arg(50 << 20)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions);

// Keeps each benchmark's median wall time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Medians exist only with two or more repetitions, so kRepetitions must not fall to 1,
            // or no ratio is printed.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred) {
                // The key leaves out the repetition and real-time suffixes, giving names such as
                // seal/1048576. Times are in each benchmark's own unit, so both sides of a ratio
                // must share one; here all use milliseconds.
                m_wall[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const {
        std::printf("\nratios (median wall time per iteration):\n");
        for (const char* size : {"1048576", "52428800"}) {
            const std::string label = std::string(size) == "1048576" ? "1 MiB" : "50 MiB";
            ratio("seal " + label, std::string("seal/") + size, std::string("rawSeal/") + size, 1.25);
            ratio("openSealed " + label, std::string("openSealed/") + size, std::string("rawOpen/") + size, 1.25);
            // A goal of 0 prints the ratio without a verdict, since this one includes the
            // transfer.
            ratio("seal + PUT to loopback " + label, std::string("sealAndPut/") + size, std::string("rawSeal/") + size, 0);
        }
    }

private:
    // Divides the two medians: 12 ms over 10 ms prints 1.20x and meets a goal of 1.25, 13 ms over
    // 10 ms prints 1.30x and misses it.
    void ratio(const std::string& what, const std::string& name, const std::string& base, double goal) const {
        const auto a = m_wall.find(name);
        const auto b = m_wall.find(base);
        // A benchmark left out by a filter, or one that failed, has no median; its ratio is then
        // skipped without a message.
        if (a == m_wall.end() || b == m_wall.end() || b->second <= 0) return;
        const double r = a->second / b->second;
        if (goal > 0) {
            std::printf("  %-32s %7.2fx  (goal <= %.2fx)  %s\n", what.c_str(), r, goal, r <= goal ? "met" : "MISSED");
        } else {
            std::printf("  %-32s %7.2fx  (the transfer, no goal)\n", what.c_str(), r);
        }
    }

    std::map<std::string, double> m_wall;
};

}  // namespace

int main(int argc, char** argv) {
    zk::applyHeapSettings();  // as the app runs
    zk::initCryptoRuntime();  // before a transfer starts a worker (core/crypto_runtime.h)
    QCoreApplication app(argc, argv);
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    // Placed right after the program name, ahead of the caller's own flags, so that a later flag
    // can still override it.
    args.insert(args.begin() + 1, interleave);
    // Counted before the closing null is added, as argc does not count argv's null either.
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    // Runs last and outside the benchmark library, because it measures the memory of the whole
    // process and needs one download, not a timed loop.
    peakMemoryOfStreamedDownload();
    return 0;
}
