// The kind of a picked or received picture, by its first bytes and by its name.
#include "fuzz_util.h"
#include "platform/image/img_fmt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const ImgFmt sniffed = sniffImage(fuzz::bytesOf(data, size));
    const QString name = fuzz::textOf(data, size);
    const QString ext = normImageExt(name);
    const ImgFmt named = fmtOfExt(name);
    fmtLabel(sniffed, ext);
    fmtLabel(named, ext);
    nameWithImageExt(name, ext);
    return 0;
}
