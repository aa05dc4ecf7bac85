// A web view factory that makes plain widgets and records what the host asks
// of them, for tests of the web host and the web page without a browser.
#pragma once

#include "platform/webview/web_view_port.h"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace zk::test {

// Counts itself in the caller's integer, so a test can see when the last shared owner lets a
// profile go. The integer must outlive the profile.
struct FakeProfile : WebProfile {
    explicit FakeProfile(int* alive) : alive(alive) { ++*alive; }
    ~FakeProfile() override { --*alive; }
    int* alive;
};

// Stays in the live list from construction to destruction. The list holds plain pointers and must
// outlive the view.
struct FakeWebView : EmbeddedWebView {
    FakeWebView(std::shared_ptr<WebProfile> p, WebViewCallbacks c, QWidget* parent, std::vector<FakeWebView*>* live)
        : profile(std::move(p)), cb(std::move(c)), w(new QWidget(parent)), live(live) {
        live->push_back(this);
    }
    ~FakeWebView() override {
        std::erase(*live, this);
        // A Qt parent may have deleted the widget already; the QPointer is then null and the
        // delete does nothing.
        delete w.data();
    }
    QWidget* widget() override { return w; }
    void load(const QUrl& u) override { loads.push_back(u); }
    void reload() override { ++reloads; }
    void setPaused(bool p) override { isPaused = p; }
    bool paused() const override { return isPaused; }
    QImage grab() override { return picture; }
    // The address is the last one asked for, as nothing here navigates by itself.
    QUrl url() const override { return loads.empty() ? QUrl() : loads.back(); }
    QString title() const override { return {}; }

    std::shared_ptr<WebProfile> profile;
    WebViewCallbacks cb;
    QPointer<QWidget> w;
    std::vector<FakeWebView*>* live;
    std::vector<QUrl> loads;
    int reloads = 0;
    bool isPaused = false;
    QImage picture;
};

// Must outlive the views and profiles it makes, since they write to its list and counter when
// destroyed.
struct FakeWebFactory : WebViewFactory {
    std::shared_ptr<WebProfile> newProfile() override {
        ++profilesMade;
        return std::make_shared<FakeProfile>(&profilesAlive);
    }
    std::unique_ptr<EmbeddedWebView> createView(std::shared_ptr<WebProfile> profile, WebViewCallbacks callbacks,
                                                QWidget* parent) override {
        return std::make_unique<FakeWebView>(std::move(profile), std::move(callbacks), parent, &views);
    }
    // The newest view still alive, or null; the caller does not own it.
    FakeWebView* last() const { return views.empty() ? nullptr : views.back(); }

    std::vector<FakeWebView*> views;
    int profilesMade = 0;
    int profilesAlive = 0;
};

}  // namespace zk::test
