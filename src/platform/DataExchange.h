#pragma once

#include <QString>
#include <vector>

class Dialog;
class ControlObject;

// What a data-exchange pairing expects of its control.
enum class ExchangeKind { Text, Check, ComboIndex, Control };

struct ExchangePairing {
    int id;
    ExchangeKind kind;
};

// Pairs controls with members. Saving moves control values into members,
// loading moves members into controls.
class DataExchange {
public:
    DataExchange(Dialog& dialog, bool saving) : m_dialog(&dialog), m_saving(saving) {}
    // Only records the pairings, touching neither controls nor members: a dialog's table is
    // checked against its template with it.
    explicit DataExchange(std::vector<ExchangePairing>& pairings) : m_pairings(&pairings) {}

    bool Saving() const { return m_saving; }

    void Text(int id, QString& value);
    void Check(int id, int& value);       // loads any non-zero as checked; saves 1 checked, 0 clear
    void ComboIndex(int id, int& value);  // -1 for no selection
    void Control(int id, ControlObject& object);  // binds once, on the first exchange

private:
    bool Recorded(int id, ExchangeKind kind);

    Dialog* m_dialog = nullptr;
    bool m_saving = false;
    std::vector<ExchangePairing>* m_pairings = nullptr;
};
