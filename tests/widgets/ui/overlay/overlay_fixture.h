// A window with an overlay host over its central widget, the themes registered
// in a fresh registry and a snackbar presenter with shortened times.
#pragma once

#include "core/kv_box.h"
#include "widgets/kit_ports.h"
#include "core/registry.h"
#include "core/rx.h"
#include "support/test_util.h"
#include "themes/themes.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/overlay/snackbar_card.h"
#include "widgets/ui/overlay/snackbar_presenter.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace zk::overlay_test {

class OverlayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        KvBox::setDirectory(m_dir.path());
        m_themes = Registry::instance().put(std::make_unique<Themes>(), {}, true);
        m_window = std::make_unique<QWidget>();
        m_central = new QWidget(m_window.get());
        m_window->resize(800, 600);
        m_central->resize(800, 600);
        m_window->show();
        m_host = new OverlayHost(m_central);
        Registry::instance().bind<OverlayHost>(m_host);
        kitPorts().overlay = m_host;
        // A test that deletes the host leaves the kit without an overlay, as the app's window does.
        QObject::connect(m_host, &QObject::destroyed, [] { kitPorts().overlay = nullptr; });
        // Toasts need the skin: while the registry holds none, nothing shows.
        m_presenter = std::make_unique<SnackbarPresenter>(
            m_host, &m_foreground, [] { return Registry::instance().isRegistered<Themes>(); });
        m_presenter->setAnimations(false);
        Registry::instance().bind<SnackbarHost>(m_presenter.get(), {}, false, m_presenter.get());
    }

    void TearDown() override {
        kitPorts().overlay = nullptr;
        m_presenter.reset();
        m_window.reset();
        QApplication::processEvents();
        Registry::instance().clear();
    }

    // Cards leave after a few milliseconds.
    void quickCards() { m_presenter->setTimeScale(0.001); }

    SnackbarCard* current() const { return m_presenter->current(); }

    // Spins until the widget is deleted (deferred deletes run too).
    [[nodiscard]] static bool gone(const QPointer<SnackbarCard>& card) {
        return test::spinUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return card.isNull();
        });
    }

public:
    QTemporaryDir m_dir;
    Themes* m_themes = nullptr;
    std::unique_ptr<QWidget> m_window;
    QWidget* m_central = nullptr;
    OverlayHost* m_host = nullptr;
    std::unique_ptr<SnackbarPresenter> m_presenter;
    Rx<bool> m_foreground{true};
};

}  // namespace zk::overlay_test
