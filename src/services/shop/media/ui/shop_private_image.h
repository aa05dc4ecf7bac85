// A private shop picture (payment screenshots, refund proofs, documents): a
// square tile whose bytes a caller's loader fetches, and a full-window viewer
// to pan and zoom it. The bytes live in one buffer the tile owns and lends to
// its viewer; they are never cached (no QPixmapCache, no disk) and are
// zero-filled when the tile goes, also when they arrive after it went.
//
// Object names: keyPrefix + "_thumb" (the tile), "_failed", "_viewer",
// "_viewer_close".
#pragma once

#include "services/shop/media/ui/kyc_image.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QGraphicsView;
class QLabel;
class QToolButton;

namespace zk {

class AppInlineSpinner;

using ShopPrivateLoader = std::function<QCoro::Task<std::optional<QByteArray>>()>;

// Zero-fills the bytes where they are (every copy sharing the buffer sees zeros) and empties them.
void wipeShopPrivateImage(QByteArray& bytes);

struct ShopPrivateImageArgs {
    std::function<void()> onShown;  // once, after the first frame that shows the picture
    ShopPrivateLoader loader;
    int size = 72;  // the width; the height too unless given
    QString label;
    QString keyPrefix;
    std::function<void()> onFailed = {};  // when the loader gave no bytes, or bytes that are no picture
    int height = 0;
    bool fit = false;  // the whole picture inside the box, not covering it
};

class ShopPrivateImageViewer;

class ShopPrivateImage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThumbSide = kKycPageSide;

    explicit ShopPrivateImage(ShopPrivateImageArgs args, QWidget* parent = nullptr);
    ~ShopPrivateImage() override;

    bool hasBytes() const { return !m_bytes.isEmpty(); }
    bool failed() const { return m_failed; }
    // Lent, never copied: valid while the tile lives.
    const QByteArray& bytes() const { return m_bytes; }
    // Opens the viewer over the window (only with bytes); null otherwise.
    ShopPrivateImageViewer* openViewer();
    ShopPrivateImageViewer* viewer() const { return m_viewer; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QCoro::Task<> fetch();
    void refresh();

    ShopPrivateImageArgs m_args;
    QByteArray m_bytes;
    QImage m_image;
    bool m_failed = false;
    bool m_shown = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    AppInlineSpinner* m_spinner = nullptr;
    QLabel* m_broken = nullptr;
    QPointer<ShopPrivateImageViewer> m_viewer;
};

class ShopPrivateImageViewer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kViewSide = kKycViewerSide;

    // bytes: the tile's, borrowed while the viewer is open.
    ShopPrivateImageViewer(const QByteArray& bytes, const QString& label, const QString& keyPrefix, QWidget* parent);
    ~ShopPrivateImageViewer() override;
    bool hasImage() const { return !m_image.isNull(); }
    QGraphicsView* view() const { return m_view; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void fit();

    QImage m_image;
    QGraphicsView* m_view = nullptr;
    QToolButton* m_close = nullptr;
};

}  // namespace zk
