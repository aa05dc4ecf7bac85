#include "platform/codes/code_reader.h"

#include "platform/trusted_module.h"

#include <QDebug>
#include <QLibrary>

#include <atomic>

namespace zk {

namespace code_reader_detail {

constexpr const char* kModuleName = "zk_codes_zxing.so";

std::atomic<bool>& loaded() {
    static std::atomic<bool> value = false;
    return value;
}

CodeReader* load() {
    QStringList dirs;
#ifdef ZK_CODES_INSTALL_DIR
    dirs << QStringLiteral(ZK_CODES_INSTALL_DIR);
#endif
#ifdef ZK_CODES_MODULE_DIR
    dirs << QStringLiteral(ZK_CODES_MODULE_DIR);
#endif
    CodeReader* found = nullptr;
    auto open = [&found](const QString& path, QString* why) {
        QLibrary library(path);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library.load()) {
            *why = library.errorString();
            return false;
        }
        auto entry = reinterpret_cast<ZkCodeReaderEntry>(library.resolve("zk_code_reader"));
        found = entry ? entry() : nullptr;
        if (!found) *why = QStringLiteral("no entry point");
        return found != nullptr;
    };
    QString failures;
    if (loadTrustedModule(kModuleName, dirs, open, &failures)) {
        loaded() = true;
        return found;
    }
    qWarning().noquote() << "codes: no barcode reader:" << failures;
    return nullptr;
}

}  // namespace code_reader_detail

CodeReader* codeReader() {
    // Scans run on worker threads: the first of them loads the module, the others wait for it.
    static CodeReader* reader = code_reader_detail::load();
    return reader;
}

bool codeReaderLoaded() { return code_reader_detail::loaded(); }

}  // namespace zk
