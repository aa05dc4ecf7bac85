/*
 * Shows two kinds of picture challenge at a limited width and turns clicks and drags on them into
 * calls on a controller. A new list of pictures is decoded, put into the labels or painters and
 * followed by a relayout, which a resize runs too. Input travels the other way: small nested
 * widgets pass the pointer to the controller, and its changed values come back through callbacks
 * that repaint or move the parts. Children are placed by hand, so the display width has to be
 * settled before anything is measured against it.
 */
#include "widgets/ui/captcha_widgets.h"

#include "themes/themes.h"
#include "widgets/capped_image.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/click_points_painters.h"
#include "widgets/ui/pull_refresh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zk {

namespace captcha_widgets_detail {

// The available width below the cap, else the cap.
int displayWidthOf(int available, int cap) { return available > 0 && available < cap ? available : cap; }

// Challenge pictures come from the server: decoded with a cap (aspect kept, which
// is all the layout reads), a hostile header decodes to nothing.
constexpr int kDecodeSide = 1024;

// A missing entry gives a null image, which the layout code handles as a picture not yet decoded.
// Only the upper bound is tested: index must not be negative.
QImage decoded(const QList<QByteArray>& images, qsizetype index) {
    if (index >= images.size()) return {};
    return cappedImage(images.at(index), kDecodeSide);
}

// The skin colour made translucent: alpha 200 of 255 is about 78 percent opaque, 160 about 63
// percent.
QColor mutedOf(const ThemeColor& tc, bool dark) {
    QColor c = tc.primary();
    c.setAlpha(dark ? 200 : 160);
    return c;
}

}  // namespace captcha_widgets_detail

// ---- ChooseWidget

