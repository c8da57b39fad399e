#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "shell/AboutDialog.h"

struct AboutLabel {
    QString text;
    QStringList lines;  // every static text of the box, in template order
    bool fits = true;   // every text is shown whole, none cut off at its label's edge
};

// Opens the About box with `open`, reads its texts while it runs and presses "OK".
inline AboutLabel AboutText(const std::function<void()>& open) {
    AboutLabel label;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<AboutDialog*>(QApplication::activeModalWidget());
        if (!about) return;
        seen = true;
        label.text = about->ControlText(IDC_VERSION_LABEL);
        for (const QLabel* line : about->findChildren<QLabel*>()) {
            if (line->text().isEmpty()) continue;
            label.lines << line->text();
            label.fits = label.fits && line->sizeHint().width() <= line->width();
        }
        QTest::mouseClick(about->ControlAs<QPushButton>(IDOK), Qt::LeftButton);
    });
    open();
    EXPECT_TRUE(seen);
    return label;
}
