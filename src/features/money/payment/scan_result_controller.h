// The page of a scanned text no feature claimed ("/main/scan_result"): shows
// it and copies it through the clipboard guard, which clears it again.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"

#include <QString>

#include <any>
#include <functional>
#include <memory>

namespace zk {

class PageChrome;
class SecureClipboard;
class ShellChrome;
class ShellSlot;

struct ScanResultDeps {
    SecureClipboard* clipboard = nullptr;  // none: copying says it cannot
    std::function<void(QString key, MessageType type)> toast;
    const ShellSlot* shell = nullptr;  // the "/main" shell
    PageChrome* chrome = nullptr;
};

class ScanResultController : public BaseController {
    Q_OBJECT
public:
    // argument: the route's; anything but a text shows as empty.
    ScanResultController(ScanResultDeps deps, const std::any& argument, QObject* parent = nullptr);
    ~ScanResultController() override;

    void onInit() override;
    const QString& text() const { return m_text; }
    bool canCopy() const { return !m_text.isEmpty(); }
    void copy();

private:
    ScanResultDeps m_deps;
    std::unique_ptr<ShellChrome> m_ownChrome;
    QString m_text;
};

}  // namespace zk
