/*
 * Shows a logo in the middle and adds the title and subtitle below it later. An event filter on
 * the logo sees its first paint and queues addTexts for the next turn of the event loop. place()
 * sets all positions by hand, as there is no outer layout, and runs on construction, on resize and
 * when the texts come. sync() alone decides whether the logo turns, from the shown flag and the
 * reduced-motion setting.
 */
#include "widgets/ui/loading_widget.h"
#include "widgets/ui/text_scale.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/kit_motion.h"
#include "widgets/ui/image_rotation_widget.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace zk {

namespace {
constexpr int kLogo = 48;
constexpr int kGap = 12;
}  // namespace

LoadingWidget::LoadingWidget(const QString& subtitle, QWidget* parent, TimeSource time)
    : QWidget(parent), m_subtitle(subtitle) {
    setObjectName(QStringLiteral("loading_widget"));
    ImageRotationArgs logo;
    logo.image = QStringLiteral("assets/images/main.png");
    logo.width = kLogo;
    logo.height = kLogo;
    logo.time = std::move(time);
    m_logo = new ImageRotationWidget(std::move(logo), this);
    m_logo->setObjectName(QStringLiteral("loading_logo"));
    m_logo->installEventFilter(this);
    KitMotion::reduced().changes(this, [this](const bool&) { sync(); });
    place();
}

bool LoadingWidget::eventFilter(QObject* watched, QEvent* event) {
    // The flag is set before the timer starts, so further paints queue nothing more.
    if (watched == m_logo && event->type() == QEvent::Paint && !m_textsAsked) {
        m_textsAsked = true;
        QTimer::singleShot(0, this, &LoadingWidget::addTexts);
    }
    return QWidget::eventFilter(watched, event);
}

void LoadingWidget::addTexts() {
    // Also set here, so that a direct call before the first paint keeps the filter from queuing
    // another. The check below covers a timer already running.
    m_textsAsked = true;
    if (m_texts) return;
    m_texts = new QWidget(this);
    m_texts->setObjectName(QStringLiteral("loading_texts"));
    auto* col = new QVBoxLayout(m_texts);
    col->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(zk::tr(QStringLiteral("title")), m_texts);
    title->setObjectName(QStringLiteral("loading_title"));
    title->setTextFormat(Qt::PlainText);
    QFont f = title->font();
    f.setPointSizeF(KitTextScale::points(20));
    f.setBold(true);
    title->setFont(f);
    col->addWidget(title, 0, Qt::AlignHCenter);
    auto* sub = new QLabel(m_subtitle.isEmpty() ? zk::tr(QStringLiteral("loading")) : m_subtitle, m_texts);
    sub->setObjectName(QStringLiteral("loading_subtitle"));
    sub->setTextFormat(Qt::PlainText);
    QPalette pal = sub->palette();
    pal.setColor(QPalette::WindowText, presentThemeColor().onSurfaceFaint());
    sub->setPalette(pal);
    col->addWidget(sub, 0, Qt::AlignHCenter);
    place();
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    m_texts->show();
    updateGeometry();
}

QSize LoadingWidget::sizeHint() const {
    // Room for the texts below a centred logo, kept the same above it.
    const QSize text = m_texts ? m_texts->sizeHint() : QSize();
    // Counted twice in the height to keep the logo centred: texts 50 high make 62 below, so 48 +
    // 124 = 172.
    const int below = m_texts ? kGap + text.height() : 0;
    return {std::max(kLogo, text.width()), kLogo + 2 * below};
}

void LoadingWidget::place() {
    const QRect r = rect();
    const QPoint centre = r.center();
    m_logo->setGeometry(centre.x() - kLogo / 2, centre.y() - kLogo / 2, kLogo, kLogo);
    if (m_texts) {
        const int h = m_texts->sizeHint().height();
        // bottom() is the last row inside the logo, so + 1 gives the edge the gap starts from.
        m_texts->setGeometry(0, m_logo->geometry().bottom() + 1 + kGap, r.width(), h);
    }
}

void LoadingWidget::resizeEvent(QResizeEvent*) { place(); }

void LoadingWidget::sync() { m_logo->setRotating(m_shown && !KitMotion::reduced().get()); }

// Turns only while shown.
void LoadingWidget::showEvent(QShowEvent*) {
    m_shown = true;
    sync();
}

void LoadingWidget::hideEvent(QHideEvent*) {
    m_shown = false;
    sync();
}

}  // namespace zk
