// The "/web" page: reports where the web content belongs, shows the last
// screenshot while the live view is hidden, offers the more sheet (share,
// copy link, open in browser, refresh) and, while the sheet is open, catches
// every tap over the page so none reaches the web content.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace zk {

class OverlayHost;
class WebPageController;

// What the page shows beside its controller.
struct WebPageViewParts {
    // The window's overlay, where the more sheet opens; null: no sheet.
    OverlayHost* overlay = nullptr;
    // The card shown in place of the sheet's page header; null, or a null
    // widget, keeps the page header.
    std::function<QWidget*(QWidget* parent)> moreHeader;
};

class WebPageView : public QWidget {
    Q_OBJECT
public:
    // Owns controller.
    WebPageView(std::unique_ptr<WebPageController> controller, WebPageViewParts parts, QWidget* parent = nullptr);
    ~WebPageView() override;

    WebPageController& controller() const { return *m_ctrl; }
    QWidget* tapCatcher() const { return m_catcher; }
    QLabel* snapshot() const { return m_snapshot; }
    // Opens the more sheet (the capsule's "more").
    void showMore();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report();
    void syncSnapshot();

    std::unique_ptr<WebPageController> m_ctrl;
    WebPageViewParts m_parts;
    QWidget* m_area = nullptr;
    QLabel* m_snapshot = nullptr;
    QWidget* m_catcher = nullptr;
};

// What the more sheet shows in place of its page header (the card of the
// public app open in the host); the home area builds it and start-up hands its
// builder to the page (WebPageViewParts::moreHeader). A null widget, or no
// builder, keeps the page header.
struct WebMoreHeader {
    std::function<QWidget*(QWidget* parent)> build;
};

// The sheet's content for url and title; each item closes the sheet first.
// header: the card in place of the page header (see WebPageViewParts::moreHeader).
// openInBrowser: what "open in browser" does (none: nothing).
QWidget* buildWebMoreSheet(const QString& url, const QString& title,
                           const std::function<QWidget*(QWidget* parent)>& header, std::function<void()> reload,
                           std::function<void()> closeSheet, std::function<void()> openInBrowser = {});

}  // namespace zk
