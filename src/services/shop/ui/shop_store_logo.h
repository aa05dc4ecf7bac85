// A store's logo at a given size: its logo picture (cover fit, owned by the
// merchant) when it has one, else the category icon of its name.
#pragma once

#include "services/shop/shop_media_ports.h"

#include <QWidget>

#include <optional>

namespace zk {

class UrlMediaCache;

struct ShopStoreLogoArgs {
    QString name;
    std::optional<ShopMedia> logo;
    QString imagePath;  // the icon's picture without a logo; "" for the letter
    QString merchantid;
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
