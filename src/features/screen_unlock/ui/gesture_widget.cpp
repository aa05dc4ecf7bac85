/*
 * Turns a pointer drag over a three by three grid of dots into a digit string and passes it on to
 * be saved or checked. The pad feeds pointer positions to the GestureController, which collects
 * the chosen dots, and repaints from that path and the shared line notifier. On release the pad
 * gives the path to GestureWidget::finishPath, which acts on the request's mode: creating needs
 * two equal drawings before saveSecret, checking goes to verifySecret. The result comes back later
 * through the entry outcome, and onOutcome then sets the pad and prompt for another try.
 */
#include "features/screen_unlock/ui/gesture_widget.h"

#include "core/translator.h"
#include "features/screen_unlock/ui/unlock_entry_support.h"
#include "themes/themes.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace zk {

// ---- GestureController

QPointF GestureController::centreOf(int index) const {
    // The pad is cut into sixths, and centres lie on the odd ones. Index 5 at size 350 is row 1,
    // column 2, so x = 5 * 350 / 6, about 291.7, and y = 3 * 350 / 6 = 175.
    const int row = index / 3;
    const int column = index % 3;
    return {(2 * column + 1) * m_size / 6, (2 * row + 1) * m_size / 6};
}

// The target is a square 54 wide around each centre. At size 350 the centres are about 117 apart,
// so targets never overlap; on a pad under 162 they would, and the lowest index would win.
std::optional<int> GestureController::hit(QPointF p) const {
    for (int i = 0; i < 9; ++i) {
        const QPointF c = centreOf(i);
        if (std::abs(p.x() - c.x()) <= kHitRange && std::abs(p.y() - c.y()) <= kHitRange) return i;
    }
    return std::nullopt;
}

// Only the positions passed in are tested, so a dot that the pointer jumps over between two events
// is not chosen. Coming back to a chosen dot moves the finger but leaves the path alone.
void GestureController::track(QPointF p) {
    m_finger = p;
    if (const auto i = hit(p); i && !m_path.contains(*i)) m_path.append(*i);
}

