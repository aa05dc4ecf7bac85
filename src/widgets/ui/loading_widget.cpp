#include "widgets/ui/loading_widget.h"
#include "widgets/ui/text_scale.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/kit_motion.h"
#include "widgets/ui/image_rotation_widget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zk {

LoadingWidget::LoadingWidget(const QString& subtitle, QWidget* parent, TimeSource time) : QWidget(parent) {
    setObjectName(QStringLiteral("loading_widget"));
    auto* col = new QVBoxLayout(this);
    col->addStretch(1);
    ImageRotationArgs logo;
    logo.image = QStringLiteral("assets/images/main.png");
    logo.width = 48;
    logo.height = 48;
    logo.time = std::move(time);
    m_logo = new ImageRotationWidget(std::move(logo), this);
    m_logo->setObjectName(QStringLiteral("loading_logo"));
    col->addWidget(m_logo, 0, Qt::AlignHCenter);
    col->addSpacing(12);
    auto* title = new QLabel(zk::tr(QStringLiteral("title")), this);
    title->setObjectName(QStringLiteral("loading_title"));
    title->setTextFormat(Qt::PlainText);
    QFont f = title->font();
    f.setPointSizeF(KitTextScale::points(20));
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
    KitMotion::reduced().changes(this, [this](const bool&) { sync(); });
}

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
