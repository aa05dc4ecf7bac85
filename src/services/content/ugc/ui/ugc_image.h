// One user-content picture by address, through the thumbnail or the full-size
// cache: at once when the cache holds its bytes and its decoded picture, else
// loaded from the next turn on (a picture made and dropped in one turn, as in
// a row made only to be measured, asks for nothing; a late reply for an old
// address is dropped) and decoded, no larger than its cap, on the caches'
// decoder threads; a not-available mark when loading gave nothing. Its scaled,
// rounded picture for the cell is made there too and kept by the cache per
// size (made again on the drawing thread only for a size it has not seen), so
// a frame only copies it. Object name "ugc_image".
#pragma once

#include "core/clock.h"
#include "core/media_cache/download_cancel.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

namespace zk {

class KitAnimation;
class UrlMediaCache;
class UrlMediaCaches;

enum class UgcImageFit { cover, contain };

struct UgcImageArgs {
    QString url;
    bool full = false;
    UgcImageFit fit = UgcImageFit::cover;
    int cap = 1080;
    int radius = 0;  // rounded corners
};

class UgcImage : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kFadeMs = 220;
    enum class State { loading, shown, broken };

    // caches: null, nothing loads (the not-available mark).
    UgcImage(UrlMediaCaches* caches, UgcImageArgs args, QWidget* parent = nullptr, TimeSource time = {});
    ~UgcImage() override;

    // Starts over (the running load cancelled) when the address or the cache changes.
    void setArgs(UgcImageArgs args);
    const UgcImageArgs& args() const { return m_args; }
    State state() const;
    // The loaded bytes; none while loading or after a failure.
    const std::optional<QByteArray>& bytes() const { return m_bytes; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    UrlMediaCache* cache() const;
    void start();
    QCoro::Task<> load(QString url, DownloadCancel cancel);
    // decoded: the bytes' picture when it was decoded already.
    void show(std::optional<QByteArray> bytes, bool fade, std::optional<QImage> decoded = std::nullopt);
    void setImage(QImage image);
    // The picture scaled, placed and rounded for the widget's size, made once per size.
    const QImage& drawn();

    UrlMediaCaches* m_caches;
    UgcImageArgs m_args;
    std::optional<QByteArray> m_bytes;
    QImage m_image;
    QImage m_drawn;
    bool m_failed = false;
    std::optional<DownloadCancel> m_cancel;
    std::unique_ptr<KitAnimation> m_fade;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace zk
