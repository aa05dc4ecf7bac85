#include "platform/codes/code_reader.h"

#include "platform/trusted_module.h"

#include <QDebug>

#include <atomic>

namespace zk {

namespace code_reader_detail {

constexpr const char* kModuleName = "zk_codes_zxing.so";

std::atomic<bool>& loaded() {
    static std::atomic<bool> value = false;
    return value;
}

CodeReader* load() {
    const QStringList dirs = moduleDirs();
    QString failures;
    auto entry = reinterpret_cast<ZkCodeReaderEntry>(loadTrustedEntry(kModuleName, dirs, "zk_code_reader", &failures));
    CodeReader* found = entry ? entry() : nullptr;
    if (found) {
        loaded() = true;
        return found;
    }
    if (entry) failures = QStringLiteral("the module's entry point gave nothing");
    qWarning().noquote() << "codes: no barcode reader:" << failures;
    return nullptr;
}

}  // namespace code_reader_detail

CodeReader* codeReader() {
    // Scans run on worker threads: the first of them loads the module, the others wait for it.
    static CodeReader* reader = code_reader_detail::load();
    return reader;
}

bool codeReaderLoaded() {
    return code_reader_detail::loaded();
}

}  // namespace zk
