#include "gallery/gallery_section.h"
#include "themes/themes.h"
#include "widgets/ui/click_points_painters.h"
#include "widgets/ui/pattern_lock_painters.h"

#include <QLinearGradient>
#include <QPainter>

namespace zk::gallery::painters_section {
// Paints with a function, at a fixed size.
class Canvas : public QWidget {
public:
    Canvas(QSize size, std::function<void(QPainter&, QSizeF)> paint) : m_paint(std::move(paint)) { setFixedSize(size); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        m_paint(p, QSizeF(size()));
    }

private:
    std::function<void(QPainter&, QSizeF)> m_paint;
};
}  // namespace zk::gallery::painters_section

ZK_GALLERY_SECTION(kit_painters, "Captcha and pattern painters") {
    using zk::gallery::painters_section::Canvas;
    auto* page = new SectionPage(QStringLiteral("Captcha and pattern painters"));
    QImage picture(300, 200, QImage::Format_RGB32);
    {
        QPainter p(&picture);
        QLinearGradient g(0, 0, 300, 200);
        g.setColorAt(0, QColor(0xFF80CBC4));
        g.setColorAt(1, QColor(0xFF5C6BC0));
        p.fillRect(picture.rect(), g);
    }
    const zk::BackgroundPainter background{picture};
    const zk::ClickPointsPainter marks{{0.2, 0.3, 0.55, 0.6, 0.8, 0.25}};
    auto captcha = [background, marks](QPainter& p, QSizeF s) {
        background.paint(p, s);
        marks.paint(p, s);
    };
    const zk::BackgroundPainter blank;
    page->addRow(QStringLiteral("A challenge with three marks, at two sizes; no picture yet"),
                 {new Canvas(QSize(300, 200), captcha), new Canvas(QSize(150, 100), captcha),
                  new Canvas(QSize(150, 100), [blank](QPainter& p, QSizeF s) { blank.paint(p, s); })});

    auto* line = new zk::LineRepaintNotifier(page);
    QList<zk::PatternDot> dots;
    const QList<int> path{0, 1, 2, 4, 6};
    QList<QPointF> centres;
    for (int i = 0; i < 9; ++i) {
        const QPointF c((2 * (i % 3) + 1) * 350.0 / 6, (2 * (i / 3) + 1) * 350.0 / 6);
        dots << zk::PatternDot{c, i, path.contains(i)};
    }
    for (int i : path) centres << dots[i].centre;
    line->setPath(centres, QPointF(330, 340));
    auto pad = [dots, line](QPainter& p, QSizeF s) {
        const zk::ThemeColor& tc = zk::presentThemeColor();
        p.fillRect(QRectF(QPointF(), s), tc.surface());
        zk::PointView{dots, tc.soft(), tc.primary()}.paint(p, s);
        zk::LineView{tc.soft(), line}.paint(p, s);
    };
    page->add(QStringLiteral("Pattern pad: five dots chosen, the line runs on to the finger"), new Canvas(QSize(350, 350), pad));
    return page;
}
