// Dictionary pickers: the select field over one server dictionary
// (AppDictField, key prefix "dict-"), its pickers (pickDictItem, pickDictItems,
// the pick page under a free "dict-pick" tag), and the category picker
// (AppDictPicker): chip rows for shallow dictionaries, the drill field and its
// drill-down sheet for those three levels deep or more. All of them follow the
// dictionary service's revision, so a dictionary that arrives late fills in.
//
// Object names: "dict-field" (unless key is given); "dict_picker",
// "dict_chip_<code>" / "dict_chip_all" and "dict_sub_chip_<code>" /
// "dict_sub_chip_all"; "dict_drill_field" with its text "dict_drill_text";
// the sheet "dict_drill_sheet", "dict_drill_back", "dict_drill_title", its rows
// "dict_drill_row_<n>" (row 0 is "all" of the level).
#pragma once

#include "widgets/dict_options.h"
#include "widgets/ui/app_pick_field.h"
#include "widgets/ui/app_select_field.h"

#include <QStringList>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace zk {

class AppFilterChipGrid;
class OverlayHost;

// The pick page over controller (it outlives the page).
AppSelectPickScaffold* makeDictPickPage(AppDictPickController& controller);

// One code: the sheet for short flat lists, else the page; none when closed
// without a choice or while the dictionary is not held.
QCoro::Task<std::optional<QString>> pickDictItem(QWidget* context, QString name, QString title,
                                                 DictOptionArgs args = {}, QString value = {});
// Several codes on the page; none after back.
QCoro::Task<std::optional<QStringList>> pickDictItems(QWidget* context, QString name, QString title,
                                                      DictOptionArgs args = {}, QStringList values = {});

struct AppDictFieldArgs {
    QString dictName;
    QString value;
    std::function<void(const QString&)> onChanged;
    bool multi = false;
    QStringList values;
    std::function<void(const QStringList&)> onChangedMulti;
    QString label;
    std::optional<AppIcon> icon;
    QStringList prefer;
    QString root;
    bool pickParent = false;
    bool enabled = true;
    std::optional<QString> errorText;
    QString errorKey;
    QString key;
};

class AppDictField : public AppSelectField<QString> {
public:
    explicit AppDictField(AppDictFieldArgs args, QWidget* parent = nullptr);
    const AppDictFieldArgs& dictArgs() const { return m_dict; }
    // The page rebuilt the field; another dictionary name starts its load.
    void setDictArgs(AppDictFieldArgs args);

private:
    static AppSelectFieldArgs<QString> selectArgs(const AppDictFieldArgs& a);
    void rebuild();

    AppDictFieldArgs m_dict;
};

struct AppDictPickerArgs {
    QString dictName;
    QString selected;  // "" for all
    std::function<void(const QString&)> onPick;
};

// The field of deep dictionaries: the chosen path, or "dict_all"; a tap opens
// the drill sheet at the chosen item's parent.
class AppDictDrillField : public AppPickField {
    Q_OBJECT
public:
    AppDictDrillField(AppDictPickerArgs picker, DictTree tree, QWidget* parent = nullptr);
    QCoro::Task<> pick();

protected:
    void open() override;

private:
    AppDictPickerArgs m_picker;
    DictTree m_tree;
};

// The drill-down sheet: "all" of the level, then its entries; an entry with
// children opens its level, anything else is picked.
class AppDictDrillSheet : public QWidget {
    Q_OBJECT
public:
    AppDictDrillSheet(DictTree tree, QString value, const std::optional<DictItem>& start, QWidget* parent = nullptr);
    const DictDrillState& state() const { return m_state; }
    // Shows the sheet on host (the registered one when null); the picked code,
    // none when dismissed.
    static QCoro::Task<std::optional<QString>> open(DictTree tree, QString value, std::optional<DictItem> start,
                                                    OverlayHost* host = nullptr);

Q_SIGNALS:
    void picked(const QString& code);

private:
    void rebuild();

    DictDrillState m_state;
    QWidget* m_back = nullptr;
    QWidget* m_title = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

class AppDictPicker : public QWidget {
    Q_OBJECT
public:
    explicit AppDictPicker(AppDictPickerArgs args, QWidget* parent = nullptr);
    void setSelected(const QString& code);

private:
    void rebuild();

    AppDictPickerArgs m_args;
    QVBoxLayout* m_col = nullptr;
};

}  // namespace zk
