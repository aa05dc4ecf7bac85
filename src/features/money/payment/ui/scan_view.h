// The camera page of every scanner mode: the live picture with the sweeping
// scan frame and the control row, a panel while the camera opens, and the
// unavailable panel (scan from an image still works) when it cannot be used.
// Shown: the camera starts (once) or resumes; hidden or covered: it pauses.
#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace zk {

class KitAnimation;
class ScanController;

class ScanOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kSweepMs = 2000;
    ScanOverlay(ScanController& controller, QWidget* parent = nullptr);
    ~ScanOverlay() override;
    // The frame's side for an available width (unbounded: below zero).
    static int sideFor(int width);
    double sweep() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::unique_ptr<KitAnimation> m_anim;
};

class ScanView : public QWidget {
    Q_OBJECT
public:
    explicit ScanView(ScanController& controller, QWidget* parent = nullptr);
    ~ScanView() override;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void rebuild();
    void place();
    QWidget* controlRow();

    ScanController& m_controller;
    QWidget* m_preview = nullptr;
    QWidget* m_layer = nullptr;  // everything above the picture, made anew per state
    ScanOverlay* m_frame = nullptr;
    QWidget* m_controls = nullptr;
    QWidget* m_panel = nullptr;
    bool m_hidden = false;
    bool m_stale = false;
};

}  // namespace zk
