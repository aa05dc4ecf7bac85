#include "widgets/ui/loading_widget.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/logo_widget.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace zk {

// The logo turning about its centre, drawn from a cached picture of it.
class LoadingWidget::Spinner : public QWidget {
public:
    explicit Spinner(QWidget* parent) : QWidget(parent) {
        setFixedSize(72, 72);
        LogoWidget logo(56, 56);
        m_picture = logo.grab();
    }
    qreal angle = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(angle);
        p.drawPixmap(QPointF(-m_picture.width() / 2.0, -m_picture.height() / 2.0), m_picture);
    }

private:
    QPixmap m_picture;
};

LoadingWidget::LoadingWidget(const QString& subtitle, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("loading_widget"));
    auto* col = new QVBoxLayout(this);
    col->addStretch(1);
    m_spinner = new Spinner(this);
    col->addWidget(m_spinner, 0, Qt::AlignHCenter);
    auto* title = new QLabel(zk::tr(QStringLiteral("title")), this);
    title->setObjectName(QStringLiteral("loading_title"));
    title->setTextFormat(Qt::PlainText);
    QFont f = title->font();
    f.setPointSizeF(20);
    f.setBold(true);
    title->setFont(f);
    col->addWidget(title, 0, Qt::AlignHCenter);
    auto* sub = new QLabel(subtitle.isEmpty() ? zk::tr(QStringLiteral("loading")) : subtitle, this);
    sub->setObjectName(QStringLiteral("loading_subtitle"));
    sub->setTextFormat(Qt::PlainText);
    QPalette pal = sub->palette();
    pal.setColor(QPalette::WindowText, presentThemeColor().onSurfaceFaint());
    sub->setPalette(pal);
    col->addWidget(sub, 0, Qt::AlignHCenter);
    col->addStretch(1);
    m_timer = new QTimer(this);
    m_timer->setInterval(30);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = std::fmod(m_angle + 6.0, 360.0);
        m_spinner->angle = m_angle;
        m_spinner->update();
    });
}

// Turns only while shown.
void LoadingWidget::showEvent(QShowEvent*) { m_timer->start(); }
void LoadingWidget::hideEvent(QHideEvent*) { m_timer->stop(); }

}  // namespace zk
