/*
 * Turns pointer movement over a 3 by 3 grid into a digit string and hands it to the unlock
 * controller to verify or save. GesturePad feeds press and move events to GestureController, which
 * holds the path, the hint and the first drawing, and then reports back to GestureWidget through
 * two callbacks. On lift the widget asks the controller what the drawing means and acts on the
 * answer. GestureController sends no signals, so the widget copies its hint and path to the label
 * and the line after each change. Results come back later through onOutcome, which resets the pad
 * for another try.
 */
#include "features/account/screen_unlock/ui/gesture_widget.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/account/screen_unlock/ui/unlock_entry_support.h"
#include "themes/themes.h"
#include "widgets/ui/pull_refresh.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace zk {

// ---- GestureController

GestureController::GestureController(double size, UnlockMode mode) : m_size(size), m_mode(mode) {
    setTitle(mode == UnlockMode::create ? QStringLiteral("drawNewPwd") : QStringLiteral("unlockPattPwd"));
}

// The centres lie at 1/6, 3/6 and 5/6 of the side. On a 350 pad index 5 is row 1, column 2, so its
// centre is at about (291.7, 175).
QPointF GestureController::centreOf(int index) const {
    const int row = index / 3;
    const int column = index % 3;
    return {(2 * column + 1) * m_size / 6, (2 * row + 1) * m_size / 6};
}

// Tests a square around each centre, not a circle. Where squares overlap, which needs a pad side
// below 162 (centres less than 54 apart), the lower index wins.
std::optional<int> GestureController::hit(QPointF p) const {
    for (int i = 0; i < 9; ++i) {
        const QPointF c = centreOf(i);
        // The squares' edges belong to them; the tolerance absorbs the thirds of the grid.
        constexpr double kEdge = kHitRange + 1e-9;
        if (std::abs(p.x() - c.x()) <= kEdge && std::abs(p.y() - c.y()) <= kEdge) return i;
    }
    return std::nullopt;
}

void GestureController::track(QPointF p) {
    m_finger = p;
    // Only a dot hit by a reported point joins the path. A dot the finger jumps over between two
    // events is not filled in, and one already chosen is not added again.
    if (const auto i = hit(p); i && !m_path.contains(*i)) m_path.append(*i);
}

void GestureController::down(QPointF p) {
    setTitle(QStringLiteral("junction"));
    // A new press drops what is still on the pad, including a drawing left there while its attempt
    // runs. The first pattern of a create request is kept.
    clear();
    track(p);
}

void GestureController::move(QPointF p) {
    const qsizetype before = m_path.size();
    track(p);
    // The hint changes only when a new dot brings the path to six or more, so moves between dots
    // leave the title alone.
    if (m_path.size() != before && m_path.size() >= kMinDots) setTitle(QStringLiteral("finishLetgo"));
}

// Decides what a lifted drawing means. Too short a path is cleared with an error hint; a verify
// path is handed on; while creating, the first good path is stored and the second is compared with
// it. An empty path, from a press that met no dot, changes nothing.
GestureController::Release GestureController::up(bool busy) {
    if (m_path.isEmpty()) return {};
    // The loose end snaps to the last dot.
    m_finger = centreOf(m_path.last());
    if (m_path.size() < kMinDots) {
        setTitle(QStringLiteral("junction"), true);
        clear();
        return {};
    }
    const QString pattern = secretOf(m_path);
    if (m_mode != UnlockMode::create) {
        // The drawing stays on the pad while the attempt runs.
        if (busy) return {};
        return {Release::Kind::verify, pattern};
    }
    if (m_first.isEmpty()) {
        m_first = pattern;
        setTitle(QStringLiteral("drawReNewPwd"));
        clear();
        return {};
    }
    if (pattern == m_first) {
        // The second drawing matched, but an attempt still runs. Path and first pattern both stay,
        // so nothing has to be drawn from the start.
        if (busy) return {};
        return {Release::Kind::save, pattern};
    }
    // The first drawing stays: the next one is compared with it again.
    setTitle(QStringLiteral("drawReNewPwd"));
    clear();
    return {Release::Kind::differs, {}};
}

// Leaves the hint and m_first alone: up() clears between the two drawings of a create request and
// still needs the first one for comparison.
void GestureController::clear() {
    m_path.clear();
    m_finger = {};
}

