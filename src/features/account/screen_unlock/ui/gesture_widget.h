// The pattern pad of the lock screen: nine dots on a square pad, a path drawn
// through at least six of them. Creating asks for the pattern twice; checking
// hands it to the lock screen's controller.
//
// Object names: "gesture_widget", "gesture_prompt", "gesture_pad", "gesture_wipe".
#pragma once

#include "features/account/screen_unlock/screen_unlock.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "widgets/ui/pattern_lock_painters.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace zk {

// The pad's logic: dot layout, hit testing, the path of one drawing, the hint
// above the pad and, while creating, the first drawing the second must repeat.
class GestureController {
public:
    static constexpr int kMinDots = 6;
    static constexpr double kHitRange = 27;

    // What a released drawing asks of the lock request.
    struct Release {
        enum class Kind { none, verify, save, differs };
        Kind kind = Kind::none;
        QString pattern;
    };

    explicit GestureController(double size = 350, UnlockMode mode = UnlockMode::verify);

    double size() const { return m_size; }
    // Centre of dot index (0 to 8, row by row).
    QPointF centreOf(int index) const;
    // The dot whose centre lies within kHitRange on both axes.
    std::optional<int> hit(QPointF p) const;

    // Pointer down, move and up. Each dot is chosen once per path; the hint
    // follows the drawing. busy: an attempt still runs, so a release is ignored.
    void down(QPointF p);
    void move(QPointF p);
    Release up(bool busy);
    // Pointer cancelled, or a drawing that was handed on came back refused.
    void clear();
    void verifyFailed();
    // Forgets the first drawing and starts creating again.
    void repaint();
    // Saving was refused: the request asks for a new pattern again.
    void saveFailed();

    // Pointer down and move without touching the hint.
    void track(QPointF p);
    const QList<int>& path() const { return m_path; }
    QPointF finger() const { return m_finger; }
    QList<QPointF> pathCentres() const;
    QList<PatternDot> dots() const;
    const QString& titleKey() const { return m_title; }
    bool titleIsError() const { return m_titleError; }
    const QString& firstPattern() const { return m_first; }

    // The secret a path stands for: its dot indices as digits.
    static QString secretOf(const QList<int>& path);

private:
    void setTitle(const QString& key, bool error = false);

    double m_size;
    UnlockMode m_mode;
    QList<int> m_path;
    QPointF m_finger;
    QString m_title;
    bool m_titleError = false;
    QString m_first;  // the first pattern while creating
};

class GesturePad;

class GestureWidget : public QWidget {
    Q_OBJECT
public:
    GestureWidget(int size, UnlockController& unlock, QWidget* parent = nullptr);
    ~GestureWidget() override;

    QString promptText() const;
    bool promptIsError() const { return m_controller.titleIsError(); }
    GestureController& controller() { return m_controller; }
    // Draws path and lifts the pointer (also from tests).
    void finishPath(const QList<int>& path);

private:
    // Hands a lifted drawing on.
    void released();
    void showTitle();
    void clearPad();
    void onOutcome(const UnlockController::EntryOutcome& outcome);

    UnlockController& m_unlock;
    std::shared_ptr<ScreenUnlock> m_request;
    GestureController m_controller;
    LineRepaintNotifier m_line;
    GesturePad* m_pad = nullptr;
    QLabel* m_prompt = nullptr;
    QPushButton* m_wipe = nullptr;
    QPushButton* m_repaint = nullptr;
};

}  // namespace zk
