#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "Bindings.h"
#include "DataExchange.h"
#include "DialogTemplate.h"

// What a dialog class says about its template: the rows of its bindings table and the
// pairings of its data exchange.
struct DialogTables {
    QString dialogName;
    const DialogTemplate* dialogTemplate = nullptr;
    const MenuTemplate* menu = nullptr;
    std::vector<std::pair<int, Notification>> bindings;
    std::vector<ExchangePairing> pairings;
};

// Every mistake of the tables, one line each naming the dialog and the id: a row naming no
// control of the template, a control of a kind the row cannot serve, a command row of a dialog
// with a menu naming no item of it, or an (id, notification) pair bound twice. Window-menu rows
// are not checked: their items are appended by the dialog's code, not by a template.
QStringList CheckDialogTables(const DialogTables& tables);
