// "/shop/home": the buyer's frame of the marketplace, four tabs (shop home,
// messages, cart, me) in a stack over the shop's bottom bar, with the scan
// button in its middle while the home bar has the scan cell. A tab's page is
// built the first time it is shown and kept while others are; a guest who
// taps a tab that needs an account goes to the login, which comes back to
// that tab. A sign-out drops the messages, cart and me pages and shows home.
//
// Object names: "shop_shell"; the bar's items "shop_tab_0" to "shop_tab_3";
// the scan button "shop_tab_scan"; the tab pages "shop_shell_page_0" to "_3".
#pragma once

#include "core/rx.h"
#include "features/shop/shell/ui/shop_shell_parts.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QStackedWidget;
class QVBoxLayout;

namespace zk {

struct ShopShellArgs {
    const ShopShellParts* parts = nullptr;  // must outlive the shell
    bool embedded = false;                  // the guest shell's body: the home body without its frame
    std::optional<int> tab;                 // the first tab; none: the route's "tab"
    QString routeTab;                       // the route parameter "tab", "" when none
    // Decides who counts as signed in; none: the session, which the shell then watches.
    std::function<bool()> loggedIn;
};

class ShopShellView : public QWidget {
    Q_OBJECT
public:
    explicit ShopShellView(ShopShellArgs args, QWidget* parent = nullptr);
    ~ShopShellView() override;

    int tab() const { return m_tab; }
    bool built(int tab) const { return m_built.contains(tab); }
    // The page of a tab while it is built and allowed; null otherwise.
    QWidget* page(int tab) const;
    const Rx<int>& cartRefresh() const { return m_cartRefresh; }

    // A tap on the bar (or the me tab's cart row).
    void onTab(int tab);

private:
    bool loggedIn() const;
    void rebuild();
    void rebuildBar();
    void onAuth();
    QWidget* buildTab(int tab);

    ShopShellArgs m_args;
    int m_tab = 0;
    QSet<int> m_built;
    Rx<int> m_cartRefresh{0};
    std::shared_ptr<ShopMsgSource> m_msg;
    QStackedWidget* m_stack = nullptr;
    std::array<QPointer<QWidget>, 4> m_pages;
    std::array<bool, 4> m_pageIsReal{};
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_bar;
};

}  // namespace zk
