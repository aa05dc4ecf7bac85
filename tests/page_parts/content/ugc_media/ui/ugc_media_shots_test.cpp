// Pictures of the media strip (one, two, four and nine pictures, a video and
// voice clips), the media picker with its tiles and the tag picker, in the
// light and the dark skin. ZK_TEST_SHOTS names the folder they go to.
#include "page_parts/content/ugc/ui/ugc_media_picker.h"
#include "page_parts/content/ugc/ui/ugc_tag_picker.h"
#include "services/content/ugc/ui/ugc_image.h"
#include "services/content/ugc/ui/ugc_media_strip.h"

#include "core/registry.h"
#include "peer/object_store.h"
#include "repositories/content/ugc/ugc_repository.h"
#include "services/files/url_media_cache.h"
#include "services/content/ugc/ugc_media_draft.h"
#include "support/block_fakes.h"
#include "support/english_pack.h"
#include "support/manual_time.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk::test {
namespace ugc_media_shots_test {

// A small landscape: sky, sun and hills in the colours of its seed.
QByteArray picture(int seed, int w, int h, const char* format = "PNG") {
    // A new QImage holds undefined pixels; the gradient fill below covers the whole rect, so none
    // of them reach the encoder.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The hue steps 47 degrees per seed and wraps at 360, so neighbouring seeds are easy to tell
    // apart: seed 1 gives 47, seed 8 gives 376 % 360 = 16.
    const QColor sky = QColor::fromHsv((seed * 47) % 360, 90, 235);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, sky);
    g.setColorAt(1, sky.lighter(140));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 230, 120));
    p.drawEllipse(QPointF(w * 0.72, h * 0.3), h * 0.12, h * 0.12);
    // The hills lie 120 degrees round the hue circle from the sky, so they stand out for each
    // seed: seed 7 has its sky at 329 and its hills at 449 % 360 = 89.
    p.setBrush(QColor::fromHsv((seed * 47 + 120) % 360, 150, 150));
    QPolygonF hill;
    hill << QPointF(0, h) << QPointF(0, h * 0.65) << QPointF(w * 0.35, h * 0.45) << QPointF(w * 0.7, h * 0.7)
         << QPointF(w, h * 0.55) << QPointF(w, h);
    p.drawPolygon(hill);
    // Ends painting before the image is read; otherwise the painter would stay active on it until
    // the function returns.
    p.end();
    QByteArray out;
    // The buffer writes straight into out, so out has to be declared first and outlive it.
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return out;
}

// Palette and style sheet belong to the whole application and stay in force until the next call.
// Widgets that ask the Themes object for colours are switched through the registry as well, if one
// is there.
void skin(Skins s) {
    const ThemeData& theme = themeDataOf(s);
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
    if (Themes* t = Registry::instance().tryFind<Themes>()) t->updateTheme(s);
}

// Keeps the two passes apart on disk: without it the dark picture would overwrite the light one of
// the same name.
QString suffix(Skins s) {
    return s == Skins::dark ? QStringLiteral("_dark") : QStringLiteral("_light");
}

