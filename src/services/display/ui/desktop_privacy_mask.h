// Covers the whole window while the desktop shell asks for privacy, absorbing
// every click. Without a registered DesktopShellService it never shows. It stays
// above the overlay's layers (dialogs and cards) as well.
// Object name: "desktop_privacy_mask".
#pragma once

#include <QWidget>

namespace zk {

class DesktopPrivacyMask : public QWidget {
    Q_OBJECT
public:
    // Fills parent (the window's central widget) and follows its size.
    explicit DesktopPrivacyMask(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setCovering(bool on);
};

}  // namespace zk
