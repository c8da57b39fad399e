#pragma once

#include <vector>

// What a control or a command reports to its dialog.
enum class Notification {
    Clicked,            // push button, owner-drawn button, check box
    EditChange,         // the text of an edit changed (also when set by the program)
    EditUpdate,         // the text of an edit is about to be shown; arrives before EditChange
    EditDone,           // the user finished with an edit: Enter in it, or the focus left it
    SelectionChange,    // the selection of a drop-down list changed
    Command,            // a menu command
    WindowMenuCommand,  // a command of the window menu
    CommandEnable,      // asks whether a menu command may be carried out
};

// The answer of a command-enable check.
struct CommandUI {
    int id = 0;
    bool enabled = true;
    void Enable(bool on) { enabled = on; }
};

// One row of a dialog class's bindings table: (id, notification) to a member function.
template <class D>
struct Binding {
    int id;
    Notification notification;
    void (D::*handler)() = nullptr;
    void (D::*enableCheck)(CommandUI&) = nullptr;
};

template <class D>
using BindingTable = std::vector<Binding<D>>;

// Row makers, so a table reads like a message map.
template <class D>
struct On {
    static Binding<D> Clicked(int id, void (D::*h)()) { return {id, Notification::Clicked, h}; }
    static Binding<D> EditChange(int id, void (D::*h)()) {
        return {id, Notification::EditChange, h};
    }
    static Binding<D> EditUpdate(int id, void (D::*h)()) {
        return {id, Notification::EditUpdate, h};
    }
    static Binding<D> EditDone(int id, void (D::*h)()) { return {id, Notification::EditDone, h}; }
    static Binding<D> SelectionChange(int id, void (D::*h)()) {
        return {id, Notification::SelectionChange, h};
    }
    static Binding<D> Command(int id, void (D::*h)()) { return {id, Notification::Command, h}; }
    static Binding<D> WindowMenuCommand(int id, void (D::*h)()) {
        return {id, Notification::WindowMenuCommand, h};
    }
    static Binding<D> CommandEnable(int id, void (D::*check)(CommandUI&)) {
        return {id, Notification::CommandEnable, nullptr, check};
    }
};
