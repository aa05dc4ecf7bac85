#include "widgets/ui/app_logo_busy.h"

#include "themes/themes.h"
#include "widgets/ui/logo_widget.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace zk {

// The logo with the halo ring drawn around it.
class AppLogoBusy::Box : public QWidget {
public:
    Box(int size, QWidget* parent) : QWidget(parent) {
        setFixedSize(size, size);
        const int logo = size * 5 / 6;
        auto* mark = new LogoWidget(logo, logo, {}, this);
        mark->move((size - logo) / 2, (size - logo) / 2);
    }
    qreal halo = 0;  // 0..1 along one pulse; negative: none

protected:
    void paintEvent(QPaintEvent*) override {
        if (halo < 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal inner = width() * 5.0 / 12.0;
        const qreal r = inner + (width() / 2.0 - inner) * halo;
        QColor c = presentThemeColor().primary();
        c.setAlphaF(c.alphaF() * 0.35 * (1.0 - halo));
        p.setPen(QPen(c, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).center(), r - 1, r - 1);
    }
};

AppLogoBusy::AppLogoBusy(AppLogoBusyArgs args, QWidget* parent) : QWidget(parent), m_halo(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("app_logo_busy"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->setAlignment(Qt::AlignCenter);
    m_box = new Box(args.boxSize, this);
    m_box->halo = -1;
    col->addWidget(m_box, 0, Qt::AlignHCenter);
    if (!args.caption.isEmpty()) {
        m_caption = new QLabel(args.caption, this);
        m_caption->setObjectName(args.captionKey.isEmpty() ? QStringLiteral("app_logo_busy_caption") : args.captionKey);
        m_caption->setTextFormat(Qt::PlainText);
        m_caption->setAlignment(Qt::AlignCenter);
        m_caption->setWordWrap(true);
        m_caption->setProperty("textRole", QStringLiteral("secondary"));
        col->addWidget(m_caption);
    }
    m_halo->setStartValue(0.0);
    m_halo->setEndValue(1.0);
    m_halo->setDuration(kHaloPeriodMs);
    m_halo->setLoopCount(-1);
    connect(m_halo, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_box->halo = v.toDouble();
        m_box->update();
    });
    if (args.delayMs > 0) {
        m_delay = new QTimer(this);
        m_delay->setSingleShot(true);
        m_delay->setInterval(args.delayMs);
        connect(m_delay, &QTimer::timeout, this, &AppLogoBusy::reveal);
        m_delay->start();
        m_box->setVisible(false);
        if (m_caption) m_caption->setVisible(false);
    } else {
        m_shown = true;
    }
}

bool AppLogoBusy::haloRunning() const { return m_halo->state() == QAbstractAnimation::Running; }

void AppLogoBusy::reveal() {
    m_shown = true;
    m_box->setVisible(true);
    if (m_caption) m_caption->setVisible(true);
    syncHalo();
}

void AppLogoBusy::setReducedMotion(bool reduced) {
    m_reduced = reduced;
    syncHalo();
}

void AppLogoBusy::syncHalo() {
    if (!m_shown || m_reduced || !isVisible()) {
        m_halo->stop();
        m_box->halo = -1;
        m_box->update();
        return;
    }
    if (!haloRunning()) m_halo->start();
}

void AppLogoBusy::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    syncHalo();
}

void AppLogoBusy::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    syncHalo();
}

}  // namespace zk
