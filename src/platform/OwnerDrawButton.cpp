#include "OwnerDrawButton.h"

OwnerDrawButton::OwnerDrawButton(QWidget* parent) : QPushButton(parent) {}

OwnerDrawButton::~OwnerDrawButton() = default;

void OwnerDrawButton::SetDrawHandler(OwnerDrawHandler* handler) { m_handler = handler; }