void GestureController::clear() {
    m_path.clear();
    m_finger = {};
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

// Every index is a single digit, so the path 0, 1, 2, 5, 8, 7 gives "012587" and the order of
// drawing counts. Renumbering the dots would change the secret of the same drawing.
QString GestureController::secretOf(const QList<int>& path) {
    QString out;
    for (int i : path) out.append(QChar(u'0' + i));
    return out;
}

// ---- GesturePad: draws the dots and the path and follows the pointer.

class GesturePad : public QWidget {
public:
    GesturePad(GestureWidget* owner, LineRepaintNotifier* line, QWidget* parent)
        : QWidget(parent), m_owner(owner), m_line(line) {
        setObjectName(QStringLiteral("gesture_pad"));
        const int side = static_cast<int>(owner->controller().size());
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
        QObject::connect(line, &LineRepaintNotifier::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ThemeColor& tc = presentThemeColor();
        QPainter p(this);
        // The line is painted first so that the dots lie on top of it.
        LineView lineView{tc.soft(), m_line};
        lineView.paint(p, size());
        // A fresh copy of the dots each time: the chosen ones change colour.
        PointView points{m_owner->controller().dots(), tc.soft(), tc.primary()};
        points.paint(p, size());
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        m_tracking = true;
        // A new press drops the path that the last release left on screen.
        m_owner->controller().clear();
        follow(e->position());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (m_tracking) follow(e->position());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!m_tracking || e->button() != Qt::LeftButton) return;
        m_tracking = false;
        GestureController& c = m_owner->controller();
        // The path stays on screen while it is checked, without the trailing line.
        const QList<QPointF> centres = c.pathCentres();
        // Ending the line at the last centre instead of the finger leaves no loose segment.
        m_line->setPath(centres, centres.isEmpty() ? QPointF() : centres.last());
        m_owner->finishPath(c.path());
    }

private:
    void follow(QPointF pos) {
        GestureController& c = m_owner->controller();
        const qsizetype before = c.path().size();
        c.track(pos);
        m_line->setPath(c.pathCentres(), c.finger());
        // True once per path, at the moment its first dot is chosen, which may be well after the
        // press if that landed between dots.
        if (before == 0 && !c.path().isEmpty()) m_owner->beginDrawing();
        update();
    }

    GestureWidget* m_owner;
    LineRepaintNotifier* m_line;
    bool m_tracking = false;
};

// ---- GestureWidget

GestureWidget::GestureWidget(int size, UnlockController& unlock, QWidget* parent)
    : QWidget(parent), m_unlock(unlock), m_request(unlock.current().get()), m_controller(size) {
    setObjectName(QStringLiteral("gesture_widget"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("gesture_prompt"));
    m_prompt->setTextFormat(Qt::PlainText);
    m_prompt->setAlignment(Qt::AlignCenter);
    m_prompt->setWordWrap(true);
    QFont f = m_prompt->font();
    f.setPointSizeF(f.pointSizeF() * 1.1);
    m_prompt->setFont(f);
    col->addWidget(m_prompt);

    m_pad = new GesturePad(this, &m_line, this);
    col->addWidget(m_pad, 0, Qt::AlignHCenter);

    // In create mode there is no wipe button and m_wipe stays null.
    if (m_request->mode() == UnlockMode::verify) {
        m_wipe = unlockWipeButton(QStringLiteral("gesture_wipe"), unlock, this);
        col->addWidget(m_wipe, 0, Qt::AlignHCenter);
    }
    resetPrompt();
    // Subscribed last because onOutcome writes to the prompt and the pad.
    unlock.entryOutcome().changes(this, [this](const UnlockController::EntryOutcome& o) { onOutcome(o); });
}

void GestureWidget::beginDrawing() {
    // While drawing, the prompt says how to finish.
    if (!m_unlock.entryBusy().get()) setPrompt(QStringLiteral("finishLetgo"), false);
}

GestureWidget::~GestureWidget() = default;

QString GestureWidget::promptText() const { return m_prompt->text(); }

void GestureWidget::setPrompt(const QString& key, bool error) {
    m_error = error;
    m_prompt->setText(zk::tr(key));
    const ThemeColor& tc = presentThemeColor();
    QPalette pal = m_prompt->palette();
    pal.setColor(QPalette::WindowText, error ? tc.dangerAction() : tc.primary());
    m_prompt->setPalette(pal);
}

// In create mode an empty m_first means the first drawing is still due; otherwise the prompt asks
// for the repeat.
void GestureWidget::resetPrompt() {
    if (m_request->mode() == UnlockMode::create) {
        setPrompt(m_first.isEmpty() ? QStringLiteral("drawNewPwd") : QStringLiteral("drawReNewPwd"), false);
    } else {
        setPrompt(QStringLiteral("unlockPattPwd"), false);
    }
}

// The controller sends no signal when its path is emptied, so the pad is told to repaint, or the
// dots would keep their chosen colour.
void GestureWidget::clearPad() {
    m_controller.clear();
    m_line.clear();
    update();
    m_pad->update();
}

void GestureWidget::finishPath(const QList<int>& path) {
    // A save or check is still running, so this drawing is dropped and the prompt stays as it is.
    if (m_unlock.entryBusy().get()) {
        clearPad();
        return;
    }
    if (path.size() < GestureController::kMinDots) {
        clearPad();
        if (path.isEmpty()) resetPrompt();
        else setPrompt(QStringLiteral("junction"), true);
        return;
    }
    // Taken before any clearPad below: path can refer to the controller's own list, which clearPad
    // empties.
    const QString secret = GestureController::secretOf(path);
    if (m_request->mode() == UnlockMode::create) {
        clearPad();
        if (m_first.isEmpty()) {
            m_first = secret;
            setPrompt(QStringLiteral("drawReNewPwd"), false);
            return;
        }
        // A mismatch forgets both drawings. After "012587" and then "012584", the next drawing
        // counts as a first one again.
        if (m_first != secret) {
            m_first.clear();
            setPrompt(QStringLiteral("drawDiff"), true);
            return;
        }
        m_unlock.saveSecret(secret, UnlockType::gesture);
        return;
    }
    if (m_request->busy()) {
        clearPad();
        return;
    }
    // The path is left on the pad during the check; onOutcome clears it if the answer is wrong or
    // the check fails.
    m_unlock.verifySecret(secret);
}

void GestureWidget::onOutcome(const UnlockController::EntryOutcome& outcome) {
    using Kind = UnlockController::EntryOutcome::Kind;
    switch (outcome.kind) {
        case Kind::saveFailed:
            // Nothing was stored: ask for the new pattern again.
            m_first.clear();
            resetPrompt();
            break;
        case Kind::wrong:
            clearPad();
            setPrompt(QStringLiteral("unlockPattErr"), true);
            break;
        case Kind::failed:
            clearPad();
            resetPrompt();
            break;
        case Kind::none:
        case Kind::saved:
        case Kind::right:
            break;  // the screen moves on
    }
}

}  // namespace zk
