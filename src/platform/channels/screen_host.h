// This host's native side of the screen channel: the privacy mask is wanted
// while a page holds something sensitive on screen. The window (DesktopPrivacyMask)
// covers itself while the mask is wanted and the window is not the active one
// (it lost the focus, is minimised or is being switched away from), since that
// is when other programs and the task switcher capture it. Keeping the window
// out of screenshots and showing a badge are not possible here (hostScreenFacts).
#pragma once

#include "core/rx.h"

#include <QObject>
#include <QString>

namespace zk {

class ScreenHost : public QObject {
    Q_OBJECT
public:
    explicit ScreenHost(QObject* parent = nullptr);
    // Unregisters the native side.
    ~ScreenHost() override;

    // True while a page asks for the privacy mask ("setPrivacyMask").
    const Rx<bool>& maskRequested() const { return m_maskRequested; }

private:
    Rx<bool> m_maskRequested{false};
};

}  // namespace zk
