// The provider page and the API key sheet it opens. The page is drawn again
// from its editor on every change; the key sheet's obscured field is the only
// place a typed key shows, and its text is wiped when the sheet goes.
#pragma once

#include "features/staff/sys_chain/sys_chain_page_state.h"
#include "features/staff/sys_chain/sys_chain_provider_editor.h"
#include "widgets/text_controller.h"

#include <QWidget>

#include <array>
#include <optional>

class QVBoxLayout;

namespace zk {

class SysChainProviderView : public QWidget {
    Q_OBJECT
public:
    // Takes the editor (parented to the view).
    explicit SysChainProviderView(SysChainProviderEditor* editor, QWidget* parent = nullptr);
    ~SysChainProviderView() override;
    SysChainProviderEditor& editor() { return *m_editor; }

private:
    void schedule();
    void redraw();
    QWidget* body();

    SysChainProviderEditor* m_editor;
    std::array<TextController, 4> m_texts;  // name, header, seq, remarks
    Rx<QString> m_title;
    QVBoxLayout* m_column = nullptr;
    bool m_pending = false;
};

class SysChainKeySheetBody : public QWidget {
    Q_OBJECT
public:
    // Takes the entry (parented to the body).
    SysChainKeySheetBody(SysChainKeyEntry* entry, bool keyInvalid, QWidget* parent = nullptr);
    ~SysChainKeySheetBody() override;
    SysChainKeyEntry& entry() { return *m_entry; }

private:
    void sync();

    SysChainKeyEntry* m_entry;
    TextController m_key;
    QWidget* m_field = nullptr;
    QWidget* m_save = nullptr;
    QWidget* m_error = nullptr;
};

// Pushes the provider page above the catalogue page: for provider, or a new one.
void openSysChainProvider(QWidget* context, SysChainModel* model, const SysChainPageDeps& deps,
                          std::optional<SysChainProvider> provider);
// The key sheet; answers true once a submit stored the key and the sheet closed.
QCoro::Task<bool> showSysChainKeySheet(QWidget* context, bool keyInvalid, SysChainKeyEntry::Submit submit);

}  // namespace zk
