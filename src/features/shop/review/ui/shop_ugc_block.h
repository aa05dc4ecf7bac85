// The shop's places for reviews: the block of a product's or store's latest
// reviews with the tools under it, the tools row itself (a visitor's rant
// button; the owner's rant count and switches), and the store console's
// reviews page.
//
// Object names: "shop_ugc_" and the type (the block), "shop_ugc_owner_tools",
// "shop_ugc_rant_count", "shop_ugc_settings", "shop_ugc_tab_tools" (the list's
// tools header), "shop_mreview_back",
// "shop_mreview_hint", "shop_mreview_store".
#pragma once

#include "models/content/ugc/ugc_area.h"
#include "page_parts/content/ugc/ui/ugc_area.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace zk {

// What the shop's review places are built from; the start-up fills it from the user-content module.
struct ShopUgcDeps {
    // The type is registered for user content.
    std::function<bool(int type)> typeKnown;
    std::function<UgcArea*(UgcAreaArgs args, QWidget* parent)> area;
    // The rant button of an area; onRanted gets the new rant form area.
    std::function<QWidget*(const UgcAreaData& area, std::function<void(const UgcFormArea& rant)> onRanted,
                           QWidget* parent)>
        rantButton;
    // One switch row; onSwitched gets the area the server returned, none when it sent none.
    std::function<QWidget*(int type, const QString& target, const QString& kind, bool value,
                           std::function<void(std::optional<UgcAreaData>)> onSwitched, QWidget* parent)>
        switchTile;
    // Shows a bottom sheet (taking it) until it closes.
    std::function<void(QWidget* sheet)> showSheet;
    // The signed-in test when the host gives none.
    std::function<bool()> loggedIn;
    // The merchant page's way back.
    std::function<void()> back;
};

class ShopUgcTools : public QWidget {
    Q_OBJECT
public:
    struct Args {
        int type = 0;
        QString target;
        UgcAreaData area;
        std::function<bool()> loggedIn;  // none: the deps' test
        std::function<void(const UgcAreaData&)> onArea;
        std::function<void()> onReload;
    };
    ShopUgcTools(Args args, ShopUgcDeps deps, QWidget* parent = nullptr);

    // The kinds the switch sheet lists, in its order.
    static QStringList switchKinds(const QMap<QString, bool>& switches);
    // What a switch's answer asks of the host.
    static void switched(const Args& args, const QString& kind, const std::optional<UgcAreaData>& area);
    // The owner's switches in a sheet until it closes.
    static QWidget* switchSheet(const Args& args, const ShopUgcDeps& deps, QWidget* parent = nullptr);

private:
    bool signedIn() const;
    void ranted(const UgcFormArea& rant);

    Args m_args;
    ShopUgcDeps m_deps;
};

class ShopUgcBlock : public QWidget {
    Q_OBJECT
public:
    struct Args {
        int type = 0;
        QString target;
        int refresh = 0;
        int limit = 3;
        std::function<bool()> loggedIn;
    };
    ShopUgcBlock(Args args, ShopUgcDeps deps, QWidget* parent = nullptr);

    // The host's reload counter again.
    void setRefresh(int refresh);
    UgcArea* area() const { return m_area; }
    ShopUgcTools* tools() const { return m_tools; }

private:
    void onArea(const UgcAreaData& data);
    void placeTools();
    void reload();

    Args m_args;
    ShopUgcDeps m_deps;
    int m_bump = 0;
    std::optional<UgcAreaData> m_data;
    QVBoxLayout* m_col = nullptr;
    UgcArea* m_area = nullptr;
    QPointer<ShopUgcTools> m_tools;
};

// The tools heading a list of a target's reviews (the store's review tab):
// nothing until the list reports its area, then ShopUgcTools for it; an area
// changed by the tools shows at once, a reload goes to the list.
class ShopUgcToolsHeader : public QWidget {
    Q_OBJECT
public:
    ShopUgcToolsHeader(int type, QString target, ShopUgcDeps deps, std::function<void()> onReload,
                       QWidget* parent = nullptr);
    void setArea(const UgcAreaData& area);
    void setOnReload(std::function<void()> onReload) { m_onReload = std::move(onReload); }
    ShopUgcTools* tools() const { return m_tools; }

private:
    int m_type = 0;
    QString m_target;
    ShopUgcDeps m_deps;
    std::function<void()> m_onReload;
    QVBoxLayout* m_col = nullptr;
    QPointer<ShopUgcTools> m_tools;
};

// The store console's reviews page over the store's review block.
class ShopMReviewView : public QWidget {
    Q_OBJECT
public:
    ShopMReviewView(QString merchantid, ShopUgcDeps deps, QWidget* parent = nullptr);
    void refresh();
    ShopUgcBlock* block() const { return m_block; }

private:
    int m_refresh = 0;
    ShopUgcBlock* m_block = nullptr;
};

}  // namespace zk
