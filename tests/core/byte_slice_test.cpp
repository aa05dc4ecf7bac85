#include "core/byte_slice.h"

#include <gtest/gtest.h>

#include <optional>

namespace zk {
namespace {

bool zeros(const QByteArray& bytes) { return !bytes.isEmpty() && bytes.count('\0') == bytes.size(); }

// The slices of a secret buffer zero-fill it where it lies once the last of
// them goes, each buffer on its own; what was copied out of them stays, and so
// does a buffer that is no secret one.
TEST(ByteSliceTest, ASecretBufferIsZeroFilledOnceItsLastSliceGoes) {
    QByteArray envelope("header|alpha|beta");
    QByteArray other("other-buffer");
    const QByteArray seenEnvelope = envelope;  // share the buffers: they see the wipe
    const QByteArray seenOther = other;
    ByteSlices slices = ByteSlice::wipedOnRelease({ByteSlice(envelope, 7, 5), ByteSlice(envelope, 13, 4), ByteSlice(other)});
    envelope = QByteArray();
    other = QByteArray();
    ASSERT_EQ(slices.size(), 3);
    for (const ByteSlice& s : slices) EXPECT_TRUE(s.wipesOnRelease());
    EXPECT_EQ(slices, (ByteSlices{QByteArray("alpha"), QByteArray("beta"), QByteArray("other-buffer")}));
    const QByteArray copied = slices[2].toByteArray();  // all of its buffer, yet a copy of its own

    std::optional<ByteSlice> kept = slices.takeFirst();
    slices.removeLast();
    EXPECT_TRUE(zeros(seenOther));
    EXPECT_EQ(copied, QByteArray("other-buffer"));
    EXPECT_EQ(seenEnvelope, QByteArray("header|alpha|beta"));
    slices.clear();
    EXPECT_EQ(seenEnvelope, QByteArray("header|alpha|beta")) << "one slice still holds it";
    EXPECT_EQ(kept->view(), QByteArrayView("alpha"));
    kept.reset();
    EXPECT_TRUE(zeros(seenEnvelope));

    // No secret: left as it is, and all of it is handed out without a copy.
    const QByteArray plain("plain-bytes");
    std::optional<ByteSlice> open{ByteSlice(plain)};
    EXPECT_FALSE(open->wipesOnRelease());
    EXPECT_EQ(open->toByteArray().constData(), plain.constData());
    open.reset();
    EXPECT_EQ(plain, QByteArray("plain-bytes"));

    // A literal has no buffer of its own to fill: only let go.
    std::optional<ByteSlices> literal = ByteSlice::wipedOnRelease({ByteSlice(QByteArrayLiteral("literal"))});
    literal.reset();
    EXPECT_EQ(QByteArrayLiteral("literal"), QByteArray("literal"));
}

}  // namespace
}  // namespace zk
