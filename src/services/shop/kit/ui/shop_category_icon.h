// The square icon of a shop category: its picture from the shop icon cache
// when one can be had, else a coloured tile with the first letter of the
// name (the same name always gets the same colour), so it is never blank.
// Only plain https addresses are loaded; bytes given by the caller win.
//
// Object names: "shop_icon_image", "shop_icon_letter" (the shown one).
#pragma once

#include "core/media_cache/download_cancel.h"

#include <QByteArray>
#include <QImage>
#include <QRgb>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

namespace zk {

class UrlMediaCache;

struct ShopCategoryIconArgs {
    QString name;
    QString url;
    int size = 40;
    std::optional<QByteArray> bytes;
    UrlMediaCache* cache = nullptr;  // UrlMediaCaches::shopIcons(); none: never loads
};

class ShopCategoryIcon : public QWidget {
    Q_OBJECT
public:
    static const std::array<QRgb, 9>& tones();
    static QRgb toneOf(const QString& name);
    static QString letterOf(const QString& name);

    explicit ShopCategoryIcon(ShopCategoryIconArgs args, QWidget* parent = nullptr);
    ~ShopCategoryIcon() override;
    // A new URL restarts the load; a new name only recolours the tile.
    void setArgs(ShopCategoryIconArgs args);
    bool showsImage() const;
    // The URL loaded: "" when it is refused.
    QString acceptedUrl() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void start();
    QCoro::Task<> load(QString url, DownloadCancel cancel);
    const QImage& image() const;

    ShopCategoryIconArgs m_args;
    std::optional<QByteArray> m_loaded;
    mutable std::optional<QImage> m_decoded;
    std::optional<DownloadCancel> m_cancel;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace zk
