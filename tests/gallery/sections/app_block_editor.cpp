#include "gallery/gallery_section.h"
#include "support/block_fakes.h"
#include "widgets/ui/app_block_editor.h"

#include <QBuffer>
#include <QImage>
#include <QVBoxLayout>

namespace {

QByteArray swatchJpeg(const QColor& colour, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

}  // namespace

ZK_GALLERY_SECTION(app_block_editor, "Block editor") {
    auto* page = new SectionPage(QStringLiteral("Block editor"));
    auto* uploads = new zk::test::FakeBlockUploads;
    auto* platform = new zk::test::FakeBlockPlatform;
    auto* prepare = new zk::test::FakeVideoPrepare;
    zk::AppBlockSetup setup;
    setup.maxImages = 9;
    setup.maxVideos = 1;
    setup.maxChars = 500;
    setup.videoLimits = zk::VideoLimits::ugc(50 << 20);
    setup.texts.retry = QStringLiteral("Upload again");
    setup.texts.pHint = QStringLiteral("Paragraph");
    setup.texts.hHint = QStringLiteral("Heading");
    setup.texts.quoteHint = QStringLiteral("Quote");
    auto* editing = new zk::AppBlockEditing([setup] { return setup; }, {},
                                            zk::AppBlockServices{uploads, platform, prepare});
    editing->appendBlocks({editing->textBlock(QStringLiteral("h"), QStringLiteral("A heading")),
                           editing->textBlock(QStringLiteral("p"), QStringLiteral("A paragraph of body text."))});
    zk::AppEditMedia picture;
    picture.preview = swatchJpeg(QColor(70, 120, 180), {400, 200});
    picture.w = 400;
    picture.h = 200;
    picture.state = zk::AppMediaState::done;
    zk::AppEditMedia video;
    video.preview = swatchJpeg(QColor(40, 40, 48), {320, 180});
    video.w = 1280;
    video.h = 720;
    video.sec = 75;
    video.state = zk::AppMediaState::uploading;
    auto moving = zk::AppEditBlock::media(QStringLiteral("video"), video);
    moving->setProgress(0.426);
    moving->setStage(zk::VideoPrepStage::uploading);
    zk::AppEditMedia failed = picture;
    failed.state = zk::AppMediaState::failed;
    editing->appendBlocks({zk::AppEditBlock::media(QStringLiteral("img"), picture), moving,
                           zk::AppEditBlock::media(QStringLiteral("img"), failed),
                           editing->textBlock(QStringLiteral("quote"), QString())});

    auto* box = new QWidget;
    box->setFixedSize(420, 560);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new zk::AppBlockEditor(*editing, {}, box), 1);
    column->addWidget(new zk::AppBlockToolbar(*editing, true, box));
    page->add(QStringLiteral("Text, pictures and a video uploading at 42%; a failed upload"), box);
    // Made after the rows, so the editing state and its neighbours go after them.
    auto* keeper = new QObject(page);
    QObject::connect(keeper, &QObject::destroyed, [editing, uploads, platform, prepare] {
        delete editing;
        delete uploads;
        delete platform;
        delete prepare;
    });
    return page;
}
