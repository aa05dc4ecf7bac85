// The all-networks list of the wallet home: one section per network, and on
// their left a narrow rail with one cell per network (chain icon and name).
// The rail sticks below the pinned header while the sections scroll past in
// the enclosing scroll area, highlights the section being read (scroll spy)
// and scrolls the sections to a network when its cell is tapped (an animated
// jump that keeps the tapped cell highlighted until the user scrolls).
//
// Object names: "wallet_all_rail" (the rail's own scroll area),
// "wallet_all_assets" (the column of sections), "wallet_section_" + key (a
// section's title), "wallet_rail_" + key (a cell), "wallet_rail_name_" + key.
#pragma once

#include "core/clock.h"
#include "models/wallet/common/wallet_config.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace zk {

class KitAnimation;

namespace wallet_asset_rail_detail {
class Cell;
}

// What a rebuilt home hands its new rail so the highlight and a settled jump survive.
struct WalletRailMemory {
    QString current;
    QString lock;
    std::optional<int> lockPixels;  // mid-jump: the jump's target, where the rebuilt page should stand
};

struct WalletAssetRailArgs {
    QList<WalletNetwork> sections;
    std::function<QWidget*(int index)> sectionBuilder;  // the body of section i
    int pinnedTop = 0;                                  // pinned header above this in the same scroll area
    int bottomGap = 32;
    int frameMax = 960;  // the content-width limit the rail and sections are centred in
    std::optional<TimeSource> time;  // none: the kit's clock
    WalletRailMemory memory;
};

class WalletAssetRail : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRailWidth = 80;
    static constexpr int kGap = 8;
    static constexpr int kEndGap = 16;
    static constexpr qint64 kJumpMs = 300;
    static constexpr qint64 kRevealMs = 200;

    explicit WalletAssetRail(WalletAssetRailArgs args, QWidget* parent = nullptr);
    ~WalletAssetRail() override;

    // Other networks: the highlight follows the locked or highlighted network by key.
    void setSections(QList<WalletNetwork> sections, std::function<QWidget*(int)> builder);

    int current() const { return m_current; }
    QString currentKey() const;
    bool locked() const { return m_lockKey.has_value(); }
    bool animating() const { return m_animating; }
    WalletRailMemory memory() const;
    // A tap on cell index.
    void jump(int index);
    // The outer positions at which each title sits below the pinned header; none before layout.
    std::optional<QList<double>> sectionOffsets();
    // Where the rail sits in this widget (empty when it has no room).
    QRect railRect() const;
    QScrollArea* rail() const { return m_rail; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    void attach();
    void onScroll();
    void spy();
    void unlock();
    void setCurrent(int index);
    void revealCell();
    void place();
    void spySoon();
    int outerPixels() const;

    QList<WalletNetwork> m_sections;
    std::function<QWidget*(int)> m_builder;
    int m_pinnedTop;
    int m_bottomGap;
    int m_frameMax;
    TimeSource m_time;

    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentCol = nullptr;
    QScrollArea* m_rail = nullptr;
    QWidget* m_cellColumn = nullptr;
    QVBoxLayout* m_cellCol = nullptr;
    QHash<QString, QPointer<QLabel>> m_titles;
    QHash<QString, QPointer<wallet_asset_rail_detail::Cell>> m_cells;
    QPointer<QScrollArea> m_outer;
    QPointer<QWidget> m_viewport;  // m_outer's viewport, watched for resizes

    int m_current = 0;
    std::optional<QString> m_lockKey;
    bool m_animating = false;
    std::optional<int> m_lockPixels;
    bool m_driving = false;  // the jump itself moves the outer position
    std::optional<QList<double>> m_offsets;
    int m_offsetsMax = -1;
    int m_offsetsViewport = -1;
    bool m_spyQueued = false;
    int m_jumpFrom = 0;
    int m_jumpTo = 0;
    int m_revealFrom = 0;
    int m_revealTo = 0;
    std::unique_ptr<KitAnimation> m_jump;
    std::unique_ptr<KitAnimation> m_reveal;
};

}  // namespace zk