void GestureController::verifyFailed() {
    setTitle(QStringLiteral("drawingTrepaintips"), true);
    clear();
}

void GestureController::repaint() {
    m_first.clear();
    clear();
    setTitle(QStringLiteral("drawNewPwd"));
}

// Emptying m_first matters as much as the mode: the next drawing must count as a first one and not
// be compared with the refused pattern.
void GestureController::saveFailed() {
    m_mode = UnlockMode::create;
    repaint();
}

void GestureController::setTitle(const QString& key, bool error) {
    m_title = key;
    m_titleError = error;
}

QList<QPointF> GestureController::pathCentres() const {
    QList<QPointF> out;
    for (int i : m_path) out.append(centreOf(i));
    return out;
}

QList<PatternDot> GestureController::dots() const {
    QList<PatternDot> out;
    for (int i = 0; i < 9; ++i) out.append(PatternDot{centreOf(i), i, m_path.contains(i)});
    return out;
}

// The order of the dots is part of the secret: path 0, 1, 2, 5, 8, 7 gives "012587", and the same
// dots drawn backwards give "785210". Indices end at 8, so each dot is exactly one digit.
QString GestureController::secretOf(const QList<int>& path) {
    QString out;
    for (int i : path) out.append(QChar(u'0' + i));
    return out;
}

// ---- GesturePad: draws the dots and the path and follows the pointer; the
// widget hears each step of the drawing and the lift.

class GesturePad : public QWidget {
public:
    // The controller and the line notifier belong to the GestureWidget that creates the pad; the
    // pad only refers to them.
    GesturePad(GestureController& controller, LineRepaintNotifier* line, std::function<void()> followed,
               std::function<void()> lifted, QWidget* parent)
        : QWidget(parent), m_controller(controller), m_line(line), m_followed(std::move(followed)), m_lifted(std::move(lifted)) {
        setObjectName(QStringLiteral("gesture_pad"));
        const int side = static_cast<int>(controller.size());
        setFixedSize(side, side);
        setProperty(PullRefresh::kTakesDrag, true);  // the pattern is drawn by dragging
        setCursor(Qt::PointingHandCursor);
        QObject::connect(line, &LineRepaintNotifier::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ThemeColor& tc = presentThemeColor();
        QPainter p(this);
        // The line is painted first, so that the dots lie on top of it.
        LineView lineView{tc.soft(), m_line};
        lineView.paint(p, size());
        // A fresh copy of the dots each time: the chosen ones change colour.
        PointView points{m_controller.dots(), tc.soft(), tc.primary()};
        points.paint(p, size());
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        m_tracking = true;
        m_controller.down(e->position());
        follow();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // Moves count only after a left press on the pad, so dragging with another button draws
        // nothing.
        if (!m_tracking) return;
        m_controller.move(e->position());
        follow();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!m_tracking || e->button() != Qt::LeftButton) return;
        m_tracking = false;
        // The pad does not call up() itself, because the answer depends on whether an attempt is
        // running, which only the widget knows.
        m_lifted();
    }

private:
    void follow() {
        m_line->setPath(m_controller.pathCentres(), m_controller.finger());
        m_followed();
        update();
    }

    GestureController& m_controller;
    LineRepaintNotifier* m_line;
    std::function<void()> m_followed;
    std::function<void()> m_lifted;
    bool m_tracking = false;
};

// ---- GestureWidget

