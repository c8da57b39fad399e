#pragma once

#include <QString>

class Dialog;
class ControlObject;

// Pairs controls with members. Saving moves control values into members,
// loading moves members into controls.
class DataExchange {
public:
    DataExchange(Dialog& dialog, bool saving) : m_dialog(dialog), m_saving(saving) {}

    bool Saving() const { return m_saving; }

    void Text(int id, QString& value);
    void Check(int id, int& value);               // 1 checked, 0 clear
    void ComboIndex(int id, int& value);          // -1 for no selection
    void Control(int id, ControlObject& object);  // binds once, on the first exchange

private:
    Dialog& m_dialog;
    bool m_saving;
};