// Member order matters: caches takes its clock from time, so it is declared after it and destroyed
// before it.
class UgcMediaShotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry gets only the address of a fixture member, which is why TearDown binds null
        // again before the members are destroyed.
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        onToast([](const QString&, int) {});
        // Port 0 lets the system choose a free port, so addresses can be built from baseUrl once
        // this has succeeded.
        ASSERT_TRUE(store.listen(0));
        // No disk layer is given, and the clock is the manual one that save moves forward.
        caches = std::make_unique<UrlMediaCaches>(nullptr, time.source());
    }
    // The style sheet would outlive the fixture and change the look of later tests in the same
    // process, so it is cleared along with the registry.
    void TearDown() override {
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        Registry::instance().clear();
        qApp->setStyleSheet(QString());
    }
    // Serves a thumbnail of a quarter of the size and returns a medium that declares the full one:
    // image(1, 1600, 1000) serves 400 by 250. Only the thumb is served, not the file the key
    // names. The seed is also the file name, so pictures meant to differ need different seeds.
    UgcMedia image(int seed, int w, int h) {
        const QString path = QStringLiteral("/ugc/ugc_thumb/%1.png").arg(seed);
        store.servePlain(path, picture(seed, w / 4, h / 4), {}, "image/png");
        UgcMedia m;
        m.kind = "image";
        m.key = QStringLiteral("ugc_image/%1.jpg").arg(seed);
        m.thumb = QStringLiteral("ugc_thumb/%1.png").arg(seed);
        m.w = w;
        m.h = h;
        return m;
    }
    // Ends in the folder that image() serves under but leaves out of key and thumb. The trailing
    // slash is stripped so that adding the folder does not double it.
    QString mediaBase() const { return store.baseUrl().toString(QUrl::StripTrailingSlash) + "/ugc"; }
    // A broken picture counts as finished, and so does a tree without pictures; this tells when
    // waiting can stop, not that everything arrived.
    static bool loaded(QWidget* root) {
        for (UgcImage* i : root->findChildren<UgcImage*>())
            if (i->state() == UgcImage::State::loading) return false;
        return true;
    }
    // The assertions in here only leave this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to end the test too.
    void save(QWidget& w, const QString& name) {
        // The height depends on the width, which the pages fix at 400, so the layout is asked for
        // its total at that width before the widget is shown.
        if (QLayout* l = w.layout()) w.resize(w.width(), l->totalHeightForWidth(w.width()));
        w.show();
        QCoreApplication::processEvents();
        // This waits in real time, as transfers are not driven by the manual clock; the clock
        // moves only afterwards, when the pictures are there to fade in.
        ASSERT_TRUE(spinUntil([&] { return loaded(&w); }, 30000));
        time.advance(1000);  // the pictures' fade
        QCoreApplication::processEvents();
        ASSERT_TRUE(w.grab().save(shotPath(name)));
    }

    EnglishPack texts;
    ManualTime time;
    peer::ObjectStore store;
    std::unique_ptr<UrlMediaCaches> caches;
};

