// The network editor page: the basic fields of one network (or of a new
// one) over the shared model and, once it exists, its nodes, its tokens and
// its on or off state. Drawn again from the editor's state on every change;
// the typed texts live in the page's controllers, so a redraw keeps them.
#pragma once

#include "core/rx.h"
#include "features/staff/sys_chain/sys_chain_network_editor.h"
#include "widgets/text_controller.h"

#include <QHash>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace zk {

class SysChainNetworkView : public QWidget {
    Q_OBJECT
public:
    // Takes the editor (parented to the view).
    explicit SysChainNetworkView(SysChainNetworkEditor* editor, QWidget* parent = nullptr);
    ~SysChainNetworkView() override;

    SysChainNetworkEditor& editor() { return *m_editor; }

private:
    struct Field;
    void schedule();
    void redraw();
    void syncTexts();
    QWidget* body();
    QList<QWidget*> basicFields(QWidget* host);
    QWidget* parentField(QWidget* host);
    QList<QWidget*> nodesGroup(const SysChainSnapshot& s, const SysChainNetwork& live, QWidget* host);
    QList<QWidget*> tokensGroup(const SysChainNetwork& live, QWidget* host);
    QList<QWidget*> stateGroup(const SysChainNetwork& live, QWidget* host);
    QWidget* text(Field& field, QWidget* host, bool enabled, const std::optional<QString>& error);

    SysChainNetworkEditor* m_editor;
    std::vector<std::unique_ptr<Field>> m_fields;
    Rx<QString> m_title;
    QVBoxLayout* m_column = nullptr;
    bool m_pending = false;
};

}  // namespace zk
