// The selectable option tile the wallet's pickers are built from (visibility,
// payer source, network): a rounded card with an optional leading picture,
// the title and a subtitle, an optional trailing icon and, when selected, the
// skin-coloured border and check mark. A disabled tile is dimmed but still
// runs its action; a tile without one does nothing.
#pragma once

#include <QAbstractButton>
#include <QIcon>

#include <functional>

class QGraphicsOpacityEffect;

namespace zk {

struct WalletChoiceTileArgs {
    QString title;
    QWidget* subtitle = nullptr;  // the tile takes it
    bool selected = false;
    std::function<void()> onTap;
    bool disabled = false;
    QWidget* leading = nullptr;  // the tile takes it
    QIcon trailing;
    QString key;  // objectName
};

class WalletChoiceTile : public QAbstractButton {
    Q_OBJECT
public:
    explicit WalletChoiceTile(WalletChoiceTileArgs args, QWidget* parent = nullptr);

    bool selected() const { return m_selected; }
    bool dimmed() const { return m_dimmed; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool m_selected = false;
    bool m_dimmed = false;
};

// A muted 12-point line for a tile's subtitle.
QWidget* walletTileSubtitle(const QString& text);

}  // namespace zk