// Each pass builds its widgets anew after skin(), so none carries over anything from the other
// skin.
TEST_F(UgcMediaShotsTest, StripsPickersAndTags) {
    for (Skins s : {Skins::light, Skins::dark}) {
        skin(s);
        UgcMediaStripPorts ports;
        ports.caches = caches.get();
        ports.time = time.source();
        // The hooks do nothing but are set, so the cells are built as they are on a page that can
        // open them.
        ports.images = [](QWidget*, QStringList, QStringList, int) {};
        ports.video = [](QWidget*, QString, QString, QString) {};

        QWidget page;
        page.setAutoFillBackground(true);
        page.setFixedWidth(400);
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(6);
        // Label and strip are children of page, which deletes them; the lambda holds references to
        // page, column and ports and is used only while they live.
        const auto add = [&](const QString& title, QList<UgcMedia> media) {
            auto* label = new QLabel(title, &page);
            column->addWidget(label);
            auto* strip = new UgcMediaStrip(std::move(media), mediaBase(), ports, &page);
            column->addWidget(strip);
            column->addSpacing(10);
        };
        add("One picture", {image(1, 1600, 1000)});
        add("Two", {image(2, 800, 800), image(3, 800, 1200)});
        add("Four", {image(4, 800, 800), image(5, 800, 800), image(6, 800, 800), image(7, 800, 800)});
        QList<UgcMedia> nine;
        // Seeds 10 to 18 stay clear of 1 to 7 above, because a repeated seed would serve another
        // size under the same file name.
        for (int i = 0; i < 9; ++i) nine << image(10 + i, 600, 600);
        add("Nine", nine);
        UgcMedia video;
        video.kind = "video";
        video.key = "ugc_video/1.mp4";
        video.url = "https://cdn.example/v.mp4";
        video.sec = 83;
        UgcMedia covered = video;
        // Only the path of the cover is taken over, but the call also serves its file. The
        // uncovered video keeps its thumb unset.
        covered.thumb = image(30, 1600, 900).thumb;
        UgcMedia voice;
        voice.kind = "voice";
        voice.key = "ugc_voice/1.m4a";
        voice.sec = 14;
        // Bar heights that climb and wrap, so the wave looks uneven: 0, 37 and so on to 222, then
        // 259 % 255 = 4 at the eighth bar.
        for (int i = 0; i < 64; ++i) voice.wave << (i * 37) % 255;
        UgcMedia voice2 = voice;
        // A clip takes its id from the key, so the copy needs one of its own; the wave stays the
        // same.
        voice2.key = "ugc_voice/2.m4a";
        voice2.sec = 42;
        add("A video with and without a cover, and voice clips", {covered, video, voice, voice2});
        ASSERT_NO_FATAL_FAILURE(save(page, "ugc_media_strip" + suffix(s)));

        // The picker over a draft: done, uploading and failed tiles, a clip and the recorder.
        UgcCaps caps;
        caps.media.insert("image", {4, 1 << 20, 0});
        caps.media.insert("video", {1, 1 << 24, 0});
        caps.media.insert("voice", {1, 0, 60});
        FakeBlockUploads uploads;
        FakeBlockPlatform platform;
        UgcMediaDraftDeps deps;
        deps.blocks = {&uploads, &platform, nullptr};
        deps.voiceSupported = [] { return true; };
        // The draft reads caps through a reference and its deps point at the fakes, so all of them
        // are declared before it and outlive it.
        UgcMediaDraft draft([&] { return caps; }, {}, deps);
        // This block and the voice clip are made with a key, as stored files have one. The other
        // two hold only a preview and get their progress or failed state by hand.
        AppEditBlockPtr done = draft.editing().mediaBlock("img", "k1", "t1", 800, 600);
        done->preview = picture(40, 200, 150, "JPEG");
        AppEditMedia up;
        up.preview = picture(41, 200, 150, "JPEG");
        AppEditBlockPtr uploading = AppEditBlock::media("img", up);
        uploading->setProgress(0.42);
        AppEditMedia bad;
        bad.preview = picture(42, 200, 150, "JPEG");
        AppEditBlockPtr failed = AppEditBlock::media("img", bad);
        failed->setState(AppMediaState::failed);
        AppEditBlockPtr clip = draft.editing().mediaBlock("voice", "v1", "", 0, 0, "", 37);
        draft.editing().appendBlocks({done, uploading, failed, clip});
        // Declared after draft, so it is destroyed first and takes the picker with it while the
        // draft still exists.
        QWidget holder;
        holder.setAutoFillBackground(true);
        holder.setFixedWidth(400);
        auto* box = new QVBoxLayout(&holder);
        box->setContentsMargins(16, 16, 16, 16);
        UgcMediaPickerArgs pa;
        pa.time = time.source();
        auto* picker = new UgcMediaPicker(draft, pa, &holder);
        box->addWidget(picker);
        // Pressed before the shot, so that the recorder is showing when save grabs the holder.
        picker->press("voice");
        ASSERT_NO_FATAL_FAILURE(save(holder, "ugc_media_picker" + suffix(s)));

        // The tag picker: the field with two chosen, and a failed load.
        UgcRepository tagsRepo([](QString, Json, bool) -> QCoro::Task<Result> {
            // The same four tags answer any request. Id and name are one text, which the selected
            // tags below use too.
            Json items = Json::array();
            for (const char* n : {"Fast delivery", "Well packed", "As described", "Good value"})
                items.push_back({{"id", n}, {"name", n}});
            co_return Result::fromMap(Json{{"state", 1}, {"value", {{"items", items}}}});
        });
        UgcRepository failingRepo([](QString, Json, bool) -> QCoro::Task<Result> {
            co_return Result::fromErrorCode("ugc.unavailable", "no");
        });
        QWidget tagsPage;
        tagsPage.setAutoFillBackground(true);
        tagsPage.setFixedWidth(400);
        auto* tagsBox = new QVBoxLayout(&tagsPage);
        tagsBox->setContentsMargins(16, 16, 16, 16);
        tagsBox->setSpacing(16);
        UgcTagPickerArgs ta;
        ta.type = 19;
        ta.max = 3;
        ta.selected = {"Fast delivery", "Well packed"};
        ta.onChanged = [](const QStringList&) {};
        auto* tags = new UgcTagPicker(&tagsRepo, ta, &tagsPage);
        auto* failing = new UgcTagPicker(&failingRepo, ta, &tagsPage);
        tagsBox->addWidget(tags);
        tagsBox->addWidget(failing);
        // save() waits for UgcImage children only, so the tag loads are awaited here, through the
        // face each picker reaches.
        ASSERT_TRUE(spinUntil(
            [&] { return tags->face() == UgcTagPicker::Face::field && failing->face() == UgcTagPicker::Face::failed; },
            30000));
        ASSERT_NO_FATAL_FAILURE(save(tagsPage, "ugc_tag_picker" + suffix(s)));
    }
}

}  // namespace ugc_media_shots_test
}  // namespace zk::test
