// The "/web" page: reports where the web content belongs, shows the last
// screenshot while the live view is hidden, offers the more sheet (share,
// copy link, open in browser, refresh) and, while the sheet is open, catches
// every tap over the page so none reaches the web content.
#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace zk {

class VisibilityGate;
class WebHostRouter;
class WebPageState;

class WebPageView : public QWidget {
    Q_OBJECT
public:
    WebPageView(WebHostRouter* router, QWidget* parent = nullptr);
    ~WebPageView() override;

    WebPageState& state() const { return *m_state; }
    QWidget* tapCatcher() const { return m_catcher; }
    QLabel* snapshot() const { return m_snapshot; }
    // Opens the more sheet (the capsule's "more").
    void showMore();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report();
    void syncSnapshot();

    WebHostRouter* m_router;
    std::unique_ptr<WebPageState> m_state;
    QWidget* m_area = nullptr;
    QLabel* m_snapshot = nullptr;
    QWidget* m_catcher = nullptr;
};

// What the more sheet shows in place of its page header (the card of the
// public app open in the host); start-up registers it. A null widget, or no
// registration, keeps the page header.
struct WebMoreHeader {
    std::function<QWidget*(QWidget* parent)> build;
};

// The sheet's content for url and title; each item closes the sheet first.
QWidget* buildWebMoreSheet(const QString& url, const QString& title, std::function<void()> reload,
                           std::function<void()> closeSheet);

}  // namespace zk
