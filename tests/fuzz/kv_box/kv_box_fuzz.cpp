// A key-value box file as found on disk, possibly damaged.
#include "core/kv_box.h"
#include "fuzz_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Stores each input as the file of a box named "fuzz", opens the box, and checks its keys before
// and after a write. The temporary folder is made once at start-up and shared by all runs, so each
// run first closes the boxes and clears what the last one left.
QTemporaryDir* folder = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = new QTemporaryDir;
    zk::KvBox::setDirectory(folder->path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    KvBox::closeAll();
    const QString path = folder->path() + QStringLiteral("/fuzz.box.json");
    QFile::remove(path + QStringLiteral(".bad"));
    {
        // The inner scope closes the file, which flushes it to disk before the box is opened.
        QFile f(path);
        ZK_FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    KvBox& box = KvBox::open(QStringLiteral("fuzz"));
    const QStringList keys = box.keys();
    for (const QString& key : keys) {
        box.integer(key, -1);
        box.text(key);
        ZK_FUZZ_CHECK(box.contains(key) && box.get(key).has_value());
    }
    // A box that was read writes back and reads again the same.
    if (!keys.isEmpty()) {
        const Json first = box.value(keys.first());
        ZK_FUZZ_CHECK(box.put(keys.first(), first));
        // Closing first makes the second open start from the stored file.
        KvBox::closeAll();
        KvBox& again = KvBox::open(QStringLiteral("fuzz"));
        ZK_FUZZ_CHECK(again.keys() == keys && again.value(keys.first()) == first);
    }
    return 0;
}