class ChooseWidget::TapArea : public QWidget {
public:
    // The owner is also the Qt parent and deletes this widget, so a plain pointer is enough.
    explicit TapArea(ChooseWidget* owner) : QWidget(owner), m_owner(owner) {
        setObjectName(QStringLiteral("choose_image"));
        setCursor(Qt::CrossCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        BackgroundPainter{m_owner->picture()}.paint(p, size());
        ClickPointsPainter{m_owner->controller().points().get()}.paint(p, size());
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        // The position is relative to the picture's top left corner, because this widget covers
        // just the picture. It goes along with the shown size so that the controller can relate
        // the two.
        m_owner->controller().onTapImage(e->position(), m_owner->tapSize());
    }

private:
    ChooseWidget* m_owner;
};

ChooseWidget::ChooseWidget(CaptchaStep& captcha, QWidget* parent)
    : QWidget(parent), m_controller(new ChooseController(captcha, this)) {
    setObjectName(QStringLiteral("choose_widget"));
    const ThemeColor& tc = presentThemeColor();
    // Placed by hand: the parts take the display width, never widening the parent.
    m_area = new TapArea(this);

    m_promptRow = new QWidget(this);
    auto* row = new QHBoxLayout(m_promptRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_promptPicture = new QLabel(m_promptRow);
    m_promptPicture->setObjectName(QStringLiteral("choose_prompt"));
    m_promptPicture->setScaledContents(true);
    row->addWidget(m_promptPicture, 1);
    m_confirm = new QToolButton(m_promptRow);
    m_confirm->setObjectName(QStringLiteral("choose_confirm"));
    m_confirm->setFixedSize(kConfirmWidth, kPromptHeight);
    m_confirm->setIcon(AppIcons::icon(AppIcon::arrowForward, tc.primary(), 32));
    m_confirm->setIconSize(QSize(32, 32));
    m_confirm->setCursor(Qt::PointingHandCursor);
    connect(m_confirm, &QToolButton::clicked, this, [this] { m_controller->onConfirm(); });
    row->addWidget(m_confirm);

    // Subscribed after the children exist, since decode() and relayout() use them.
    captcha.images().subscribe(this, [this](const QList<QByteArray>& images) { decode(images); });
    // Marks do not alter any size, so a repaint will do without a relayout.
    m_controller->points().changes(this, [this](const QList<double>&) { m_area->update(); });
}

ChooseWidget::~ChooseWidget() = default;

// Uses m_width, not the widget's own width, which may be larger. A 600 by 400 picture shown 300
// wide gives 300 by 200; the height stays unrounded here.
QSizeF ChooseWidget::tapSize() const {
    const double w = m_width;
    if (m_picture.isNull() || m_picture.width() <= 0) return {w, w};
    return {w, w * m_picture.height() / m_picture.width()};
}

void ChooseWidget::decode(const QList<QByteArray>& images) {
    namespace d = captcha_widgets_detail;
    // Decoded here on the UI thread: the pictures are small, and the held
    // picture is always that of the current challenge.
    m_picture = d::decoded(images, 0);
    m_prompt = d::decoded(images, 1);
    // Decided by the number of entries, not by whether the second one decoded: a prompt that fails
    // to decode leaves an empty label, with the confirm button still there. Must precede
    // relayout(), which reads the row's visibility.
    m_promptRow->setVisible(images.size() > 1);
    m_promptPicture->setPixmap(QPixmap::fromImage(m_prompt));
    relayout();
}

void ChooseWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    relayout();
}

void ChooseWidget::relayout() {
    const int w = captcha_widgets_detail::displayWidthOf(width(), kMaxWidth);
    // Set before tapSize() is called below, which computes from it.
    m_width = w;
    const int h = static_cast<int>(std::lround(tapSize().height()));
    // A 500-wide widget shows 300 at x 100. With width 0 the cap of 300 applies, and the max keeps
    // x at 0 instead of -150.
    const int x = std::max(0, (width() - w) / 2);
    m_area->setGeometry(x, 0, w, h);
    m_promptRow->setGeometry(x, h, w, kPromptHeight);
    // Visibility relative to this widget, so the row counts even before the dialog is on screen: a
    // 200-high picture then asks for 236.
    const int want = h + (m_promptRow->isVisibleTo(this) ? kPromptHeight : 0);
    // This runs from resizeEvent, and a new minimum can cause another resize; setting it on change
    // alone lets that settle.
    if (minimumHeight() != want) setMinimumHeight(want);
    updateGeometry();
    m_area->update();
}

// ---- SlideWidget

// The track under the picture: the bar, the filled part up to the piece's right edge.
class SlideWidget::Track : public QWidget {
public:
    explicit Track(SlideWidget* owner) : QWidget(owner), m_owner(owner) {
        setObjectName(QStringLiteral("slide_track"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ThemeColor& tc = presentThemeColor();
        const bool dark = tc.isDark();
        QPainter p(this);
        // (48 - 25) / 2 puts the bar at 11.5.
        const double top = (height() - kBarHeight) / 2.0;
        p.fillRect(QRectF(0, top, width(), kBarHeight), captcha_widgets_detail::mutedOf(tc, dark));
        const SlideController& c = m_owner->controller();
        // Opaque and drawn over the muted bar, from the track's left end. With the piece at 100
        // and 50 wide it reaches 150.
        p.fillRect(QRectF(0, top, c.left().get() + c.blockWidth(), kBarHeight),
                   dark ? QColor(0xFF2C2C2C) : QColor(Qt::white));
    }

private:
    SlideWidget* m_owner;
};

// The grab area around the handle: horizontal drags move the piece, the
// release answers; a press without movement answers nothing.
class SlideWidget::Grab : public QWidget {
public:
    // Owner and parent differ: the parent is the track, in whose coordinates the drag is measured.
    explicit Grab(SlideWidget* owner, QWidget* parent) : QWidget(parent), m_owner(owner) {
        setObjectName(QStringLiteral("slide_handle_hit"));
        setCursor(Qt::OpenHandCursor);
        setProperty(PullRefresh::kTakesDrag, true);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        m_pressed = true;
        m_dragging = false;
        // Measured in the track, because the grab area itself moves during the drag. In its own
        // coordinates a step of 10 that also shifts the area by 10 would leave the pointer's x
        // unchanged, and the next difference would be wrong.
        m_lastX = mapToParent(e->position()).x();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!m_pressed) return;
        const double x = mapToParent(e->position()).x();
        const double dx = x - m_lastX;
        // A purely vertical move gives 0 and does not count as a drag, so releasing after it
        // answers nothing.
        if (dx == 0) return;
        m_lastX = x;
        m_dragging = true;
        m_owner->controller().onHorizontalDragUpdate(dx);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || !m_pressed) return;
        m_pressed = false;
        if (!m_dragging) return;
        // Both flags are down before the controller is told, so whatever the answer sets off finds
        // the grab at rest.
        m_dragging = false;
        m_owner->controller().onHorizontalDragEnd();
    }

private:
    SlideWidget* m_owner;
    bool m_pressed = false;
    bool m_dragging = false;
    double m_lastX = 0;
};

SlideWidget::SlideWidget(CaptchaStep& captcha, QWidget* parent)
    : QWidget(parent), m_controller(new SlideController(captcha, this)) {
    setObjectName(QStringLiteral("slide_widget"));
    // Placed by hand: the parts take the display width, never widening the parent.
    m_pictureBox = new QWidget(this);
    m_bg = new QLabel(m_pictureBox);
    m_bg->setObjectName(QStringLiteral("slide_bg"));
    m_bg->setScaledContents(true);
    m_piece = new QLabel(m_pictureBox);
    m_piece->setObjectName(QStringLiteral("slide_block"));
    m_piece->setScaledContents(true);

    m_track = new Track(this);
    m_handle = new QLabel(m_track);
    m_handle->setObjectName(QStringLiteral("slide_handle"));
    // Presses pass through the handle to the grab area.
    m_handle->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_handle->setAutoFillBackground(true);
    m_grab = new Grab(this, m_track);

    captcha.images().subscribe(this, [this](const QList<QByteArray>& images) { decode(images); });
    captcha.meta().changes(this, [this](const Json&) { relayout(); });
    // A drag step needs place() alone; new pictures or meta data need the whole relayout.
    m_controller->left().changes(this, [this](const double&) { place(); });
}

SlideWidget::~SlideWidget() = default;

void SlideWidget::decode(const QList<QByteArray>& images) {
    m_background = captcha_widgets_detail::decoded(images, 0);
    m_block = captcha_widgets_detail::decoded(images, 1);
    m_bg->setPixmap(QPixmap::fromImage(m_background));
    m_piece->setPixmap(QPixmap::fromImage(m_block));
    relayout();
}

void SlideWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    relayout();
}

