// The media of a stored post under its text: pictures and videos as a
// compact grid of thumbnails, voice clips as players below it. A thumbnail
// opens through the host's gallery or video hook; without the hook of its
// kind it does not react. Cells are "ugc-media-<index>".
#pragma once

#include "core/clock.h"
#include "models/content/ugc/ugc_post.h"
#include "services/content/ugc/ugc_media_hooks.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace zk {

class AppVoiceClip;
class AppVoicePlayback;
class UgcImage;
class UrlMediaCaches;
struct UgcHooks;

struct UgcMediaStripPorts {
    UrlMediaCaches* caches = nullptr;      // null: cells show their placeholder
    UgcImagesHook images;                  // the host's gallery; none: images do not open
    UgcVideoHook video;                    // the host's video page; none: videos do not open
    AppVoicePlayback* playback = nullptr;  // null: the kit's
    TimeSource time;                       // the pictures' fade
};

// One thumbnail of the grid.
class UgcMediaCell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 6;
    // onTap: none when the medium cannot be opened.
    UgcMediaCell(UgcMedia media, int index, QString address, UrlMediaCaches* caches, std::function<void()> onTap,
                 QWidget* parent = nullptr, TimeSource time = {});
    const UgcMedia& media() const { return m_media; }
    int index() const { return m_index; }
    bool tappable() const { return static_cast<bool>(m_onTap); }
    // The picture, or null when the placeholder shows.
    UgcImage* image() const { return m_image; }
    void tap();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    class Marks;
    UgcMedia m_media;
    int m_index;
    std::function<void()> m_onTap;
    UgcImage* m_image = nullptr;
    QWidget* m_marks = nullptr;
};

// The ports of a strip from the module's hooks (as they are now) and the picture caches.
UgcMediaStripPorts ugcMediaStripPorts(const UgcHooks& hooks, UrlMediaCaches* caches);

class UgcMediaStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kVoiceGap = 6;
    UgcMediaStrip(QList<UgcMedia> media, QString mediaBase, UgcMediaStripPorts ports, QWidget* parent = nullptr);

    // The strip takes no room: no images, videos or voice clips.
    bool isEmptyStrip() const { return m_cells.isEmpty() && m_clips.isEmpty(); }
    QList<UgcMediaCell*> cells() const;
    QList<AppVoiceClip*> clips() const;
    // Opens the visual medium at index through its hook.
    void open(int index);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void place(int width);
    int gridHeight(int width) const;

    QList<UgcMedia> m_visual;
    QList<UgcMedia> m_voice;
    QString m_base;
    UgcMediaStripPorts m_ports;
    QList<QPointer<UgcMediaCell>> m_cells;
    QList<QPointer<AppVoiceClip>> m_clips;
};

}  // namespace zk
