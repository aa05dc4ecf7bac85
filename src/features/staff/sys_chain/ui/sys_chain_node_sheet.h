// The node sheet over the network editor, and the provider picker it opens.
// The sheet is drawn again from its editor on every change of it or of the
// model; it closes after each write that went through.
#pragma once

#include "features/staff/sys_chain/sys_chain_node_editor.h"
#include "features/staff/sys_chain/ui/sys_chain_sheet_frame.h"
#include "widgets/text_controller.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace zk {

class SysChainNodeSheetBody : public SysChainSheetFrame {
    Q_OBJECT
public:
    // Takes the editor (parented to the body).
    explicit SysChainNodeSheetBody(SysChainNodeEditor* editor, QWidget* parent = nullptr);
    SysChainNodeEditor& editor() { return *m_editor; }

protected:
    QList<QWidget*> build(QWidget* host) override;

private:
    SysChainNodeEditor* m_editor;
    TextController m_url;
    TextController m_seq;
};

// Shows the sheet; what it saves reaches the opener through the model.
void showSysChainNodeSheet(QWidget* context, SysChainModel* model, QString networkid, std::optional<SysChainNode> node,
                           std::int64_t role, SysChainSheetDeps deps);
// Shows the picker; a tap on a provider that suits the family hands its id to onPick and closes it.
void showSysChainProviderPicker(QWidget* context, const QString& family, const QList<SysChainProvider>& providers,
                                const QString& chosen, std::function<void(QString)> onPick);

}  // namespace zk
