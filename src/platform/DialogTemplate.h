#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Dialog resources as data: what a resource script would hold, in dialog units.

// Identifier of a control that the code never addresses (static texts, group boxes).
inline constexpr int IDC_STATIC = -1;

// Results of a modal run, and the ids of the standard buttons.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

enum class ControlKind {
    Edit,
    Static,
    StaticBitmap,  // shows the bitmap resource named by `resourceId`
    PushButton,
    OwnerDrawButton,
    CheckBox,
    DropDownList,  // items from `items`
    ListBox,
    GroupBox,
};

enum ControlStyle : unsigned {
    CS_NONE = 0,
    CS_DISABLED = 1u << 0,
    CS_HIDDEN = 1u << 1,
    CS_DEFAULT_BUTTON = 1u << 2,
    CS_MULTILINE = 1u << 3,
    CS_NO_SELECTION = 1u << 4,  // list box that shows no selection
    CS_AUTO_HSCROLL = 1u << 5,
    CS_VSCROLL = 1u << 6,
    CS_HSCROLL = 1u << 7,
    CS_BORDER = 1u << 8,
    CS_NO_INTEGRAL_HEIGHT = 1u << 9,
    CS_TRANSPARENT = 1u << 10,
    CS_CHECKED = 1u << 11,  // check box that starts checked
};

// One control of a template; rows read by name: {.id = ..., .kind = ..., .x = 450, .y = 5, ...}.
struct ControlTemplate {
    int id = IDC_STATIC;
    ControlKind kind = ControlKind::Static;
    QString text;
    int x = 0, y = 0, width = 0, height = 0;
    unsigned styles = CS_NONE;
    QStringList items;   // initial data of a drop-down list
    int resourceId = 0;  // bitmap of a static bitmap
};

enum DialogStyle : unsigned {
    DS_NONE = 0,
    DS_SYSMENU = 1u << 0,
    DS_MINIMIZEBOX = 1u << 1,
    DS_CONTEXTHELP = 1u << 2,
    DS_APPWINDOW = 1u << 3,  // shown in the task bar
};

struct DialogTemplate {
    int id = 0;
    QString caption;
    QString fontFace;
    int fontPointSize = 8;
    int width = 0, height = 0;  // client area
    unsigned styles = DS_NONE;
    int menuId = 0;
    std::vector<ControlTemplate> controls;  // in tab order
};

enum MenuItemFlag : unsigned {
    MF_NONE = 0,
    MF_SEPARATOR = 1u << 0,
    MF_GRAYED = 1u << 1,
};

struct MenuItemTemplate {
    MenuItemTemplate(QString text, int id = 0, unsigned flags = MF_NONE,
                     std::vector<MenuItemTemplate> items = {})
        : text(std::move(text)), id(id), flags(flags), items(std::move(items)) {}

    QString text;
    int id = 0;  // 0 for a popup or a separator
    unsigned flags = MF_NONE;
    std::vector<MenuItemTemplate> items;  // the items of a popup
};

struct MenuTemplate {
    int id = 0;
    std::vector<MenuItemTemplate> popups;
};
