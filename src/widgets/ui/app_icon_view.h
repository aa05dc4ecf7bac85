// The icon of an app: its picture from the registered AppIconSource (memory
// first, so a cached icon shows in the first frame), a letter tile while there
// is none, in a square with corners rounded by a fifth of its side, framed by
// IconBadges (the verified mark, an optional tappable add mark).
//
// Object names: "app_icon"; the marks as IconBadges names them.
#pragma once

#include "core/media_cache/download_cancel.h"
#include "widgets/ui/icon_badges.h"

#include <QByteArray>

#include <functional>
#include <optional>

namespace zk {

struct AppIconArgs {
    QString url;
    QString name;
    int size = 44;
    bool verified = false;
    std::function<void()> onAdd{};
    bool keepRoom = false;  // as IconBadgesArgs::keepRoom
};

namespace app_icon_view_detail {
class Tile;
}

class AppIconView : public IconBadges {
    Q_OBJECT
public:
    explicit AppIconView(AppIconArgs args, QWidget* parent = nullptr);
    ~AppIconView() override;

    // The letter of the tile: the first whole character of the trimmed name, "?" for none.
    static QString letterOf(const QString& name);

    const QString& url() const { return m_url; }
    bool hasPicture() const;
    // Another URL: the memory copy at once, else the letter tile until the load ends.
    void setUrl(const QString& url);

private:
    void showMemory();
    void load();
    void cancel();

    QString m_url;
    app_icon_view_detail::Tile* m_tile;
    std::optional<DownloadCancel> m_cancel;
};

}  // namespace zk
