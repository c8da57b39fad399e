/*
 * Checks a dialog class's bindings and data-exchange pairings against its template and menu,
 * returning one message per problem and an empty list when all fit. Each binding is tested for a
 * repeated (id, notification) pair, then by notification: window-menu commands pass unchecked,
 * menu commands must name a menu item when there is a menu, and the rest must name a control whose
 * kind can send that notification. Each pairing must name a control whose kind fits the exchange.
 */
#include "DialogTableCheck.h"

#include <set>

namespace {

const ControlTemplate* FindControl(const DialogTemplate& dialog, int id) {
    for (const ControlTemplate& control : dialog.controls)
        if (control.id == id && id != IDC_STATIC) return &control;
    return nullptr;
}

bool MenuHolds(const std::vector<MenuItemTemplate>& items, int id) {
    for (const MenuItemTemplate& item : items)
        if ((item.id == id && id != 0) || MenuHolds(item.items, id)) return true;
    return false;
}

bool Serves(Notification notification, ControlKind kind) {
    switch (notification) {
        case Notification::Clicked:
            return kind == ControlKind::PushButton || kind == ControlKind::OwnerDrawButton ||
                   kind == ControlKind::CheckBox;
        case Notification::EditChange:
        case Notification::EditUpdate:
        case Notification::EditDone:
            return kind == ControlKind::Edit;
        case Notification::SelectionChange:
            return kind == ControlKind::DropDownList;
        // Menu and window-menu notifications land here but never reach this check, since
        // CheckDialogTables handles them first.
        default:
            return false;
    }
}

bool Serves(ExchangeKind exchange, ControlKind kind) {
    switch (exchange) {
        case ExchangeKind::Text:
            return kind == ControlKind::Edit || kind == ControlKind::Static;
        case ExchangeKind::Check:
            return kind == ControlKind::CheckBox;
        case ExchangeKind::ComboIndex:
            return kind == ControlKind::DropDownList;
        case ExchangeKind::Control:
            // Any kind of control can be bound to a control object.
            return true;
    }
    return false;
}

const char* NameOf(Notification notification) {
    switch (notification) {
        case Notification::Clicked:
            return "Clicked";
        case Notification::EditChange:
            return "EditChange";
        case Notification::EditUpdate:
            return "EditUpdate";
        case Notification::EditDone:
            return "EditDone";
        case Notification::SelectionChange:
            return "SelectionChange";
        case Notification::Command:
            return "Command";
        case Notification::WindowMenuCommand:
            return "WindowMenuCommand";
        case Notification::CommandEnable:
            return "CommandEnable";
    }
    // Only for a value outside the enum.
    return "?";
}

const char* NameOf(ExchangeKind exchange) {
    switch (exchange) {
        case ExchangeKind::Text:
            return "Text";
        case ExchangeKind::Check:
            return "Check";
        case ExchangeKind::ComboIndex:
            return "ComboIndex";
        case ExchangeKind::Control:
            return "Control";
    }
    return "?";
}

bool IsMenuCommand(Notification notification) {
    return notification == Notification::Command || notification == Notification::CommandEnable;
}

}  // namespace

QStringList CheckDialogTables(const DialogTables& tables) {
    QStringList problems;
    // Example: dialog "OptionsDialog", template 102, id 1001 gives "OptionsDialog (template 102),
    // id 1001: Clicked binding appears twice".
    const auto report = [&](const QString& what, int id) {
        problems << QStringLiteral("%1 (template %2), id %3: %4")
                        .arg(tables.dialogName)
                        .arg(tables.dialogTemplate->id)
                        .arg(id)
                        .arg(what);
    };

    std::set<std::pair<int, Notification>> seen;
    for (const auto& [id, notification] : tables.bindings) {
        const QString row = QStringLiteral("%1 binding").arg(NameOf(notification));
        // A repeated row is still checked further, so a repeated wrong row yields two messages.
        if (!seen.insert({id, notification}).second) report(row + " appears twice", id);
        // Window-menu items are appended at run time, so no template or menu can confirm their
        // ids.
        if (notification == Notification::WindowMenuCommand) continue;
        if (IsMenuCommand(notification)) {
            // Without a menu, menu commands are not checked at all.
            if (tables.menu && !MenuHolds(tables.menu->popups, id))
                report(row + " names no item of the menu", id);
            continue;
        }
        const ControlTemplate* control = FindControl(*tables.dialogTemplate, id);
        if (!control)
            report(row + " names no control of the template", id);
        else if (!Serves(notification, control->kind))
            report(row + " names a control that cannot send it", id);
    }
    // Pairings are not checked for repeats; the same control may be exchanged more than once.
    for (const ExchangePairing& pairing : tables.pairings) {
        const QString row = QStringLiteral("%1 exchange").arg(NameOf(pairing.kind));
        const ControlTemplate* control = FindControl(*tables.dialogTemplate, pairing.id);
        if (!control)
            report(row + " names no control of the template", pairing.id);
        else if (!Serves(pairing.kind, control->kind))
            report(row + " names a control of another kind", pairing.id);
    }
    return problems;
}
