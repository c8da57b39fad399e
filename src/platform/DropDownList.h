#pragma once

#include <QComboBox>

// A drop-down list whose opened list is as wide as its longest entry, however narrow the
// closed box is: an entry cut off at its end may hide the very word that tells entries apart.
class DropDownList : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void showPopup() override;
};
