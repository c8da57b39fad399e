#pragma once

#include <QFont>
#include <QRect>

// Dialog units are measured in the dialog's font: x in quarters of the average character
// width, y in eighths of the character height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    QRect ToPixels(int x, int y, int width, int height) const;

private:
    int m_baseX;
    int m_baseY;
};

// The platform font that stands in for a dialog template's font face and size.
QFont DialogFont(const QString& face, int pointSize);
