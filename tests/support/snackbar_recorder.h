// A snackbar host for tests: it hands every toast to a callback and keeps the
// banners it was asked for. onToast registers one in the registry.
#pragma once

#include "core/registry.h"
#include "core/snackbar_util.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace zk::test {

class SnackbarRecorder : public SnackbarHost {
public:
    explicit SnackbarRecorder(std::function<void(const QString& text, int kind)> onToast = {})
        : m_onToast(std::move(onToast)) {}
    void toast(const QString& text, int kind) override {
        if (m_onToast) m_onToast(text, kind);
    }
    void banner(const QString& message, const QString& title, BannerOptions) override {
        banners << title + QLatin1Char('|') + message;
    }
    void dismissTag(const QString& tag) override { dismissed << tag; }

    QStringList banners;
    QStringList dismissed;

private:
    std::function<void(const QString&, int)> m_onToast;
};

// Registers a recorder whose toasts go to fn; the registry owns it.
inline SnackbarRecorder& onToast(std::function<void(const QString& text, int kind)> fn) {
    auto recorder = std::make_unique<SnackbarRecorder>(std::move(fn));
    SnackbarRecorder& out = *recorder;
    Registry::instance().put<SnackbarHost>(std::move(recorder));
    return out;
}

}  // namespace zk::test
