// The user's stores: the transfers and invitations to answer, one card per
// store (opening its console, with a way to its public page), the closed
// stores folded in one card, the clone jobs row and the open-store button.
// Pull down to reload.
#pragma once

#include "core/clock.h"
#include "models/shop/common/shop_media.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace zk {

class ShopMineController;

struct ShopMineViewParts {
    // A store's logo at a size, from its id, name and picture.
    std::function<QWidget*(const QString& merchantid, const QString& name, const std::optional<ShopMedia>& logo, int size)>
        logo;
    TimeSource time = TimeSource::system();
};

class ShopMineView : public QWidget {
    Q_OBJECT
public:
    ShopMineView(ShopMineController& controller, ShopMineViewParts parts, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* body();

    ShopMineController& m_controller;
    ShopMineViewParts m_parts;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
};

}  // namespace zk
