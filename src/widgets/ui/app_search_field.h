// The rounded search input above lists, pickers and consoles: a search icon,
// the query, and at its end the clear button (while there is text and the
// field is not read-only), the page's own element and the filter button.
// Object names: "app_search_field"; the input takes the field key (default
// "app_search_input"); "search_clear"; "search_filter".
#pragma once

#include "widgets/text_controller.h"
#include "widgets/text_input_formatter.h"

#include <QFrame>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QLineEdit;
class QToolButton;

namespace zk {

class AppFilterButton;

struct AppSearchFieldArgs {
    // The caller's text; without it the field keeps its own, made from initialText.
    TextController* controller = nullptr;
    QString initialText;
    FocusNode* focusNode = nullptr;  // focused again after clearing
    std::optional<QString> hint;     // default: the text of "search"
    std::function<void(const QString&)> onChanged;
    std::function<void(const QString&)> onSubmitted;
    std::function<void()> onTap;
    bool readOnly = false;
    bool autofocus = false;
    QList<TextInputFormatter> inputFormatters;
    QWidget* trailing = nullptr;  // the field takes it
    QString fieldKey;
    std::function<void()> onFilter;
    int filterCount = 0;
};

class AppSearchField : public QFrame {
    Q_OBJECT
public:
    explicit AppSearchField(AppSearchFieldArgs args = {}, QWidget* parent = nullptr);
    ~AppSearchField() override;

    // The search box at the top of a list page (chats, contacts, pick pages): a
    // field with the page's hint reporting every keystroke at once (debouncing
    // is the page controller's), padded 16 left and right and 8 above and below.
    // Object name "app_page_search_box"; the field is its only child field.
    static QWidget* pageBox(const QString& hint, std::function<void(const QString&)> onChanged,
                            TextController* controller = nullptr, QWidget* parent = nullptr);

    // The caller's controller, or the field's own.
    TextController& controller() const;
    // Follows another caller's controller (null: back to the field's own).
    void setController(TextController* controller);
    QLineEdit* input() const { return m_input; }
    bool hasText() const { return m_hasText; }
    void setFilterCount(int count);
    // Empties the text, reports "" to onChanged and focuses the focus node.
    void clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bind();
    void showText(const QString& text);
    void layoutEnds();

    AppSearchFieldArgs m_args;
    std::unique_ptr<TextController> m_own;
    TextController* m_ctl = nullptr;
    QMetaObject::Connection m_listener;
    bool m_hasText = false;
    QLineEdit* m_input = nullptr;
    QToolButton* m_clear = nullptr;
    AppFilterButton* m_filter = nullptr;
    QWidget* m_ends = nullptr;
};

}  // namespace zk
