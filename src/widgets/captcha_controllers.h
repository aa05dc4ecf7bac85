// The logic of the two picture captchas of the step-up dialog. ChooseController
// keeps the points tapped on the challenge picture (fractions of the shown
// picture, taken back by tapping near them); SlideController moves the piece of
// the slide captcha and turns its release into the server picture's pixels.
// Both answer through the dialog's captcha step (CaptchaStep), which posts the
// numbers; each resets when the step loads a new challenge.
#pragma once

#include "core/json.h"
#include "core/rx.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>

namespace zk {

// What the step-up dialog's captcha step gives the captcha components.
class CaptchaStep {
public:
    virtual ~CaptchaStep() = default;
    // The challenge's pictures, encoded: the picture first, then the prompt or piece.
    virtual const Rx<QList<QByteArray>>& images() const = 0;
    // The challenge's meta map ("bgWidth", "blockWidth" in server pixels).
    virtual const Rx<Json>& meta() const = 0;
    // hook runs before each new challenge loads, for as long as ctx lives.
    virtual void addResetHook(QObject* ctx, std::function<void()> hook) = 0;
    // Posts the answer of the step "captcha".
    virtual void sbsvCaptcha(QList<double> answer) = 0;
};

// A number as the answer carries it: the shortest decimal that reads back as
// the same double, whole numbers with ".0" (0.5 → "0.5", 1 → "1.0").
QString captchaNumberText(double value);
// The numbers joined with ",".
QString captchaAnswerText(const QList<double>& answer);

class ChooseController : public QObject {
    Q_OBJECT
public:
    static constexpr double kNominalWidth = 300;
    static constexpr double kNominalHeight = 400;
    // A tap this close (squared, in points) to a mark takes it back.
    static constexpr double kTakeBackSq = 2500;

    explicit ChooseController(CaptchaStep& captcha, QObject* parent = nullptr);

    // x1, y1, x2, y2, ...: fractions of the shown picture, in tap order.
    const Rx<QList<double>>& points() const { return m_points; }
    CaptchaStep& captcha() const { return m_captcha; }

    // A tap at p on a picture shown at size.
    void onTapImage(QPointF p, QSizeF size);
    // Hands the points to the captcha step and empties them; with none, the
    // "please_select" toast.
    void onConfirm();

private:
    CaptchaStep& m_captcha;
    Rx<QList<double>> m_points;
};

class SlideController : public QObject {
    Q_OBJECT
public:
    static constexpr double kNominalWidth = 300;
    static constexpr double kNominalHeight = 240;
    static constexpr double kBlockWidth = 50;
    static constexpr double kMinHit = 48;

    explicit SlideController(CaptchaStep& captcha, QObject* parent = nullptr);

    // The piece's and the handle's distance from the left edge, display points.
    const Rx<double>& left() const { return m_left; }
    double viewWidth() const { return m_viewWidth; }
    void setViewWidth(double width) { m_viewWidth = width; }

    // The width in use: the last layout's, else the nominal 300.
    double widthInUse() const { return m_viewWidth > 0 ? m_viewWidth : kNominalWidth; }
    // The server picture's width ("bgWidth" when a number above 0 that gives a
    // finite scale, else 300).
    double imageWidth() const;
    double scale() const { return widthInUse() / imageWidth(); }
    double blockWidth() const;
    double hitWidth() const { return blockWidth() > kMinHit ? blockWidth() : kMinHit; }
    double maxLeft() const;
    // Left edge of the grab area: centred on the piece, kept inside the track.
    double hitLeft() const;

    void onHorizontalDragUpdate(double dx);
    // Sends [left ÷ scale] and puts the piece back at 0.
    void onHorizontalDragEnd();

private:
    double metaNumber(const char* key) const;

    CaptchaStep& m_captcha;
    Rx<double> m_left{0.0};
    double m_viewWidth = 0;
};

}  // namespace zk
