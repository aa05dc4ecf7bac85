#include "widgets/captcha_controllers.h"

#include "core/snackbar_util.h"
#include "core/translator.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace zk {

QString captchaNumberText(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0.0");
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

QString captchaAnswerText(const QList<double>& answer) {
    QStringList parts;
    parts.reserve(answer.size());
    for (double v : answer) parts << captchaNumberText(v);
    return parts.join(QLatin1Char(','));
}

// ---- ChooseController

ChooseController::ChooseController(CaptchaStep& captcha, QObject* parent) : QObject(parent), m_captcha(captcha) {
    // The points of an older challenge never survive into a new one.
    captcha.addResetHook(this, [this] { m_points.set({}); });
}

void ChooseController::onTapImage(QPointF p, QSizeF size) {
    const double w = size.width();
    const double h = size.height();
    if (w <= 0 || h <= 0) return;
    QList<double> points = m_points.get();
    for (qsizetype i = 0; i + 1 < points.size(); i += 2) {
        const double dx = points[i] * w - p.x();
        const double dy = points[i + 1] * h - p.y();
        if (dx * dx + dy * dy <= kTakeBackSq) {
            points.remove(i, 2);
            m_points.set(points);
            return;
        }
    }
    points << p.x() / w << p.y() / h;
    m_points.set(points);
}

void ChooseController::onConfirm() {
    const QList<double> points = m_points.get();
    if (points.isEmpty()) {
        SnackbarUtil::say(zk::tr(QStringLiteral("please_select")), MessageType::fail);
        return;
    }
    m_captcha.sbsvCaptcha(points);
    m_points.set({});
}

// ---- SlideController

SlideController::SlideController(CaptchaStep& captcha, QObject* parent) : QObject(parent), m_captcha(captcha) {
    captcha.addResetHook(this, [this] { m_left.set(0.0); });
}

double SlideController::metaNumber(const char* key) const {
    const Json& meta = m_captcha.meta().get();
    if (!meta.is_object()) return 0;
    const auto it = meta.find(key);
    if (it == meta.end() || !it->is_number()) return 0;
    const double v = it->get<double>();
    return std::isfinite(v) && v > 0 ? v : 0;
}

double SlideController::imageWidth() const {
    const double bg = metaNumber("bgWidth");
    // A width so small that the scale overflows is no picture's.
    return bg > 0 && std::isfinite(widthInUse() / bg) ? bg : kNominalWidth;
}

double SlideController::blockWidth() const {
    const double block = metaNumber("blockWidth") * scale();
    if (block > 0 && std::isfinite(block)) return block;
    // One sixth of the width in use (50 × scale × imageWidth ÷ 300, without
    // the product that overflows for a tiny picture width).
    return kBlockWidth * widthInUse() / kNominalWidth;
}

double SlideController::maxLeft() const {
    const double room = widthInUse() - blockWidth();
    return room > 0 ? room : 0;
}

double SlideController::hitLeft() const {
    const double want = m_left.get() - (hitWidth() - blockWidth()) / 2;
    const double most = std::max(widthInUse() - hitWidth(), 0.0);
    return std::clamp(want, 0.0, most);
}

void SlideController::onHorizontalDragUpdate(double dx) {
    double next = m_left.get() + dx;
    if (next < 0) next = 0;
    if (next > maxLeft()) next = maxLeft();
    m_left.set(next);
}

void SlideController::onHorizontalDragEnd() {
    m_captcha.sbsvCaptcha({m_left.get() / scale()});
    m_left.set(0.0);
}

}  // namespace zk