GestureWidget::GestureWidget(int size, UnlockController& unlock, QWidget* parent)
    : QWidget(parent),
      m_unlock(unlock),
      m_request(unlock.current().get()),
      m_controller(size, m_request->mode()) {
    setObjectName(QStringLiteral("gesture_widget"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("gesture_prompt"));
    m_prompt->setTextFormat(Qt::PlainText);
    m_prompt->setAlignment(Qt::AlignCenter);
    m_prompt->setWordWrap(true);
    QFont f = m_prompt->font();
    f.setPointSizeF(f.pointSizeF() * 1.1);
    m_prompt->setFont(f);
    col->addWidget(m_prompt);
    col->addSpacing(10);

    m_pad = new GesturePad(m_controller, &m_line, [this] { showTitle(); }, [this] { released(); }, this);
    col->addWidget(m_pad, 0, Qt::AlignHCenter);
    col->addSpacing(24);

    // Just one of the two buttons exists: the wipe while checking, the redraw while creating. The
    // other pointer stays null.
    if (m_request->mode() == UnlockMode::verify) {
        m_wipe = unlockWipeButton(QStringLiteral("gesture_wipe"), unlock, this);
        m_wipe->setFixedWidth(300);
        col->addWidget(m_wipe, 0, Qt::AlignHCenter);
    } else {
        m_repaint = new QPushButton(zk::tr(QStringLiteral("drawingTrepaintips")), this);
        m_repaint->setObjectName(QStringLiteral("gesture_repaint"));
        m_repaint->setProperty("variant", QStringLiteral("filled"));
        m_repaint->setCursor(Qt::PointingHandCursor);
        m_repaint->setFixedWidth(300);
        m_repaint->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(m_repaint, &QPushButton::clicked, this, [this] {
            // repaint() forgets the first pattern, which clearPad alone would keep; the label then
            // shows the new hint.
            m_controller.repaint();
            clearPad();
            showTitle();
        });
        col->addWidget(m_repaint, 0, Qt::AlignHCenter);
    }
    showTitle();
    unlock.entryOutcome().changes(this, [this](const UnlockController::EntryOutcome& o) { onOutcome(o); });
}

GestureWidget::~GestureWidget() = default;

QString GestureWidget::promptText() const { return m_prompt->text(); }

void GestureWidget::showTitle() {
    m_prompt->setText(zk::tr(m_controller.titleKey()));
    const ThemeColor& tc = presentThemeColor();
    QPalette pal = m_prompt->palette();
    pal.setColor(QPalette::WindowText, m_controller.titleIsError() ? tc.dangerAction() : tc.primary());
    m_prompt->setPalette(pal);
}

// Empties both the controller's path and the notifier's copy of it; clearing only one would leave
// the old line or the chosen dots on view.
void GestureWidget::clearPad() {
    m_controller.clear();
    m_line.clear();
    update();
    m_pad->update();
}

void GestureWidget::finishPath(const QList<int>& path) {
    if (path.isEmpty()) return;
    m_controller.down(m_controller.centreOf(path.first()));
    // The loop visits the first dot again, which is harmless because a dot joins the path only
    // once.
    for (int i : path) m_controller.move(m_controller.centreOf(i));
    released();
}

void GestureWidget::released() {
    // Either flag means that an attempt runs. It is read before up(), which then keeps the drawing
    // instead of handing it on.
    const bool busy = m_unlock.entryBusy().get() || m_request->busy();
    const GestureController::Release r = m_controller.up(busy);
    // The path is read after up(), which may have cleared it or snapped the loose end to the last
    // dot. Label and pad are updated before the request is made, so an outcome that arrives during
    // the call is not painted over.
    const QList<QPointF> centres = m_controller.pathCentres();
    if (centres.isEmpty()) {
        m_line.clear();
    } else {
        m_line.setPath(centres, m_controller.finger());
    }
    showTitle();
    m_pad->update();
    using Kind = GestureController::Release::Kind;
    switch (r.kind) {
        case Kind::verify:
            m_unlock.verifySecret(r.pattern);
            break;
        case Kind::save:
            m_unlock.saveSecret(r.pattern, UnlockType::gesture);
            break;
        case Kind::differs:
            SnackbarUtil::say(zk::tr(QStringLiteral("drawDiff")), MessageType::fail);
            break;
        case Kind::none:
            break;
    }
}

// The controller is reset first, since clearPad and showTitle only carry its state to the screen.
// Wrong and failed differ in the message alone: a failed attempt adds none here.
void GestureWidget::onOutcome(const UnlockController::EntryOutcome& outcome) {
    using Kind = UnlockController::EntryOutcome::Kind;
    switch (outcome.kind) {
        case Kind::saveFailed:
            // Nothing was stored: ask for the new pattern again.
            m_controller.saveFailed();
            clearPad();
            showTitle();
            break;
        case Kind::wrong:
            m_controller.verifyFailed();
            clearPad();
            showTitle();
            SnackbarUtil::say(zk::tr(QStringLiteral("unlockPattErr")), MessageType::fail);
            break;
        case Kind::failed:
            // The failure was reported where it happened.
            m_controller.verifyFailed();
            clearPad();
            showTitle();
            break;
        case Kind::none:
        case Kind::saved:
        case Kind::right:
            break;  // the screen moves on
    }
}

}  // namespace zk
