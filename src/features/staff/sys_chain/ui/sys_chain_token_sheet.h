// The token sheet over the network editor, drawn again from its editor on
// every change of it or of the model; it closes after each write that went through.
#pragma once

#include "features/staff/sys_chain/sys_chain_token_editor.h"
#include "features/staff/sys_chain/ui/sys_chain_sheet_frame.h"
#include "widgets/text_controller.h"

#include <QWidget>

#include <array>
#include <optional>

namespace zk {

class SysChainTokenSheetBody : public SysChainSheetFrame {
    Q_OBJECT
public:
    // Takes the editor (parented to the body).
    explicit SysChainTokenSheetBody(SysChainTokenEditor* editor, QWidget* parent = nullptr);
    SysChainTokenEditor& editor() { return *m_editor; }

protected:
    QList<QWidget*> build(QWidget* host) override;

private:
    SysChainTokenEditor* m_editor;
    std::array<TextController, 6> m_texts;  // symbol, name, contract, decimals, price feed, seq
};

void showSysChainTokenSheet(QWidget* context, SysChainModel* model, QString networkid, std::optional<SysChainToken> token,
                            SysChainSheetDeps deps, SysChainIconDeps icon);

}  // namespace zk
