// The libraries the app loads on first use, as the app puts itself together:
// a composed and signed-in app has asked for neither the barcode reader nor
// the position source; the position it is given is the app's location service,
// and the first code read loads the reader from the build's module folder.
#include "app/startup/ui/app_composition.h"
#include "core/registry.h"
#include "core/text/position_source.h"
#include "platform/codes/code_reader.h"
#include "platform/image/qr_image_decoder.h"
#include "platform/position/position_backend.h"
#include "services/system/location/location_util.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/qr_matrix.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace zk {
namespace {

class DeferredModulesTest : public test::ComposedAppTest {};

TEST_F(DeferredModulesTest, NeitherLoadsUntilFirstUsed) {
    composeSignedIn(QStringLiteral("1001"));
    if (HasFatalFailure()) return;
    EXPECT_FALSE(codeReaderLoaded()) << "signing in reads no code";
    EXPECT_FALSE(positionModuleLoaded()) << "signing in asks for no position";
    auto* position = dynamic_cast<LocationUtil*>(tryFind<PositionSource>());
    EXPECT_NE(position, nullptr) << "the app's position is its location service";

    // A code drawn as the kit draws one, read back as a picture is.
    const QString text = QStringLiteral("zemko://pay?to=1001");
    const auto matrix = QrMatrix::encode(text);
    ASSERT_TRUE(matrix);
    const int scale = 8, quiet = 4;
    QImage image((matrix->size() + 2 * quiet) * scale, (matrix->size() + 2 * quiet) * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int y = 0; y < matrix->size(); ++y)
        for (int x = 0; x < matrix->size(); ++x)
            if (matrix->dark(x, y)) p.fillRect((x + quiet) * scale, (y + quiet) * scale, scale, scale, Qt::black);
    p.end();
    EXPECT_EQ(decodeQrImage(image), text);
    EXPECT_EQ(decodeScanFrame(image, true), QStringList{text});
    EXPECT_TRUE(codeReaderLoaded());
    EXPECT_FALSE(positionModuleLoaded()) << "each module loads on its own";
}

}  // namespace
}  // namespace zk
