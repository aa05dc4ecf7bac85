// File names from peers and servers made safe for saving: the input as UTF-8
// and as UTF-16 text.
#include "fuzz_util.h"
#include "platform/files/file_stream_io.h"

#include <QStringList>

namespace {

// Runs the save-name sanitizer on two readings of the same bytes and tests each result against the
// rules for a file name. The checks cover characters, length, ends and reserved device names, then
// stability and the numbered form.
bool isDeviceName(const QString& stem) {
    static const QStringList names = [] {
        QStringList n{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"), QStringLiteral("NUL")};
        for (int i = 1; i <= 9; ++i) n << QStringLiteral("COM%1").arg(i) << QStringLiteral("LPT%1").arg(i);
        return n;
    }();
    return names.contains(stem.toUpper());
}

void checkSafe(const QString& raw) {
    const QString safe = zk::sanitizeSaveName(raw);
    ZK_FUZZ_CHECK(!safe.isEmpty());
    ZK_FUZZ_CHECK(safe.toUtf8().size() <= zk::kSaveNameMaxBytes);
    for (const QChar c : safe) {
        const char16_t u = c.unicode();
        ZK_FUZZ_CHECK(u >= 0x20 && u != 0x7F && !QStringView(u"\\/:*?\"<>|").contains(c));
    }
    ZK_FUZZ_CHECK(safe == safe.trimmed());
    ZK_FUZZ_CHECK(!safe.endsWith(QLatin1Char('.')) && !safe.endsWith(QLatin1Char(' ')));
    // The stem ends at the first dot, not the last: "nul.tar.gz" is tested as "nul", which the
    // upper-casing in isDeviceName matches.
    const qsizetype dot = safe.indexOf(QLatin1Char('.'));
    ZK_FUZZ_CHECK(!isDeviceName(dot < 0 ? safe : safe.left(dot)));
    // Cleaning a clean name must change nothing, so a name may pass through twice.
    ZK_FUZZ_CHECK(zk::sanitizeSaveName(safe) == safe);
    // The numbered names stay inside the folder.
    const QString numbered = zk::numberedSaveName(safe, 9999);
    ZK_FUZZ_CHECK(!numbered.contains(QLatin1Char('/')) && numbered != QLatin1String("..") && numbered != QLatin1String("."));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkSafe(zk::fuzz::textOf(data, size));
    // Two bytes make one QChar, so an odd last byte is dropped. This reading can hold unpaired
    // surrogates.
    checkSafe(QString(reinterpret_cast<const QChar*>(data), qsizetype(size / 2)));
    return 0;
}
