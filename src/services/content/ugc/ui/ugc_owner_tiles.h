// The owner's switch row of one kind of content (UgcSwitchTile) and a
// target's rant button (UgcRantButton), drawn over their controls.
//
// Object names: "ugc-switch-" and the kind key (the row), its "app_switch";
// "ugc-rant" (the button); "ugc_busy" while a call runs.
#pragma once

#include "core/clock.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class AppInlineSpinner;
class AppSwitch;
class UgcRantControl;
class UgcSwitchControl;

class UgcSwitchTile : public QWidget {
    Q_OBJECT
public:
    // The tile owns the control; the control's call outlives neither.
    UgcSwitchTile(UgcSwitchControl* control, TimeSource time = {}, QWidget* parent = nullptr);
    UgcSwitchControl& control() const { return *m_control; }
    AppSwitch* toggle() const { return m_switch; }

private:
    void sync();

    UgcSwitchControl* m_control;
    AppSwitch* m_switch;
    AppInlineSpinner* m_spinner;
};

class UgcRantButton : public QPushButton {
    Q_OBJECT
public:
    UgcRantButton(UgcRantControl* control, TimeSource time = {}, QWidget* parent = nullptr);
    UgcRantControl& control() const { return *m_control; }
    // Draws the label, the icon and the busy state again (after the host kept a new area).
    void sync();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    UgcRantControl* m_control;
    AppInlineSpinner* m_spinner;
};

// The rant reasons of the dictionary reasonDict in a sheet, the current one
// ticked, with a last row that withdraws (0) while a rant exists; none when
// dismissed or when the dictionary has no entries (or cannot be loaded).
// Rows "ugc-rant-opt-" and the entry's id ("ugc-rant-opt-0" withdraws).
QCoro::Task<std::optional<int>> pickUgcRantReason(int mine, QString reasonDict);

}  // namespace zk
