// One news picture by address, through the news thumbnail or full-size cache:
// at once from memory, else loaded (a late reply for an old address, after a
// cancel or after the image went is dropped); decoded no larger than its cap;
// a placeholder with a not-available mark when the address is empty or
// loading or decoding gave nothing. A failed picture is not asked for again
// until its inputs change. Object name "news_image".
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

enum class NewsImageFit { cover, contain };

struct NewsImageArgs {
    QString url;
    bool full = false;  // the full-size cache, else the thumbnails
    NewsImageFit fit = NewsImageFit::cover;
    int cap = 1080;  // decode bound in either direction, pixels
    int radius = 0;
    QString label;        // accessibility text
    bool persist = true;  // the cache may keep the bytes on disk
};

class NewsImage : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kFadeMs = 220;
    enum class State { loading, shown, failed };

    // caches null: nothing loads (the placeholder with its mark).
    NewsImage(UrlMediaCaches* caches, NewsImageArgs args, QWidget* parent = nullptr, TimeSource time = {});
    ~NewsImage() override;

    // Starts over when the address, the cache or persist changes.
    void setArgs(NewsImageArgs args);
    const NewsImageArgs& args() const { return m_args; }
    State state() const;
    // Loaded or failed, and its fade-in (if any) has ended.
    bool settled() const;
    const QImage& image() const { return m_image; }

Q_SIGNALS:
    void stateChanged();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    UrlMediaCache* cache() const;
    void start();
    QCoro::Task<> load(QString url, DownloadCancel cancel, bool persist);
    void show(std::optional<QByteArray> bytes, bool fade);

    UrlMediaCaches* m_caches;
    NewsImageArgs m_args;
    std::optional<QByteArray> m_bytes;
    QImage m_image;
    bool m_failed = false;
    std::optional<DownloadCancel> m_cancel;
    std::unique_ptr<KitAnimation> m_fade;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace zk
