// The one component that shows a shop picture: at once from memory when the
// bytes are there, else after loading them through the store; a processing
// notice while the server still works on an upload (looked at again after
// 10 s when the caller asks for it); a placeholder with a retry button when
// loading gave nothing; the name's first letter or a no-picture icon without
// a picture. Callbacks run after the frame, never while drawing.
//
// Object names: "shop_media_image", "shop_media_pending", "shop_media_retry".
#pragma once

#include "core/clock.h"
#include "core/media_cache/download_cancel.h"
#include "services/shop/media/shop_media_ports.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QToolButton;

namespace zk {

struct ShopMediaImageArgs {
    std::optional<ShopMedia> media;
    QString name;
    std::optional<int> size;  // none: the parent's size
    QString merchantid;
    QString productid;
    bool admin = false;
    std::optional<ShopMediaRef> owner;
    bool full = false;
    int radius = 0;
    std::function<void()> onPendingTimeout;  // none: no 10-s re-check
    std::function<void(bool shown)> onResult;
    ShopMediaPorts ports;
};

class ShopMediaImage : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kPendingRecheckMs = 10'000;
    enum class State { none, loading, pending, shown, failed };

    explicit ShopMediaImage(ShopMediaImageArgs args, QWidget* parent = nullptr);
    ~ShopMediaImage() override;

    // A new configuration; loads again unless the key, size flag, pending flag and URL stay.
    void setArgs(ShopMediaImageArgs args);
    const ShopMediaImageArgs& args() const { return m_args; }
    ShopMediaRef owner() const;
    State state() const;
    // The placeholder's letter, or "" for the no-picture icon.
    static QString letterOf(const QString& name);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void start();
    QCoro::Task<> load(ShopMedia media, DownloadCancel cancel);
    void report(bool shown);
    void layoutChildren();
    bool pending() const;

    ShopMediaImageArgs m_args;
    std::optional<QByteArray> m_bytes;
    QImage m_image;
    bool m_decoded = false;
    bool m_failed = false;
    bool m_errorReported = false;
    bool m_shownReported = false;
    std::optional<DownloadCancel> m_cancel;
    std::unique_ptr<OneShotTimer> m_pendingTimer;
    QLabel* m_pendingText = nullptr;
    QToolButton* m_retry = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace zk
