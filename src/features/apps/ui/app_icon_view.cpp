#include "features/apps/ui/app_icon_view.h"

#include "core/uncaught_error.h"
#include "core/registry.h"
#include "features/apps/app_icon_source.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/capped_image.h"
#include "widgets/ui/app_icons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextBoundaryFinder>

namespace zk {

namespace app_icon_view_detail {

constexpr int kDecodeCap = 320;

std::optional<QByteArray> memory(const QString& url) {
    AppIconSource* source = url.isEmpty() ? nullptr : tryFind<AppIconSource>();
    return source ? source->memory(url) : std::nullopt;
}

// The round plate a corner mark sits on.
void plate(QPainter& p, const QRectF& r, bool dark) {
    p.setPen(Qt::NoPen);
    p.setBrush(dark ? QColor(0x2C, 0x2C, 0x2C) : QColor(Qt::white));
    p.drawEllipse(r.adjusted(-1, -1, 1, 1));
}

// The add-circle mark: a filled disc in the skin colour with a plus.
void addMark(QPainter& p, const QRectF& r, const QColor& skin, bool dark) {
    plate(p, r, dark);
    p.setBrush(skin);
    p.drawEllipse(r);
    QPen pen(dark ? QColor(0x2C, 0x2C, 0x2C) : QColor(Qt::white), std::max(1.5, r.width() / 8));
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const QPointF c = r.center();
    const double arm = r.width() * 0.26;
    p.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
}

// The tappable area of the add mark, over its whole plate.
class AddMark : public QWidget {
public:
    AddMark(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("icon-add"));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    std::function<void()> m_onTap;

protected:
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        if (rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }
};

}  // namespace app_icon_view_detail

AppIconView::AppIconView(AppIconArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    setObjectName(QStringLiteral("app_icon"));
    setFixedSize(sizeHint());
    setOnAdd(m_args.onAdd);
    if (std::optional<QByteArray> bytes = app_icon_view_detail::memory(m_args.url)) {
        m_bytes = *bytes;
        m_picture = cappedImage(m_bytes, app_icon_view_detail::kDecodeCap);
    } else {
        load();
    }
}

AppIconView::~AppIconView() { cancel(); }

QString AppIconView::letterOf(const QString& name) {
    const QString t = name.trimmed();
    if (t.isEmpty()) return QStringLiteral("?");
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, t);
    const qsizetype end = finder.toNextBoundary();
    return t.left(end > 0 ? end : 1);
}

QSize AppIconView::sizeHint() const { return QSize(m_args.size, m_args.size); }

void AppIconView::setUrl(const QString& url) {
    if (url == m_args.url) return;
    cancel();
    m_args.url = url;
    m_bytes.clear();
    m_picture = QImage();
    if (std::optional<QByteArray> bytes = app_icon_view_detail::memory(url)) {
        m_bytes = *bytes;
        m_picture = cappedImage(m_bytes, app_icon_view_detail::kDecodeCap);
    } else {
        load();
    }
    update();
}

void AppIconView::setOnAdd(std::function<void()> onAdd) {
    m_args.onAdd = std::move(onAdd);
    delete m_add;
    m_add = nullptr;
    if (!m_args.onAdd) {
        update();
        return;
    }
    // The mark hangs 3 points outside the bottom-right corner; the tap area is its plate.
    const int mark = int(m_args.size / 2.6) + 2;
    m_add = new app_icon_view_detail::AddMark(m_args.onAdd, this);
    m_add->setGeometry(m_args.size - mark, m_args.size - mark, mark, mark);
    m_add->show();
    update();
}

void AppIconView::cancel() {
    if (m_cancel) m_cancel->cancel();
    m_cancel.reset();
}

void AppIconView::load() {
    cancel();
    if (m_args.url.isEmpty()) return;
    DownloadCancel token;
    m_cancel = token;
    QPointer<AppIconView> self(this);
    const QString url = m_args.url;
    AppIconSource* source = tryFind<AppIconSource>();
    if (!source) return;
    auto run = [](AppIconSource* source, QPointer<AppIconView> self, QString url,
                  DownloadCancel token) -> QCoro::Task<> {
        auto loading = source->load(url, token);
        std::optional<QByteArray> bytes = co_await loading;
        // Only the newest load of this view shows its result.
        if (!self || token.isCancelled() || self->m_args.url != url || !bytes) co_return;
        self->m_bytes = *bytes;
        self->m_picture = cappedImage(self->m_bytes, app_icon_view_detail::kDecodeCap);
        self->update();
    };
    runDetached(run(source, self, url, token), QStringLiteral("AppIconView.load"));
}

void AppIconView::paintEvent(QPaintEvent*) {
    namespace d = app_icon_view_detail;
    const ThemeColor& tc = presentThemeColor();
    const double s = m_args.size;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture and the tile fill a rounded square; the marks sit on its corners.
    const QRectF square(0, 0, s, s);
    QPainterPath clip;
    clip.addRoundedRect(square, s / 5, s / 5);
    p.save();
    p.setClipPath(clip);
    if (!m_picture.isNull()) {
        const QImage cover = m_picture.scaled(square.size().toSize(), Qt::KeepAspectRatioByExpanding,
                                              Qt::SmoothTransformation);
        const QPointF at(square.center().x() - cover.width() / 2.0, square.center().y() - cover.height() / 2.0);
        p.drawImage(at, cover);
    } else {
        QColor bg = tc.primary();
        bg.setAlphaF(0.12);
        p.fillRect(square, bg);
        QFont f = font();
        f.setPixelSize(std::max(1, int(s / 2.2)));
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        p.setPen(tc.primary());
        p.drawText(square, Qt::AlignCenter, letterOf(m_args.name));
    }
    p.restore();
    if (m_args.verified) {
        const double m = s / 3;
        const QRectF r(0, 0, m, m);
        d::plate(p, r, tc.isDark());
        p.drawPixmap(r.toRect(), AppIcons::pixmap(AppIcon::verifiedUserFilled, tc.primary(), int(m), devicePixelRatioF()));
    }
    if (m_args.onAdd) {
        const double m = s / 2.6;
        d::addMark(p, QRectF(s - m - 1, s - m - 1, m, m), tc.primary(), tc.isDark());
    }
}

}  // namespace zk
