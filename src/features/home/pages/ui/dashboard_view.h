// The dashboard's page: the home header on top; below it one scroll view with
// the favourites card, the pinned news tab header (the feed's tabs, or the
// single "news" tab, and the compose button) and the news feed's sections. A mouse drag scrolls the page like a finger; dragging
// down at the top edge pulls out the band that opens the recent panel.
//
// Object names: "dashboard_view", "dashboard_scroll", "dashboard_pull_band"
// (its text "dashboard_pull_text"), "dashboard_tabs", "news-tops" (the feed's
// strip), "news_compose", "dashboard_header" (the plain header without the
// home header part).
#pragma once

#include "layout/ui/home_page_parts.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPropertyAnimation;
class QScrollArea;
class QVBoxLayout;

namespace zk {

class DashboardController;

class DashboardView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScrollTopMs = 250;
    static constexpr int kDragSlop = 4;  // pixels a press moves before it drags

    DashboardView(DashboardController& controller, const HomePageParts& parts, QWidget* parent = nullptr);
    ~DashboardView() override;

    QScrollArea* scrollArea() const { return m_scroll; }
    QWidget* tabsHeader() const { return m_tabs; }
    // The height of the pull band now (progress × 80).
    int bandHeight() const;
    // Scrolls to the top in 250 ms (only while the page is shown).
    void scrollToTop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildBand();
    void buildTabs();
    void layoutLayers();
    void applyPull();
    void reportScroll();
    void release();

    DashboardController& m_controller;
    const HomePageParts& m_parts;
    QWidget* m_stack = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_placeholder = nullptr;  // where the pinned header sits in the content
    QWidget* m_tabs = nullptr;
    QWidget* m_tabsBody = nullptr;
    QWidget* m_band = nullptr;
    QLabel* m_bandIcon = nullptr;
    QLabel* m_bandText = nullptr;
    QPointer<QWidget> m_pill;
    QPropertyAnimation* m_toTop = nullptr;
    bool m_restored = false;
    // The mouse drag: where it started, the scroll offset then, and whether it
    // moved far enough to drag or pulls the band.
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_pulling = false;
    QPoint m_pressAt;
    int m_pressValue = 0;
};

}  // namespace zk
