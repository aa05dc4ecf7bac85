// The chips editor of one allow-list over IpRangeEditorState: the ranges as chips, the
// input line that takes ranges as soon as a separator follows them, paste, add-mine and
// clear. It reports every change to its owner and never talks to the server.
#pragma once

#include "features/staff/sys_roles/ip_range_editor_state.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace zk {

class WrapLayout;
namespace ip_range_editor_ui_detail {
struct ChipIcons;
}

struct IpRangeEditorArgs {
    QStringList initial;
    QString myIp;
    int maxNets = 32;
    // The current ranges and whether the input line holds text not yet taken.
    std::function<void(QList<Cidr> nets, bool pending)> onChanged;
    // The clipboard's plain text; none: the system clipboard.
    std::function<std::optional<QString>()> readClipboard;
};

class IpRangeEditor : public QWidget {
    Q_OBJECT
public:
    explicit IpRangeEditor(IpRangeEditorArgs args, QWidget* parent = nullptr);

    const IpRangeEditorState& state() const { return m_state; }
    QLineEdit* input() const { return m_input; }
    void paste();

private:
    void emitChanged();
    void syncLine();
    void rebuild();

    IpRangeEditorArgs m_args;
    IpRangeEditorState m_state;
    std::shared_ptr<ip_range_editor_ui_detail::ChipIcons> m_icons;
    QWidget* m_chipsHost = nullptr;
    WrapLayout* m_chips = nullptr;
    QLineEdit* m_input = nullptr;
    QLabel* m_bad = nullptr;
    QLabel* m_note = nullptr;
    QVBoxLayout* m_actions = nullptr;
    QWidget* m_actionsRow = nullptr;
};

}  // namespace zk
