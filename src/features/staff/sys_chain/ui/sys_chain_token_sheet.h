// The token sheet over the network editor, drawn again from its editor on
// every change of it or of the model; it closes after each write that went through.
#pragma once

#include "features/staff/sys_chain/sys_chain_token_editor.h"
#include "widgets/text_controller.h"

#include <QWidget>

#include <array>
#include <optional>

class QVBoxLayout;

namespace zk {

class SysChainTokenSheetBody : public QWidget {
    Q_OBJECT
public:
    // Takes the editor (parented to the body).
    explicit SysChainTokenSheetBody(SysChainTokenEditor* editor, QWidget* parent = nullptr);
    SysChainTokenEditor& editor() { return *m_editor; }

private:
    void schedule();
    void redraw();

    SysChainTokenEditor* m_editor;
    QVBoxLayout* m_column;
    std::array<TextController, 6> m_texts;  // symbol, name, contract, decimals, price feed, seq
    bool m_pending = false;
};

void showSysChainTokenSheet(QWidget* context, SysChainModel* model, QString networkid, std::optional<SysChainToken> token,
                            SysChainSheetDeps deps, SysChainIconDeps icon);

}  // namespace zk
