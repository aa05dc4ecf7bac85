#include "gallery/gallery_section.h"
#include "widgets/ui/captcha_widgets.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTextStream>

namespace zk::gallery::captcha_demo {

QByteArray picture(int w, int h, QColor from, QColor to, const QString& text = {}) {
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(image.rect(), g);
    if (!text.isEmpty()) {
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPixelSize(h / 2);
        p.setFont(f);
        p.drawText(image.rect(), Qt::AlignCenter, text);
    }
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A captcha step with fixed pictures that prints the answers.
class DemoStep : public QObject, public CaptchaStep {
public:
    DemoStep(QList<QByteArray> images, Json meta, QObject* parent) : QObject(parent) {
        m_images.set(std::move(images));
        m_meta.set(std::move(meta));
    }
    const Rx<QList<QByteArray>>& images() const override { return m_images; }
    const Rx<Json>& meta() const override { return m_meta; }
    void addResetHook(QObject*, std::function<void()>) override {}
    void sbsvCaptcha(QList<double> answer) override {
        QTextStream(stdout) << "captcha answer: " << captchaAnswerText(answer) << Qt::endl;
    }

private:
    Rx<QList<QByteArray>> m_images;
    Rx<Json> m_meta{Json::object()};
};

}  // namespace zk::gallery::captcha_demo

ZK_GALLERY_SECTION(captcha_widgets, "Click-points and slide captchas") {
    namespace d = zk::gallery::captcha_demo;
    auto* page = new SectionPage(QStringLiteral("Click-points and slide captchas"));
    auto* choose = new d::DemoStep({d::picture(600, 400, QColor(0x2E7D32), QColor(0x1565C0)),
                                    d::picture(200, 36, QColor(0x424242), QColor(0x616161), QStringLiteral("山 水 木"))},
                                   zk::Json::object(), page);
    auto* chooser = new zk::ChooseWidget(*choose);
    chooser->controller().onTapImage({80, 60}, chooser->tapSize());
    chooser->controller().onTapImage({200, 140}, chooser->tapSize());
    page->add(QStringLiteral("Click points: two marks, the prompt and the confirm button"), chooser);
    auto* slide = new d::DemoStep({d::picture(600, 480, QColor(0x6A1B9A), QColor(0xEF6C00)),
                                   d::picture(100, 480, QColor(0xFFFFFF), QColor(0xBDBDBD))},
                                  zk::Json{{"bgWidth", 600}, {"blockWidth", 100}}, page);
    auto* slider = new zk::SlideWidget(*slide);
    slider->controller().setViewWidth(300);
    slider->controller().onHorizontalDragUpdate(90);
    page->add(QStringLiteral("Slide: a 600-pixel picture shown 300 wide, the piece moved 90"), slider);
    return page;
}