void SlideWidget::relayout() {
    const int w = captcha_widgets_detail::displayWidthOf(width(), kMaxWidth);
    m_width = w;
    // The controller needs the width first: place() at the end reads the piece's width and grab
    // area from it.
    m_controller->setViewWidth(w);
    // The background fits the width with its own aspect; the nominal 300 by 240 before it is decoded.
    const double aspect = m_background.isNull() || m_background.width() <= 0
                              ? SlideController::kNominalHeight / SlideController::kNominalWidth
                              : double(m_background.height()) / m_background.width();
    // A 600 by 300 background at width 300 becomes 150 high, and with the track the widget asks
    // for 198.
    const int h = static_cast<int>(std::lround(w * aspect));
    const int x = std::max(0, (width() - w) / 2);
    m_pictureBox->setGeometry(x, 0, w, h);
    m_bg->setGeometry(0, 0, w, h);
    m_track->setGeometry(x, h, w, kTrackHeight);
    if (minimumHeight() != h + kTrackHeight) setMinimumHeight(h + kTrackHeight);
    updateGeometry();

    // Colours are read at each relayout, not once in the constructor. The handle shows the
    // palette's window colour because it fills its own background.
    const ThemeColor& tc = presentThemeColor();
    QPalette pal = m_handle->palette();
    pal.setColor(QPalette::Window, tc.primary());
    m_handle->setPalette(pal);
    const bool dark = tc.isDark();
    // The cast holds because the constructor creates the handle as a QLabel; the member is
    // declared as a plain QWidget.
    static_cast<QLabel*>(m_handle)->setPixmap(
        AppIcons::pixmap(AppIcon::arrowForward, dark ? QColor(0xFF2C2C2C) : QColor(Qt::white), 20, devicePixelRatioF()));
    static_cast<QLabel*>(m_handle)->setAlignment(Qt::AlignCenter);
    place();
}

void SlideWidget::place() {
    const SlideController& c = *m_controller;
    const double left = c.left().get();
    const int block = static_cast<int>(std::lround(c.blockWidth()));
    const double blockAspect = m_block.isNull() || m_block.width() <= 0
                                   ? SlideController::kNominalHeight / SlideController::kBlockWidth
                                   : double(m_block.height()) / m_block.width();
    // The height follows the piece picture's own aspect: 100 by 400 shown 50 wide becomes 200
    // high.
    m_piece->setGeometry(static_cast<int>(std::lround(left)), 0, block,
                         static_cast<int>(std::lround(block * blockAspect)));
    // Same left and width as the piece, so both move in step; 11.5 is cut to 11 for the top.
    m_handle->setGeometry(static_cast<int>(std::lround(left)), static_cast<int>((kTrackHeight - kBarHeight) / 2.0),
                          block, kBarHeight);
    // Takes the full track height of 48, easier to hit than the 25-high handle.
    m_grab->setGeometry(static_cast<int>(std::lround(c.hitLeft())), 0, static_cast<int>(std::lround(c.hitWidth())),
                        kTrackHeight);
    m_grab->raise();
    // The filled part ends at the piece's right edge, so it has to be painted again after each
    // move.
    m_track->update();
}

}  // namespace zk
