/*
 * Wraps one child in a layout without margins and switches the child's visibility whenever the
 * shared flag in kitPorts reports a change. The static pair reads and writes that same flag.
 */
#include "widgets/ui/hide_during_video_fullscreen.h"

#include "widgets/kit_ports.h"

#include <QVBoxLayout>

namespace zk {

const Rx<bool>& HideDuringVideoFullscreen::fullscreen() { return kitPorts().videoFullscreen(); }
void HideDuringVideoFullscreen::setFullscreen(bool on) { kitPorts().setVideoFullscreen(on); }

HideDuringVideoFullscreen::HideDuringVideoFullscreen(QWidget* child, QWidget* parent)
    : QWidget(parent), m_child(child) {
    setObjectName(QStringLiteral("hide_during_video_fullscreen"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    if (m_child) {
        // Keep the child's place in the layout while it is hidden.
        QSizePolicy sp = m_child->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        m_child->setSizePolicy(sp);
        box->addWidget(m_child);
    }
    // The wrapper itself stays shown, so the retained size still counts in the layout around it. A
    // null child leaves an empty wrapper.
    kitPorts().videoFullscreen().subscribe(this, [this](bool on) {
        if (m_child) m_child->setVisible(!on);
    });
}

}  // namespace zk
