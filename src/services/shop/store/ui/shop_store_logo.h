// A store's logo, a square of the given size: its logo picture (cover fit,
// square corners, owned by the merchant, signed through the staff path for
// platform staff) when it has one, else the category icon of its name with the
// picture at the image base joined with the path, the name's letter on a
// coloured tile when either is empty.
#pragma once

#include "services/shop/media/shop_media_ports.h"

#include <QWidget>

#include <optional>

namespace zk {

class UrlMediaCache;

struct ShopStoreLogoArgs {
    QString name;
    std::optional<ShopMedia> logo;
    QString imageBase;  // with imagePath, the icon's picture without a logo
    QString imagePath;
    QString merchantid;
    bool admin = false;  // the viewer is platform staff
    int size = 32;
    ShopMediaPorts ports;
    UrlMediaCache* icons = nullptr;
};

class ShopStoreLogo : public QWidget {
    Q_OBJECT
public:
    explicit ShopStoreLogo(ShopStoreLogoArgs args, QWidget* parent = nullptr);
    // The logo picture is shown (else the category icon).
    bool showsLogo() const { return m_showsLogo; }

private:
    bool m_showsLogo = false;
};

}  // namespace zk
