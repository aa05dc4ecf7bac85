// The busy indicator of pages: the app logo in a 72-point box with a halo that
// pulses around it and an optional caption below. It stays invisible for its
// delay after it is made, so quick loads never flash it.
//
// Object names: "app_logo_busy"; the caption takes the given key.
#pragma once

#include <QWidget>

class QLabel;
class QTimer;
class QVariantAnimation;

namespace zk {

struct AppLogoBusyArgs {
    QString caption;
    QString captionKey;
    int boxSize = 72;
    int delayMs = 0;
};

class AppLogoBusy : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHaloPeriodMs = 1600;

    explicit AppLogoBusy(AppLogoBusyArgs args = {}, QWidget* parent = nullptr);

    // True once the delay has passed.
    bool isShown() const { return m_shown; }
    bool haloRunning() const;
    // Reduced motion: the halo stops and goes back to its start.
    void setReducedMotion(bool reduced);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class Box;
    void reveal();
    void syncHalo();

    Box* m_box;
    QLabel* m_caption = nullptr;
    QTimer* m_delay = nullptr;
    QVariantAnimation* m_halo;
    bool m_shown = false;
    bool m_reduced = false;
};

}  // namespace zk
