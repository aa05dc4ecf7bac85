// The pattern pad of the lock screen: nine dots on a square pad, a path drawn
// through at least six of them. Creating asks for the pattern twice; checking
// hands it to the lock screen's controller.
//
// Object names: "gesture_widget", "gesture_prompt", "gesture_pad", "gesture_wipe".
#pragma once

#include "features/screen_unlock/screen_unlock.h"
#include "features/screen_unlock/unlock_controller.h"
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

// Dot layout, hit testing and the path of one drawing.
class GestureController {
public:
    static constexpr int kMinDots = 6;
    static constexpr double kHitRange = 27;

    explicit GestureController(double size = 350) : m_size(size) {}

    double size() const { return m_size; }
    // Centre of dot index (0 to 8, row by row).
    QPointF centreOf(int index) const;
    // The dot whose centre lies within kHitRange on both axes.
    std::optional<int> hit(QPointF p) const;

    // Pointer down and move: each dot is chosen once.
    void track(QPointF p);
    void clear();
    const QList<int>& path() const { return m_path; }
    QPointF finger() const { return m_finger; }
    QList<QPointF> pathCentres() const;
    QList<PatternDot> dots() const;

    // The secret a path stands for: its dot indices as digits.
    static QString secretOf(const QList<int>& path);

private:
    double m_size;
    QList<int> m_path;
    QPointF m_finger;
};

class GesturePad;

class GestureWidget : public QWidget {
    Q_OBJECT
public:
    GestureWidget(int size, UnlockController& unlock, QWidget* parent = nullptr);
    ~GestureWidget() override;

    QString promptText() const;
    bool promptIsError() const { return m_error; }
    GestureController& controller() { return m_controller; }
    // What the pad does with a finished path (also from tests).
    void finishPath(const QList<int>& path);

private:
    friend class GesturePad;
    // The first dot of a path was chosen.
    void beginDrawing();
    void setPrompt(const QString& key, bool error);
    void resetPrompt();
    void clearPad();
    void onOutcome(const UnlockController::EntryOutcome& outcome);

    UnlockController& m_unlock;
    std::shared_ptr<ScreenUnlock> m_request;
    GestureController m_controller;
    LineRepaintNotifier m_line;
    GesturePad* m_pad = nullptr;
    QLabel* m_prompt = nullptr;
    QPushButton* m_wipe = nullptr;
    QString m_first;  // the first pattern while creating
    bool m_error = false;
};

}  // namespace zk
